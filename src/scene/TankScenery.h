#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class Scene;
class Texture;
} // namespace engine

namespace engine {
class Renderer;
}

namespace scene {

struct TankGeometry;

// The pictures around the animals: the background plane with the chosen picture, the sandy floor, the
// water's surface, swaying light shafts and the bubbles.
class TankScenery : public engine::Component {
public:
    // Where the pictures stand, in world units. The background picture is a square at the back of the
    // tank, large enough to fill the widest landscape view; above it the plane goes on in plain water for
    // the tallest phones. The sand and the water's surface are sheets from the back of the tank to beyond
    // the lower and upper edges of every view, so neither shows an edge.
    static constexpr float BACK_Z = 3.45f;
    static constexpr float BACKGROUND_SIDE = 5.85f;
    static constexpr float BACKGROUND_TOP_EXTRA = 1.5f; ///< plain water above the picture
    // The floor height that a picture centred at height 0 has its far bank painted to meet; the layout
    // moves the picture with the floor so that the sand always runs into the bank.
    static constexpr float PICTURE_FLOOR_Y = -1.2f;
    [[nodiscard]] static float BackgroundHeight(float floorY) { return floorY - PICTURE_FLOOR_Y; }
    static constexpr float FLOOR_HALF_WIDTH = 3.3f;
    static constexpr float NEAR_Z = -5.1f;
    static constexpr float SURFACE_Y = 1.335f;

    // The sand's height over the floor plane at world (x, z): flat where the animals walk, then rising
    // behind them into a bank of low, uneven dunes, so that the tank has a back and the sand meets the
    // background picture in a soft, wavy line rather than a straight one.
    [[nodiscard]] static float SandHeight(float x, float z);

    // Puts the chosen background (`bg_type`) on the background plane; paints it on first use.
    void UpdateBG();

    std::shared_ptr<engine::Material> bgMaterial;
    engine::Handle<engine::GameObject> bgTrans;
    // One picture per background type, painted when first shown.
    std::vector<std::shared_ptr<engine::Texture>> bgTextures;
    engine::Handle<engine::GameObject> bubbleObject;

    // The sand, the light shafts and the water's surface take on the background's mood: the sand is the
    // colour of the picture's own sand, and the shafts and the surface are as bright as the picture.
    std::vector<std::shared_ptr<engine::Material>> sandMaterials;
    std::vector<std::shared_ptr<engine::Material>> shaftMaterials;
    std::shared_ptr<engine::Material> surfaceMaterial;
    // The scene's renderer (nullptr when it does not draw): the animals are lit by the chosen picture's
    // water. Its surface gives the light from above its colour, its open water the ambient light and the
    // haze that distant animals fade into: light in a bright tank, amber in a blackwater one, blue and dim
    // at night.
    engine::Renderer* renderer = nullptr;

private:
    // What a painted background looks like where it matters to the rest of the scenery.
    struct Mood {
        glm::vec3 lower{0.5f};   // the middle of its lower part, where it meets the sand
        glm::vec3 water{0.5f};   // the open water behind the fish
        glm::vec3 surface{0.5f}; // the glow of the surface at its top
    };
    std::vector<Mood> _moods;
};

// Builds the drawn scenery of the tank (only when the scene draws) and the camera with its layout. The
// floor pictures and the bubbles hang below the floor plane, so they follow it when the layout moves it.
void BuildTankScenery(engine::Scene& scene, const TankGeometry& geometry);

} // namespace scene
