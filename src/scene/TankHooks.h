#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scene {

enum class FoodKind { FLAKE, PELLET };

// Drops food at a world point, as a feeding tap would. For tests and tools only: the app feeds through
// its main screen.
engine::GameObject* DropFood(engine::Scene& scene, glm::vec3 worldPoint, FoodKind kind);

} // namespace scene
