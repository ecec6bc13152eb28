#include "game/sim/BoidBound.h"

#include "engine/physics/Collider.h"
#include "game/sim/Boid.h"

namespace game {

Boid* BoidBound::OtherFish(engine::Collider& other) const {
    Boid* fish = other.gameObject().GetComponentInParent<Boid>();
    return fish != boid.get() ? fish : nullptr;
}

void AwarenessBound::OnTriggerEnter(engine::Collider& other) {
    Boid* owner = boid.get();
    if (Boid* fish = OtherFish(other); owner != nullptr && fish != nullptr) {
        owner->AddBoidToFlock(*fish);
    }
}

void AwarenessBound::OnTriggerExit(engine::Collider& other) {
    Boid* owner = boid.get();
    if (Boid* fish = OtherFish(other); owner != nullptr && fish != nullptr) {
        owner->RemoveBoidFromFlock(*fish);
    }
}

void SeparationBound::OnTriggerEnter(engine::Collider& other) {
    Boid* owner = boid.get();
    if (other.gameObject().name() != NODE_NAME) {
        return;
    }
    if (Boid* fish = OtherFish(other); owner != nullptr && fish != nullptr) {
        owner->AddBoidToTooClose(*fish);
    }
}

void SeparationBound::OnTriggerExit(engine::Collider& other) {
    Boid* owner = boid.get();
    if (other.gameObject().name() != NODE_NAME) {
        return;
    }
    if (Boid* fish = OtherFish(other); owner != nullptr && fish != nullptr) {
        owner->RemoveBoidFromTooClose(*fish);
    }
}

} // namespace game
