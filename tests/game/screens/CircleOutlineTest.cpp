/*
 * The outline step is run on one triangle, and the vertex list it leaves is checked: copies moved
 * by the effect distance come first and the unchanged triangle last, so that it is drawn over
 * them.
 */
#include "game/screens/CircleOutline.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::ui::UIVertex;

TEST(CircleOutline, DrawsFourShiftedCopiesAndTheGraphicLastOnTop) {
    CircleOutline outline;
    outline.m_EffectDistance = 2.0f;
    std::vector<UIVertex> triangles(3, UIVertex{{10.0f, 20.0f}, {0.5f, 0.5f}, {255, 200, 100, 200}});
    outline.ModifyMesh(triangles);
    ASSERT_EQ(triangles.size(), 15u);
    const glm::vec2 offsets[] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    // Copy `round` fills vertices round * 3 to round * 3 + 2: round 2 is at 6 to 8, with x moved
    // to 8. The alpha is integer arithmetic, 25600 / 255 = 100.
    for (size_t round = 0; round < 4; ++round) {
        for (size_t v = 0; v < 3; ++v) {
            const UIVertex& vertex = triangles[round * 3 + v];
            EXPECT_NEAR(vertex.position.x, 10.0f + offsets[round].x, 1e-5f) << round;
            EXPECT_NEAR(vertex.position.y, 20.0f + offsets[round].y, 1e-5f) << round;
            // Black at half opacity, times the graphic's own 200 / 255.
            EXPECT_EQ(vertex.color, (engine::ui::Color32{0, 0, 0, 128 * 200 / 255})) << round;
        }
    }
    for (size_t v = 12; v < 15; ++v) {
        EXPECT_EQ(triangles[v].position, glm::vec2(10.0f, 20.0f));
        EXPECT_EQ(triangles[v].color, (engine::ui::Color32{255, 200, 100, 200}));
    }
}

} // namespace
} // namespace game
