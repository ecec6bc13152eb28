/*
 * Draws many numbers from the seeded generator to check the range, spread and repeatability of its
 * integer, float and raw bit output. Seeding first makes each run draw the same values.
 */
#include "engine/core/Random.h"

#include <array>
#include <gtest/gtest.h>

namespace {

TEST(Random, RiCoversItsRangeWithoutTheUpperEnd) {
    engine::Random::Seed(7);
    std::array<int, 5> seen{};
    for (int i = 0; i < 10000; ++i) {
        int value = engine::Ri(2, 7);
        ASSERT_GE(value, 2);
        ASSERT_LT(value, 7);
        ++seen[static_cast<size_t>(value - 2)];
    }
    for (int count : seen) {
        // 10000 draws over five values average 2000 each, with a standard deviation of 40, so 200
        // leaves five deviations of room.
        EXPECT_NEAR(count, 2000, 200);
    }
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(engine::Ri(3, 3), 3);
    EXPECT_EQ(engine::Ri(5, 1), 5);
}

TEST(Random, RIncludesBothEnds) {
    engine::Random::Seed(1);
    float low = 1.0f;
    float high = 0.0f;
    // Two million even draws put about 20 values within 1e-5 of each end.
    for (int i = 0; i < 2000000; ++i) {
        float value = engine::R(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_LT(low, 1e-5f);
    EXPECT_GT(high, 1.0f - 1e-5f);
    EXPECT_EQ(engine::R(2.5f, 2.5f), 2.5f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    engine::Random::Seed(99);
    std::array<std::uint32_t, 8> first{};
    for (auto& bits : first) {
        bits = engine::Random::NextBits();
    }
    engine::Random::Seed(99);
    for (auto bits : first) {
        EXPECT_EQ(engine::Random::NextBits(), bits);
    }
}

} // namespace
