#include "scene/TankScenery.h"

#include "game/screens/UIManager.h"
#include "scene/MainScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace scene {
namespace {

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

// Phones held both ways, a long phone, a very long one and tablets.
constexpr ScreenCase SCREENS[] = {
    {"phone 9:16", 540, 960},         {"long phone", 1080, 2340},    {"very long phone", 1080, 2520},
    {"tablet portrait", 1536, 2048},  {"phone landscape", 960, 540}, {"long landscape", 2340, 1080},
    {"tablet landscape", 2048, 1536},
};

// The floor's height on a screen: it rises as the screen canvas gets shorter than 2338 units, except on
// the tallest phones.
float FloorY(const ScreenCase& screen) {
    const bool tallest = static_cast<float>(screen.height) / static_cast<float>(screen.width) > 2.1666f;
    return TankGeometry{}.FloorY(tallest
                                     ? 0.0f
                                     : 2338.0f - game::UIManager::FitFor(static_cast<float>(screen.width),
                                                                         static_cast<float>(screen.height),
                                                                         screen.width < screen.height)
                                                     .canvasHeight);
}

// What the camera sees of the scenery: every picture's edge must lie outside the view.
TEST(TankSceneryReach, NoPictureEdgeShowsOnAnyScreen) {
    const glm::vec3 camera = TankGeometry{}.cameraPosition;
    for (const ScreenCase& screen : SCREENS) {
        SCOPED_TRACE(screen.name);
        const bool portrait = screen.width < screen.height;
        const float halfFov = game::UIManager::FitFor(static_cast<float>(screen.width),
                                                      static_cast<float>(screen.height), portrait)
                                  .fieldOfView *
                              0.5f * std::numbers::pi_v<float> / 180.0f;
        const float up = std::tan(halfFov);
        const float across = up * static_cast<float>(screen.width) / static_cast<float>(screen.height);
        const float floorY = FloorY(screen);

        // The ray through the lower edge meets the sand beyond its near end, the ray through the upper
        // edge meets the water's surface beyond its near end.
        const float floorZ = camera.z + (camera.y - floorY) / up;
        EXPECT_GT(floorZ, TankScenery::NEAR_Z) << "the sand's near edge shows";
        const float surfaceZ = camera.z + (TankScenery::SURFACE_Y - camera.y) / up;
        EXPECT_GT(surfaceZ, TankScenery::NEAR_Z) << "the surface's near edge shows";

        // At the back the background fills the view from the floor to above the top.
        const float distance = TankScenery::BACK_Z - camera.z;
        const float half = TankScenery::BACKGROUND_SIDE * 0.5f;
        EXPECT_LE(distance * across, half) << "the background's side shows";
        EXPECT_LE(distance * across, TankScenery::FLOOR_HALF_WIDTH) << "the sand's side shows";
        const float pictureY = TankScenery::BackgroundHeight(floorY);
        EXPECT_LE(camera.y + distance * up, pictureY + half + TankScenery::BACKGROUND_TOP_EXTRA)
            << "the background's top shows";
        EXPECT_LT(pictureY - half, floorY) << "the background's foot shows below the sand";
    }
}

} // namespace
} // namespace scene
