/*
 * Drops food into a scene by instantiating its kind's template at a world point.
 */
#include "scene/TankHooks.h"

#include "engine/core/Scene.h"
#include "scene/TankTemplates.h"

namespace scene {

engine::GameObject* DropFood(engine::Scene& scene, glm::vec3 worldPoint, FoodKind kind) {
    // Any kind but FLAKE gives a pellet; the quaternion (w first) means no rotation.
    return scene.Instantiate(kind == FoodKind::FLAKE ? FLAKE_TEMPLATE : PELLET_TEMPLATE, worldPoint,
                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

} // namespace scene
