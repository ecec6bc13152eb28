#include "game/sim/BoidBound.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/sim/Boid.h"

#include <string_view>
#include <typeinfo>

namespace game {
namespace {

// Compared by length first: most names differ in length, and the rest need no search for their end.
bool IsSeparationNode(const engine::Collider& collider) {
    constexpr std::string_view NAME = SeparationBound::NODE_NAME;
    return collider.gameObject().name() == NAME;
}

} // namespace

Boid* BoidBound::OtherFish(engine::Collider& other) const {
    // A fish's colliders all move with the body on its root, which its Boid claims when it wakes.
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::Component* owner = body != nullptr ? body->owner() : nullptr;
    if (owner == nullptr || typeid(*owner) != typeid(Boid)) {
        return nullptr;
    }
    auto* fish = static_cast<Boid*>(owner);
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
    if (!IsSeparationNode(other)) {
        return;
    }
    if (Boid* fish = OtherFish(other); owner != nullptr && fish != nullptr) {
        owner->AddBoidToTooClose(*fish);
    }
}

void SeparationBound::OnTriggerExit(engine::Collider& other) {
    Boid* owner = boid.get();
    if (!IsSeparationNode(other)) {
        return;
    }
    if (Boid* fish = OtherFish(other); owner != nullptr && fish != nullptr) {
        owner->RemoveBoidFromTooClose(*fish);
    }
}

} // namespace game
