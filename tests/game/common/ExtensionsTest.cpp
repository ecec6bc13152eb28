/*
 * Pins down the list shuffle: one test replays its swaps by hand from the same seed, the other
 * looks for every order of three items and then runs it on an empty and a one-item list.
 */
#include "game/common/Extensions.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace {

TEST(Extensions, ShuffleSwapsFromTheBackWithRi) {
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);

    // The same draws by hand: for i from 9 down to 1, swap i with Ri(0, i + 1).
    engine::Random::Seed(5);
    std::vector<int> expected = list;
    for (int i = 9; i >= 1; --i) {
        std::swap(expected[static_cast<size_t>(i)], expected[static_cast<size_t>(engine::Ri(0, i + 1))]);
    }

    // Seeding again restarts the sequence, so Shuffle gets the same draws as the hand loop.
    engine::Random::Seed(5);
    game::Extensions::Shuffle(list);
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), expected.begin()));
}

TEST(Extensions, ShuffleReachesEveryOrderAndLeavesTinyListsAlone) {
    engine::Random::Seed(11);
    std::vector<std::vector<int>> seen;
    // The fixed seed makes the outcome repeatable, and 600 runs over 6 orders expect about 100 of
    // each.
    for (int run = 0; run < 600; ++run) {
        std::vector<int> list = {1, 2, 3};
        game::Extensions::Shuffle(list);
        if (std::find(seen.begin(), seen.end(), list) == seen.end()) {
            seen.push_back(list);
        }
    }
    EXPECT_EQ(seen.size(), 6u) << "all 3! orders occur";

    std::vector<int> empty;
    game::Extensions::Shuffle(empty);
    std::vector<int> one = {7};
    game::Extensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

} // namespace
