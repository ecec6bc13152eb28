#pragma once

namespace engine {
class Scene;
}

namespace scene {

// Names of the food templates.
inline constexpr const char* FLAKE_TEMPLATE = "food";
inline constexpr const char* PELLET_TEMPLATE = "shrimpFood";

// Registers the thirteen animal templates and the flake and pellet templates with the scene.
void RegisterTankTemplates(engine::Scene& scene);

} // namespace scene
