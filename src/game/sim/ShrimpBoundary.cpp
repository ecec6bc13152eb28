#include "game/sim/ShrimpBoundary.h"

#include "engine/physics/Collider.h"
#include "game/sim/Shrimp.h"

namespace game {

void ShrimpBoundary::OnTriggerEnter(engine::Collider& other) {
    if (Shrimp* animal = other.gameObject().GetComponentInParent<Shrimp>()) {
        animal->EnterBoundary(*this);
    }
}

void ShrimpBoundary::OnTriggerExit(engine::Collider& other) {
    if (Shrimp* animal = other.gameObject().GetComponentInParent<Shrimp>()) {
        animal->ExitBoundary(*this);
    }
}

} // namespace game
