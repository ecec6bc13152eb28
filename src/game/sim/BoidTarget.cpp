/*
 * Assigns food to fish through trigger contacts, while the fish itself does the chasing and
 * eating.
 */
#include "game/sim/BoidTarget.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/sim/Boid.h"
#include "game/sim/SteeringMath.h"

namespace game {

void BoidTarget::Awake() {
    // The random delay lets flakes dropped together become targets at different moments.
    Invoke("Activate", engine::R(0.5f, 1.5f), [this] { Activate(); });
}

void BoidTarget::Activate() {
    if (engine::Collider* collider = trigger.get()) {
        collider->set_enabled(true);
    }
}

void BoidTarget::OnTriggerEnter(engine::Collider& other) {
    Boid* fish = other.gameObject().GetComponentInParent<Boid>();
    // A handle to eaten food does not count, so the fish can take this one.
    if (fish != nullptr && steering::Alive(fish->Target) == nullptr) {
        fish->Target = this;
    }
}

void BoidTarget::OnTriggerExit(engine::Collider& other) {
    Boid* fish = other.gameObject().GetComponentInParent<Boid>();
    // A fish chasing another flake keeps it when leaving this one.
    if (fish != nullptr && fish->Target == this) {
        fish->Target = nullptr;
    }
}

} // namespace game
