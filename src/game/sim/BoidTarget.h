#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

// Makes a fish-food flake a target: once its trigger is switched on, the first fish without a target
// whose body enters it chases it.
class BoidTarget : public engine::Component {
public:
    // Switches on the food's trigger.
    void Activate();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Distance at which a chasing fish eats the food.
    float ZeroDistance = 0.04f;
    engine::Handle<engine::Collider> trigger;
};

} // namespace game
