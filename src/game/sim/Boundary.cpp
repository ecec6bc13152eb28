#include "game/sim/Boundary.h"

#include "engine/physics/Collider.h"
#include "game/sim/Boid.h"

namespace game {

void Boundary::OnTriggerEnter(engine::Collider& other) {
    if (Boid* fish = other.gameObject().GetComponentInParent<Boid>()) {
        fish->EnterBoundary(*this);
    }
}

void Boundary::OnTriggerExit(engine::Collider& other) {
    if (Boid* fish = other.gameObject().GetComponentInParent<Boid>()) {
        fish->ExitBoundary(*this);
    }
}

} // namespace game
