/*
 * The vector helpers are checked at their edges: vectors too short to have a direction, fractions
 * outside 0 to 1, and opposite directions, between which no single plane of turning exists. Such
 * input must give a defined result, since a NaN would spread through later sums.
 */
#include "game/sim/SteeringMath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace game::steering {
namespace {

TEST(SteeringMathTest, NormalizingATinyVectorGivesZero) {
    // Dividing by the length would give (1, 0, 0), so the zero comes from a length limit.
    EXPECT_EQ(Normalized(glm::vec3(0.000005f, 0.0f, 0.0f)), glm::vec3(0.0f));
    EXPECT_EQ(Normalized(glm::vec3(0.0f, 3.0f, 0.0f)), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(SteeringMathTest, AnglesInDegreesAndZeroForDegenerateVectors) {
    EXPECT_NEAR(Angle({0, 0, 1}, {1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle({0, 0, 1}, {-1, 0, -1}), 135.0f, 1e-3f);
    // Neither vector is of unit length: -1 / (2 * 0.5) = -1, which is 180 degrees.
    EXPECT_NEAR(Angle({0, 0, 2}, {0, 0, -0.5f}), 180.0f, 1e-3f);
    EXPECT_EQ(Angle({0, 0, 1}, {0, 0, 0}), 0.0f);
}

TEST(SteeringMathTest, DirectionsTurnAlongTheGreatCircle) {
    const glm::vec3 half = SlerpDirection({0, 0, 1}, {1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.z, std::sqrt(0.5f), 1e-5f);
    // A straight mix of the two would be only about 0.71 long.
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
    // The fraction is clamped and a zero goal keeps the direction.
    EXPECT_NEAR(glm::length(SlerpDirection({0, 0, 1}, {1, 0, 0}, 3.0f) - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(SlerpDirection({0, 0, 1}, {1, 0, 0}, -1.0f), glm::vec3(0, 0, 1));
    EXPECT_EQ(SlerpDirection({0, 0, 1}, {0, 0, 0}, 0.5f), glm::vec3(0, 0, 1));
    // Opposite directions still turn, and stay unit length.
    const glm::vec3 back = SlerpDirection({0, 0, 1}, {0, 0, -1}, 0.5f);
    EXPECT_NEAR(glm::length(back), 1.0f, 1e-5f);
    // Halfway is at right angles to both, so z is 0. The side it turns to is left open.
    EXPECT_NEAR(back.z, 0.0f, 1e-5f);
}

TEST(SteeringMathTest, PhasesWrapPastTwoPi) {
    EXPECT_FLOAT_EQ(AdvancePhase(1.0f, 0.5f), 1.5f);
    // 6.3 is past 6.2832, so about 0.0168 remains.
    EXPECT_NEAR(AdvancePhase(6.2f, 0.1f), 6.3f - TWO_PI, 1e-6f);
}

} // namespace
} // namespace game::steering
