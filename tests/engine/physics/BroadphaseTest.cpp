#include "engine/physics/Broadphase.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <utility>

namespace {

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

struct Scene {
    std::vector<engine::Aabb> bounds;
    std::vector<std::uint8_t> layers;
    std::vector<std::uint8_t> triggers;
    engine::LayerMatrix matrix;
};

PairSet BruteForce(const Scene& scene) {
    PairSet pairs;
    for (std::uint32_t i = 0; i < scene.bounds.size(); ++i) {
        for (std::uint32_t j = i + 1; j < scene.bounds.size(); ++j) {
            if ((scene.triggers[i] != 0 || scene.triggers[j] != 0) &&
                scene.matrix.Meets(scene.layers[i], scene.layers[j]) &&
                engine::AabbsOverlap(scene.bounds[i], scene.bounds[j])) {
                pairs.emplace(i, j);
            }
        }
    }
    return pairs;
}

// A mix like the tank's: many small boxes, some mid-sized, a few large ones, some parked far away, some
// of zero size, all on a handful of layers.
Scene RandomScene(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Scene scene;
    for (int i = 0; i < count; ++i) {
        float roll = unit(random);
        float size = roll < 0.6f   ? 0.03f + 0.05f * unit(random)
                     : roll < 0.9f ? 0.3f * unit(random)
                                   : 1.8f * unit(random);
        if (roll > 0.98f) {
            size = 0.0f;
        }
        glm::vec3 center(1.2f * unit(random) - 0.6f, 1.75f * unit(random) - 0.875f, 1.5f * unit(random));
        if (unit(random) < 0.05f) {
            center = glm::vec3(0.0f, 0.0f, -10.0f - 5.0f * static_cast<float>(i % 3));
        }
        glm::vec3 half = 0.5f * size * glm::vec3(unit(random), unit(random), 1.0f);
        scene.bounds.push_back({center - half, center + half});
        scene.layers.push_back(static_cast<std::uint8_t>(random() % 4 + 8));
        scene.triggers.push_back(unit(random) < 0.7f ? 1 : 0);
    }
    for (int a = 8; a < 12; ++a) {
        for (int b = a; b < 12; ++b) {
            scene.matrix.Set(a, b, unit(random) < 0.6f);
        }
    }
    return scene;
}

TEST(Broadphase, FindsExactlyTheBruteForcePairs) {
    std::mt19937 random(7);
    engine::Broadphase broadphase;
    for (int trial = 0; trial < 40; ++trial) {
        Scene scene = RandomScene(random, 50 + trial * 25);
        auto found = broadphase.FindPairs(scene.bounds, scene.layers, scene.triggers, scene.matrix);
        PairSet foundSet;
        for (const engine::ProxyPair& pair : found) {
            EXPECT_LT(pair.a, pair.b);
            foundSet.emplace(pair.a, pair.b);
        }
        EXPECT_EQ(foundSet.size(), found.size()) << "duplicates in trial " << trial;
        EXPECT_EQ(foundSet, BruteForce(scene)) << "trial " << trial;
    }
}

TEST(Broadphase, SameInputGivesTheSameOrder) {
    std::mt19937 random(11);
    Scene scene = RandomScene(random, 400);
    engine::Broadphase first;
    engine::Broadphase second;
    second.FindPairs(RandomScene(random, 100).bounds, std::vector<std::uint8_t>(100, 8),
                     std::vector<std::uint8_t>(100, 1), scene.matrix);
    auto found = first.FindPairs(scene.bounds, scene.layers, scene.triggers, scene.matrix);
    std::vector<engine::ProxyPair> a(found.begin(), found.end());
    auto b = second.FindPairs(scene.bounds, scene.layers, scene.triggers, scene.matrix);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].a, b[i].a);
        EXPECT_EQ(a[i].b, b[i].b);
    }
}

TEST(Broadphase, TouchingBoxesPairAndSolidsNeverPairWithSolids) {
    Scene scene;
    scene.bounds = {{{0, 0, 0}, {1, 1, 1}}, {{1, 0, 0}, {2, 1, 1}}, {{0.5f, 0, 0}, {1.5f, 1, 1}}};
    scene.layers = {0, 0, 0};
    scene.triggers = {1, 0, 0};
    engine::Broadphase broadphase;
    PairSet found;
    for (const engine::ProxyPair& pair :
         broadphase.FindPairs(scene.bounds, scene.layers, scene.triggers, scene.matrix)) {
        found.emplace(pair.a, pair.b);
    }
    EXPECT_EQ(found, (PairSet{{0, 1}, {0, 2}}));
}

} // namespace
