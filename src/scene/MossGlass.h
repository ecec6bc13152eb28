#pragma once

namespace engine {
class Scene;
}

namespace scene {

struct TankGeometry;

// Name of the moss patch template: a collider on the moss layer that the painter's hit test finds.
inline constexpr const char* MOSS_TEMPLATE = "moss";
// Radius of a patch's collider at its centre (world units). The hit test's cast adds its own 0.12, so a
// wipe cleans a patch when the finger passes within about 90 pixels of its centre on a phone, a little
// more than the eraser's own reach: what the finger visibly wipes is what it cleans.
inline constexpr float MOSS_COLLIDER_RADIUS = 0.01f;

// Builds the glass and its moss: the moss template, the glass picture ("rawImageRT", a full-screen
// picture of the 540 x 960 portrait frame) with its painter bound to the picture's pointer events, the
// cleaning sparkle, and the scene's `Main` wired to the painter, the background and the floor. Build it
// after the tank and its scenery.
void BuildMossGlass(engine::Scene& scene, const TankGeometry& geometry);

} // namespace scene
