#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace scene {

// Owns the scene's physics world for as long as the scene lives.
class PhysicsHost : public engine::Component {
public:
    explicit PhysicsHost(engine::Scene& scene) : _world(scene) {}

    [[nodiscard]] engine::PhysicsWorld& world() { return _world; }

private:
    engine::PhysicsWorld _world;
};

} // namespace scene
