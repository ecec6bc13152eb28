/*
 * Paints single shapes on small canvases and reads pixels back to check coverage, fading and
 * shading. The body tests look at soft edges and at the lit side, and the stroke test looks at the
 * two sides of a curve. Rows count downward, so a smaller y is higher in the picture.
 */
#include "content/paint/Canvas.h"
#include "content/paint/Stroke.h"

#include <cmath>
#include <gtest/gtest.h>

namespace content {
namespace {

// Largest change of the red channel between neighbouring pixels, across rows and down columns.
float LargestStep(const Canvas& canvas) {
    // Both loops stop one short of the edge so that the right and lower neighbours exist.
    float step = 0.0f;
    for (int y = 0; y + 1 < canvas.height(); ++y) {
        for (int x = 0; x + 1 < canvas.width(); ++x) {
            step = std::max(step, std::abs(canvas.at(x, y).r - canvas.at(x + 1, y).r));
            step = std::max(step, std::abs(canvas.at(x, y).r - canvas.at(x, y + 1).r));
        }
    }
    return step;
}

TEST(CanvasBody, SoftBodiesFadeOutWithoutAStepAtAnyTurn) {
    // Long thin bodies with wide fades: the fade must end inside the painted area, whatever the turn.
    for (float angle : {0.0f, 0.6f, 1.5708f, 2.4f}) {
        SCOPED_TRACE(angle);
        Canvas canvas(128, 128, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        canvas.FillBody({.centre = {64.0f, 64.0f},
                         .radius = {40.0f, 8.0f},
                         .angle = angle,
                         .colour = glm::vec3(1.0f),
                         .softness = 8.0f,
                         .relief = 0.0f});
        // A fade cut off by too small a painted area would leave a sudden jump to black at the
        // cut.
        EXPECT_LT(LargestStep(canvas), 0.15f);
        EXPECT_GT(canvas.at(64, 64).r, 0.9f) << "the middle is covered";
    }
}

// The light points to smaller y. Rows 16 and 48 both lie 16 from the centre, inside the radius of
// 20, so only the shading tells them apart.
TEST(CanvasBody, TheSideTowardTheLightIsBrighter) {
    Canvas canvas(64, 64);
    canvas.FillBody({.centre = {32.0f, 32.0f},
                     .radius = {20.0f, 20.0f},
                     .colour = glm::vec3(0.5f),
                     .relief = 0.5f,
                     .light = {0.0f, -1.0f}});
    EXPECT_GT(canvas.at(32, 16).r, canvas.at(32, 32).r);
    EXPECT_LT(canvas.at(32, 48).r, canvas.at(32, 32).r);
    EXPECT_EQ(canvas.at(2, 2).r, 0.0f) << "outside the body nothing is painted";
}

// Columns 30 and 33 lie on either side of the curve's x of 32 and within the radius of 3; column
// 40 is 8 away. The rows stay 2 inside the curve's ends.
TEST(Stroke, CoversItsCurveWithoutGapsAndKnowsItsSides) {
    Canvas canvas(64, 64);
    // Upward from the bottom: the stroke's left is the picture's left.
    const Curve curve{{32.0f, 60.0f}, {32.0f, 40.0f}, {32.0f, 24.0f}, {32.0f, 4.0f}};
    PaintStroke(
        canvas, curve, [](float) { return 3.0f; },
        [](float, float across, int, int) {
            return across < 0.0f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
        });
    for (int y = 6; y <= 58; ++y) {
        SCOPED_TRACE(y);
        EXPECT_GT(canvas.at(30, y).r, 0.9f);
        EXPECT_GT(canvas.at(33, y).b, 0.9f);
        EXPECT_EQ(canvas.at(40, y).r + canvas.at(40, y).b, 0.0f) << "nothing beyond the radius";
    }
}

} // namespace
} // namespace content
