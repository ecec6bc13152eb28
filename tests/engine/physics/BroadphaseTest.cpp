/*
 * Compares the pairs found by the broadphase with those of a plain double loop over the same
 * proxies. Random scenes are built from a fixed seed, both methods run on them, and their results
 * are turned into sets so that order does not matter. A further test looks at order alone, and a
 * small scene made by hand pins down which proxies may pair. Pairs of round shapes are expected as
 * final overlaps, while pairs with a box are only candidates, judged by their bounding spheres.
 */
#include "engine/physics/Broadphase.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <utility>

namespace {

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

struct Scene {
    std::vector<engine::BroadphaseProxy> proxies;
    engine::LayerMatrix matrix;
};

// The two sets are disjoint: a pair goes into candidates if either side is a box, and otherwise
// into overlapping.
struct Expected {
    PairSet overlapping;
    PairSet candidates;
};

bool BoundsTouch(const engine::RoundShape& a, const engine::RoundShape& b) {
    glm::vec3 between = a.center - b.center;
    // Squared lengths avoid a root, and equality counts as touching. With a NaN centre the
    // comparison is false, so such a proxy touches nothing.
    return glm::dot(between, between) <= (a.reach + b.reach) * (a.reach + b.reach);
}

Expected BruteForce(const Scene& scene) {
    Expected expected;
    const auto& proxies = scene.proxies;
    for (std::uint32_t i = 0; i < proxies.size(); ++i) {
        // Starting at i + 1 visits each pair once with the smaller index first, the same form that
        // Collect demands of the broadphase.
        for (std::uint32_t j = i + 1; j < proxies.size(); ++j) {
            const engine::BroadphaseProxy& a = proxies[i];
            const engine::BroadphaseProxy& b = proxies[j];
            // At least one side must be a trigger, the layers must meet and the groups must
            // differ. Group 0 gets no exception, so two proxies without a body do not pair either.
            if ((!a.trigger && !b.trigger) || !scene.matrix.Meets(a.layer, b.layer) || a.group == b.group) {
                continue;
            }
            if (a.box || b.box) {
                // The exact shape of a box is not tested here; touching bounding spheres are
                // enough for a candidate.
                if (BoundsTouch(a.shape, b.shape)) {
                    expected.candidates.emplace(i, j);
                }
            } else if (engine::RoundShapesOverlap(a.shape, b.shape)) {
                expected.overlapping.emplace(i, j);
            }
        }
    }
    return expected;
}

// A mix like the tank's: many small capsules and spheres, some mid-sized, a few large ones and boxes,
// some parked far away, some of zero size, a few with no place at all (NaN), on a handful of layers, several
// sharing a body.
Scene RandomScene(std::mt19937& random, int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Scene scene;
    for (int i = 0; i < count; ++i) {
        float roll = unit(random);
        // Six in ten radii lie between 0.01 and 0.04, three in ten below 0.15, and the rest below
        // 0.9.
        float radius = roll < 0.6f   ? 0.01f + 0.03f * unit(random)
                       : roll < 0.9f ? 0.15f * unit(random)
                                     : 0.9f * unit(random);
        // The same roll is used again, so the zero radii are taken from the share of large ones.
        if (roll > 0.98f) {
            radius = 0.0f;
        }
        glm::vec3 center(1.2f * unit(random) - 0.6f, 1.75f * unit(random) - 0.875f, 1.5f * unit(random));
        if (unit(random) < 0.05f) {
            // Only three parking places exist, at z = -10, -15 and -20, so many proxies share
            // exactly the same centre.
            center = glm::vec3(0.0f, 0.0f, -10.0f - 5.0f * static_cast<float>(i % 3));
        }
        if (unit(random) < 0.01f) {
            // One NaN coordinate is enough to make every distance to this proxy NaN.
            center.z = std::numeric_limits<float>::quiet_NaN();
        }
        engine::WorldShape shape;
        shape.center = center;
        shape.radius = radius;
        float kind = unit(random);
        if (kind < 0.4f) {
            shape.kind = engine::ShapeKind::Capsule;
            shape.halfSegment =
                0.06f * glm::vec3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
        } else if (kind > 0.95f) {
            shape.kind = engine::ShapeKind::Box;
            shape.halfExtents = glm::vec3(radius, 0.5f * radius, 2.0f * radius);
        }
        // Runs of three proxies share a body; one in ten belongs to none.
        std::uint32_t group = unit(random) < 0.1f ? 0 : static_cast<std::uint32_t>(i / 3 + 1);
        scene.proxies.push_back({.shape = engine::RoundShapeOf(shape),
                                 .group = group,
                                 .layer = static_cast<std::uint8_t>(random() % 4 + 8),
                                 .trigger = unit(random) < 0.7f,
                                 .box = shape.kind == engine::ShapeKind::Box});
    }
    // Covers the layers 8 to 11 handed out above. The inner loop starts at a, so a layer may also
    // be barred from meeting itself.
    for (int a = 8; a < 12; ++a) {
        for (int b = a; b < 12; ++b) {
            scene.matrix.Set(a, b, unit(random) < 0.6f);
        }
    }
    return scene;
}

PairSet Collect(std::span<const engine::ProxyPair> pairs, const char* what, int trial) {
    PairSet set;
    for (const engine::ProxyPair& pair : pairs) {
        EXPECT_LT(pair.a, pair.b) << what << " in trial " << trial;
        set.emplace(pair.a, pair.b);
    }
    // The set swallows repeated pairs, so its size is compared with the list to expose them.
    EXPECT_EQ(set.size(), pairs.size()) << "duplicate " << what << " in trial " << trial;
    return set;
}

TEST(Broadphase, FindsExactlyTheBruteForcePairs) {
    std::mt19937 random(7);
    // One instance serves all the trials, so anything wrongly kept from an earlier scene would
    // show as a wrong pair.
    engine::Broadphase broadphase;
    for (int trial = 0; trial < 40; ++trial) {
        // Scenes grow from 50 proxies to 1025 in the last trial.
        Scene scene = RandomScene(random, 50 + trial * 25);
        engine::Broadphase::Pairs found = broadphase.FindPairs(scene.proxies, scene.matrix);
        Expected expected = BruteForce(scene);
        EXPECT_EQ(Collect(found.overlapping, "overlapping", trial), expected.overlapping)
            << "trial " << trial;
        EXPECT_EQ(Collect(found.candidates, "candidates", trial), expected.candidates) << "trial " << trial;
    }
}

TEST(Broadphase, SameInputGivesTheSameOrder) {
    std::mt19937 random(11);
    Scene scene = RandomScene(random, 400);
    engine::Broadphase first;
    engine::Broadphase second;
    // The second has run on other input before: what it keeps between calls must not change the order.
    second.FindPairs(RandomScene(random, 100).proxies, scene.matrix);
    engine::Broadphase::Pairs a = first.FindPairs(scene.proxies, scene.matrix);
    std::vector<engine::ProxyPair> kept(a.overlapping.begin(), a.overlapping.end());
    engine::Broadphase::Pairs b = second.FindPairs(scene.proxies, scene.matrix);
    // Must stop on a difference, as the loop below indexes both lists by the length of the first.
    ASSERT_EQ(kept.size(), b.overlapping.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Compared position by position, since equal sets in a different order would not be enough
        // here.
        EXPECT_EQ(kept[i].a, b.overlapping[i].a);
        EXPECT_EQ(kept[i].b, b.overlapping[i].b);
    }
}

// The layer is left at its default, so the proxies made here differ only in place, size, group and
// trigger flag.
engine::BroadphaseProxy SphereProxy(glm::vec3 center, float radius, std::uint32_t group, bool trigger) {
    engine::WorldShape shape;
    shape.center = center;
    shape.radius = radius;
    return {.shape = engine::RoundShapeOf(shape), .group = group, .trigger = trigger};
}

TEST(Broadphase, WhichProxiesMayPair) {
    // All six spheres touch one another.
    Scene scene;
    // Six spheres make 15 pairs. Three drop out: 0 and 3 share body 1, 1 and 2 share body 2 and
    // are both solid, and 4 and 5 have no body. The first two centres are 1 apart, exactly the sum
    // of their radii, and still count.
    scene.proxies = {
        SphereProxy({0, 0, 0}, 0.5f, 1, true),
        SphereProxy({1, 0, 0}, 0.5f, 2, false), // touching the first exactly
        SphereProxy({0.5f, 0, 0}, 0.5f, 2, false),
        SphereProxy({0.5f, 0.1f, 0}, 0.5f, 1, true), // the first one's body
        SphereProxy({0.5f, -0.1f, 0}, 0.5f, 0, true),
        SphereProxy({0.5f, -0.2f, 0}, 0.5f, 0, true),
    };
    engine::Broadphase broadphase;
    engine::Broadphase::Pairs found = broadphase.FindPairs(scene.proxies, scene.matrix);
    // Two solids never pair, nor two parts of one body, nor two colliders without a body.
    EXPECT_EQ(
        Collect(found.overlapping, "overlapping", 0),
        (PairSet{
            {0, 1}, {0, 2}, {0, 4}, {0, 5}, {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}}));
    // Candidates arise only from boxes, and there are none here.
    EXPECT_TRUE(found.candidates.empty());
}

} // namespace
