#pragma once

namespace engine {
class Scene;
}

namespace scene {

// Names of the food templates.
inline constexpr const char* FLAKE_TEMPLATE = "food";
inline constexpr const char* PELLET_TEMPLATE = "shrimpFood";

// The child node of a flocking fish that carries its awareness volume, and that volume's radius in a
// tank of up to a few hundred fish (world units before the fish's scale).
inline constexpr const char* AWARENESS_NODE = "Awareness";
inline constexpr float AWARENESS_RADIUS = 0.15f;

// Registers the thirteen animal templates and the flake and pellet templates with the scene.
void RegisterTankTemplates(engine::Scene& scene);

} // namespace scene
