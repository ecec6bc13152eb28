#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scene {

// Where the tank's parts stand (world units; y up, the front glass at z = 0, the camera looking along +z).
// The tank is large beside its animals and seen from far enough back that it still fills the view: a
// fish covers few pixels, and a school has room to spread across the tank and back from the glass. The
// camera stays in front of the line z = -10, where removed fish are parked out of sight.
struct TankGeometry {
    glm::vec3 cameraPosition{0.0f, 0.0f, -9.75f};
    glm::vec3 boundaryCentre{0.0f, 0.0f, 1.35f};
    glm::vec3 spawnCentre{0.0f, 0.0f, 1.35f};
    glm::vec3 spawnSize{1.2f, 1.5f, 1.45f};
    // The floor plane and the shrimp container: the floor animals walk here.
    glm::vec3 floorCentre{0.0f, -1.2f, 0.9f};
    // The two floor boxes, relative to the floor plane.
    glm::vec3 floorBoxFront{0.0f, 0.0f, -0.225f};
    glm::vec3 floorBoxBack{0.0f, 0.0f, 0.225f};
    // The floor's height on the tallest screens, and how far it rises per canvas unit that a screen's
    // canvas is shorter than 2338 units: a 9:16 portrait canvas (1920 units) puts it at -1.575, below the
    // lowest a fish swims, a wide landscape one (1080 units) at -0.84. The background moves with it.
    float floorLowestY = -1.940745f;
    float floorRisePerCanvasUnit = 0.000875f;
    // The floor's height for a layout offset (2338 minus the canvas height; 0 on the tallest screens).
    [[nodiscard]] float FloorY(float layoutOffset) const {
        return floorLowestY + floorRisePerCanvasUnit * layoutOffset;
    }
    // Velocity per unit of a fish's speed value: a cruising neon crosses the tank in about nine seconds.
    float flockSpeed = 0.01f;
};

// Builds the tank part of the main scene: physics, camera, the fishes' boundary box, the containers,
// the spawn box, the floor plane with its boxes, the templates, the population manager, and the fish of
// the stored counts once the scene starts. Opens the save file in the data folder.
void BuildMainScene(engine::Scene& scene);
void BuildMainScene(engine::Scene& scene, const TankGeometry& geometry);

} // namespace scene
