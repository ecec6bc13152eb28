#include "scene/TankScenery.h"

#include "content/scenery/Scenery.h"
#include "game/screens/UIManager.h"
#include "scene/MainScene.h"
#include "scene/Quad.h"

#include <algorithm>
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

// Twice the signed area of each triangle of `mesh` in its xy plane.
std::vector<float> TriangleAreas(const engine::MeshData& mesh) {
    std::vector<float> areas;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[i]];
        const glm::vec3 b = mesh.positions[mesh.indices[i + 1]];
        const glm::vec3 c = mesh.positions[mesh.indices[i + 2]];
        areas.push_back((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return areas;
}

bool Covers(const engine::MeshData& mesh, glm::vec2 p) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 t[3] = {mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                mesh.positions[mesh.indices[i + 2]]};
        bool inside = true;
        for (int e = 0; e < 3; ++e) {
            const glm::vec3 a = t[e];
            const glm::vec3 b = t[(e + 1) % 3];
            // Clockwise triangles: a point inside lies to the right of every edge.
            inside = inside && (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) <= 1e-6f;
        }
        if (inside) {
            return true;
        }
    }
    return false;
}

TEST(TankSceneryOutline, AShaftIsDrawnOverEveryTexelThatAddsLightAndLittleElse) {
    const engine::Image shaft = content::PaintSunShaft();
    // Over a square from (-1, -1) to (1, 1), as Quad lays the picture.
    const engine::MeshData outline = Outline(shaft, 1, glm::vec3(0.0f), {1, 0, 0}, {0, 1, 0});
    const engine::MeshData quad = Quad(glm::vec3(0.0f), {1, 0, 0}, {0, 1, 0});
    const float facing = TriangleAreas(quad).front();
    float area = 0.0f;
    for (float twice : TriangleAreas(outline)) {
        EXPECT_GT(twice * facing, 0.0f) << "every triangle faces the way the quad does";
        area += std::abs(twice) * 0.5f;
    }
    EXPECT_LT(area, 0.85f * 4.0f) << "a good part of the clear picture is left out";
    int lit = 0;
    for (int y = 0; y < shaft.height; ++y) {
        for (int x = 0; x < shaft.width; ++x) {
            if (shaft.rgba[(static_cast<size_t>(y) * shaft.width + x) * 4 + 3] <= 1) {
                continue;
            }
            ++lit;
            const glm::vec2 centre{
                (static_cast<float>(x) + 0.5f) / static_cast<float>(shaft.width) * 2.0f - 1.0f,
                1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(shaft.height) * 2.0f};
            ASSERT_TRUE(Covers(outline, centre)) << "texel " << x << ", " << y;
        }
    }
    EXPECT_GT(lit, 0);
    // The picture shows where it did on the quad.
    for (size_t i = 0; i < outline.positions.size(); ++i) {
        const glm::vec3 p = outline.positions[i];
        EXPECT_NEAR(outline.uvs[i].x, (p.x + 1.0f) * 0.5f, 1e-5f);
        EXPECT_NEAR(outline.uvs[i].y, (1.0f - p.y) * 0.5f, 1e-5f);
    }
}

TEST(TankSceneryOutline, OneLitTexelGetsItsTexelAndOneAroundItAndAClearPictureNothing) {
    engine::Image picture;
    picture.width = 8;
    picture.height = 4;
    picture.rgba.assign(8 * 4 * 4, 0);
    EXPECT_TRUE(Outline(picture, 0, glm::vec3(0.0f), {1, 0, 0}, {0, 1, 0}).indices.empty());
    picture.rgba[(1 * 8 + 5) * 4 + 3] = 200; // column 5 of the second row from the top
    const engine::MeshData outline = Outline(picture, 0, glm::vec3(0.0f), {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(outline.positions.size(), 4u);
    glm::vec2 low{1.0f};
    glm::vec2 high{0.0f};
    for (glm::vec2 uv : outline.uvs) {
        low = glm::min(low, uv);
        high = glm::max(high, uv);
    }
    EXPECT_EQ(low, glm::vec2(4.0f / 8.0f, 0.0f));
    EXPECT_EQ(high, glm::vec2(7.0f / 8.0f, 3.0f / 4.0f));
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
