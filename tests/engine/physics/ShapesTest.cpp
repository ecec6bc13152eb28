#include "engine/physics/Shapes.h"

#include "engine/physics/ShapeCast.h"
#include "engine/physics/ShapeFactory.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using engine::ShapesOverlap;
using engine::WorldShape;
using shapes::AboutZ;
using shapes::Box;
using shapes::Capsule;
using shapes::Sphere;

struct OverlapCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool overlap;
};

// Each pair is worked out by hand; the "just" cases sit within 0.01 of touching on either side.
const OverlapCase OVERLAP_CASES[] = {
    {"spheres touching", Sphere({0, 0, 0}, 0.5f), Sphere({1, 0, 0}, 0.5f), true},
    {"spheres apart", Sphere({0, 0, 0}, 0.5f), Sphere({1, 0, 0}, 0.49f), false},
    // A sphere 0.25 beside a capsule's segment, near its end at x = 1, which is sqrt(0.065) = 0.255 away.
    {"sphere beside a capsule's end touching", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
     Sphere({0.95f, 0.25f, 0}, 0.152f), true},
    {"sphere beside a capsule's end apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
     Sphere({0.95f, 0.25f, 0}, 0.148f), false},
    // Past the capsule's end: the cap at x = 1 is sqrt(0.0701) = 0.2648 from the sphere.
    {"sphere past a capsule's end touching", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
     Sphere({1.05f, 0.26f, 0}, 0.17f), true},
    {"sphere past a capsule's end apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
     Sphere({1.05f, 0.26f, 0}, 0.16f), false},
    // Parallel capsules 0.3 apart side by side.
    {"parallel capsules apart", Capsule({0, -1, 0}, {0, 1, 0}, 0.1f),
     Capsule({0.3f, -1, 0}, {0.3f, 1, 0}, 0.1f), false},
    {"parallel capsules touching", Capsule({0, -1, 0}, {0, 1, 0}, 0.15f),
     Capsule({0.3f, -1, 0}, {0.3f, 1, 0}, 0.15f), true},
    // Parallel and end to end: the caps at (0,1,0) and (0.1,1.2,0) are sqrt(0.05) = 0.2236 apart.
    {"end caps apart", Capsule({0, -1, 0}, {0, 1, 0}, 0.1f), Capsule({0.1f, 1.2f, 0}, {0.1f, 3, 0}, 0.1f),
     false},
    {"end caps overlapping", Capsule({0, -1, 0}, {0, 1, 0}, 0.12f),
     Capsule({0.1f, 1.2f, 0}, {0.1f, 3, 0}, 0.11f), true},
    // Crossing at right angles, 0.25 apart along z.
    {"crossing apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f), Capsule({0, -1, 0.25f}, {0, 1, 0.25f}, 0.1f),
     false},
    {"crossing overlapping", Capsule({-1, 0, 0}, {1, 0, 0}, 0.13f),
     Capsule({0, -1, 0.25f}, {0, 1, 0.25f}, 0.13f), true},
    // A T: the end of one segment 0.3 above the middle of the other.
    {"T apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f), Capsule({0, 0.3f, 0}, {0, 1, 0}, 0.19f), false},
    {"T overlapping", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f), Capsule({0, 0.3f, 0}, {0, 1, 0}, 0.21f), true},
    // The sphere's centre is 0.5 from the capsule's end at (0,1,0).
    {"capsule sphere apart", Capsule({0, -1, 0}, {0, 1, 0}, 0.2f), Sphere({0.3f, 1.4f, 0}, 0.29f), false},
    {"capsule sphere touching", Capsule({0, -1, 0}, {0, 1, 0}, 0.2f), Sphere({0.3f, 1.4f, 0}, 0.3f), true},
    // A unit cube turned 45 degrees about z reaches x = 0.7071: the sphere at x = 0.8 is 0.0929 away.
    {"turned box sphere apart", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, AboutZ(45)), Sphere({0.8f, 0, 0}, 0.09f),
     false},
    {"turned box sphere overlapping", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, AboutZ(45)),
     Sphere({0.8f, 0, 0}, 0.1f), true},
    {"box sphere inside", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Sphere({0.1f, 0.1f, 0}, 0.01f), true},
    // A long capsule 0.2 above the box's top face.
    {"box capsule above apart", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
     Capsule({-2, 0.7f, 0}, {2, 0.7f, 0}, 0.19f), false},
    {"box capsule above overlapping", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
     Capsule({-2, 0.7f, 0}, {2, 0.7f, 0}, 0.21f), true},
    // A segment on the line x + y = 1.1 passes 0.0707 from the corner edge at (0.5, 0.5).
    {"box capsule past edge apart", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
     Capsule({0.8f, 0.3f, 0}, {0.3f, 0.8f, 0}, 0.07f), false},
    {"box capsule past edge overlapping", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
     Capsule({0.8f, 0.3f, 0}, {0.3f, 0.8f, 0}, 0.075f), true},
    {"box capsule through", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Capsule({-3, 0, 0}, {3, 0.2f, 0}, 0.01f),
     true},
    // A cube turned 45 degrees about z reaches 0.7071 towards the other cube's face at x = 0.5.
    {"boxes corner in", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}), Box({1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, AboutZ(45)),
     true},
    {"boxes corner out", Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}),
     Box({1.21f, 0, 0}, {0.5f, 0.5f, 0.5f}, AboutZ(45)), false},
};

TEST(ShapesOverlap, WorkedCases) {
    for (const OverlapCase& c : OVERLAP_CASES) {
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(ShapesOverlap, BoundingSpheres) {
    // A capsule reaches its radius past the ends of its segment; a box reaches its corners.
    engine::RoundShape capsule = engine::RoundShapeOf(Capsule({0, 0, 0}, {0, 2, 0}, 0.5f));
    EXPECT_EQ(capsule.center, glm::vec3(0, 1, 0));
    EXPECT_NEAR(capsule.reach, 1.5f, 1e-4f);
    EXPECT_GE(capsule.reach, 1.5f);
    engine::RoundShape box = engine::RoundShapeOf(Box({0, 0, 0}, {1, 2, 2}, AboutZ(30)));
    EXPECT_NEAR(box.reach, 3.0f, 1e-4f);
    EXPECT_GE(box.reach, 3.0f);
    engine::RoundShape sphere = engine::RoundShapeOf(Sphere({1, 2, 3}, 0.25f));
    EXPECT_EQ(sphere.halfSegment, glm::vec3(0.0f));
    EXPECT_GE(sphere.reach, 0.25f);
}

// Brute-force checks on random cases: the exact distances must match a dense sampling of the segments.
class RandomShapes : public ::testing::Test {
protected:
    glm::vec3 Point(float range) {
        return {Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)};
    }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(_random); }
    glm::quat Rotation() {
        return glm::normalize(glm::quat(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
    }

private:
    std::mt19937 _random{12345};
};

constexpr int SAMPLES = 400;

TEST_F(RandomShapes, SegmentDistancesMatchSampling) {
    for (int trial = 0; trial < 200; ++trial) {
        glm::vec3 p1 = Point(1), q1 = trial % 10 == 0 ? p1 : Point(1);
        glm::vec3 p2 = Point(1), q2 = trial % 7 == 0 ? p2 + 0.5f * (q1 - p1) : Point(1);
        float exact = std::sqrt(engine::SegmentSegmentDistanceSquared(p1, q1, p2, q2));
        float sampled = 1e9f;
        for (int i = 0; i <= SAMPLES; ++i) {
            glm::vec3 onFirst = glm::mix(p1, q1, static_cast<float>(i) / SAMPLES);
            sampled = std::min(sampled, std::sqrt(engine::PointSegmentDistanceSquared(onFirst, p2, q2)));
        }
        EXPECT_LE(exact, sampled + 1e-5f) << trial;
        EXPECT_GE(exact, sampled - 2.0f * glm::length(q1 - p1) / SAMPLES - 1e-5f) << trial;
    }
}

TEST_F(RandomShapes, PointSegmentDistanceMatchesSampling) {
    for (int trial = 0; trial < 200; ++trial) {
        glm::vec3 a = Point(1), b = Point(1), p = Point(1.5f);
        float sampled = 1e9f;
        for (int i = 0; i <= SAMPLES; ++i) {
            sampled = std::min(sampled, glm::length(p - glm::mix(a, b, static_cast<float>(i) / SAMPLES)));
        }
        float exact = std::sqrt(engine::PointSegmentDistanceSquared(p, a, b));
        EXPECT_LE(exact, sampled + 1e-5f);
        EXPECT_GE(exact, sampled - glm::length(b - a) / SAMPLES - 1e-5f);
    }
}

TEST_F(RandomShapes, RoundShapesOverlapMatchesSampledDistance) {
    // Spheres and capsules (some with a segment of zero length) in every pairing, near enough that about
    // half touch; the overlap must agree, both ways round, with the sampled distance of their segments.
    int overlapsSeen = 0;
    int checked = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        auto roundShape = [&](bool capsule) {
            glm::vec3 center = Point(0.4f);
            glm::vec3 half = capsule && trial % 10 != 0 ? Point(0.3f) : glm::vec3(0.0f);
            return engine::RoundShapeOf(Capsule(center - half, center + half, Uniform(0.02f, 0.25f)));
        };
        engine::RoundShape a = roundShape(trial % 2 == 0);
        engine::RoundShape b = roundShape(trial % 4 < 2);
        glm::vec3 a0 = a.center - a.halfSegment;
        glm::vec3 a1 = a.center + a.halfSegment;
        float sampled = 1e9f;
        for (int i = 0; i <= SAMPLES; ++i) {
            glm::vec3 onA = glm::mix(a0, a1, static_cast<float>(i) / SAMPLES);
            sampled = std::min(sampled, std::sqrt(engine::PointSegmentDistanceSquared(
                                            onA, b.center - b.halfSegment, b.center + b.halfSegment)));
        }
        float gap = sampled - (a.radius + b.radius);
        // Sampling only bounds the distance from above by up to one step along a.
        if (std::abs(gap) < glm::length(a1 - a0) / SAMPLES + 1e-4f) {
            continue;
        }
        ++checked;
        overlapsSeen += gap < 0.0f ? 1 : 0;
        EXPECT_EQ(engine::RoundShapesOverlap(a, b), gap < 0.0f) << trial;
        EXPECT_EQ(engine::RoundShapesOverlap(b, a), gap < 0.0f) << trial << " (swapped)";
    }
    EXPECT_GT(checked, 800);
    EXPECT_GT(overlapsSeen, 150);
    EXPECT_LT(overlapsSeen, checked - 150);
}

TEST_F(RandomShapes, SegmentBoxDistanceMatchesSampling) {
    for (int trial = 0; trial < 300; ++trial) {
        WorldShape box =
            Box(Point(0.3f), {Uniform(0.05f, 0.6f), Uniform(0.05f, 0.6f), Uniform(0.05f, 0.6f)}, Rotation());
        glm::vec3 a = Point(1.5f), b = trial % 9 == 0 ? a : Point(1.5f);
        float sampled = 1e9f;
        for (int i = 0; i <= SAMPLES; ++i) {
            glm::vec3 p = glm::mix(a, b, static_cast<float>(i) / SAMPLES);
            sampled = std::min(sampled, glm::length(p - engine::ClosestPointOn(box, p)));
        }
        float exact =
            std::sqrt(engine::SegmentBoxDistanceSquared(a, b, box.center, box.axes, box.halfExtents));
        EXPECT_LE(exact, sampled + 1e-4f) << trial;
        EXPECT_GE(exact, sampled - glm::length(b - a) / SAMPLES - 1e-4f) << trial;
    }
}

// Round shapes inside, across and outside a box: the answer must be the exact distance's, however the
// shape lies (centre inside, shape crossing a face, centre outside but near, far away).
TEST_F(RandomShapes, RoundShapeBoxOverlapMatchesTheExactDistance) {
    int overlapsSeen = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        WorldShape box =
            Box(Point(0.3f), {Uniform(0.05f, 0.6f), Uniform(0.05f, 0.6f), Uniform(0.05f, 0.6f)}, Rotation());
        glm::vec3 a = Point(0.8f);
        glm::vec3 b = trial % 3 == 0 ? a : a + Point(0.4f);
        WorldShape shape = Capsule(a, b, Uniform(0.0f, 0.3f));
        float exact2 = engine::SegmentBoxDistanceSquared(a, b, box.center, box.axes, box.halfExtents);
        bool overlap = exact2 <= shape.radius * shape.radius;
        overlapsSeen += overlap ? 1 : 0;
        EXPECT_EQ(engine::RoundShapeBoxOverlap(engine::RoundShapeOf(shape), box), overlap) << trial;
    }
    EXPECT_GT(overlapsSeen, 400);
    EXPECT_LT(overlapsSeen, 1600);
}

TEST_F(RandomShapes, BoxSeparationAgreesWithSampledPoints) {
    // Points of one box found inside the other prove an overlap; separated boxes must have none.
    int overlapsSeen = 0;
    for (int trial = 0; trial < 300; ++trial) {
        WorldShape a =
            Box(Point(0.6f), {Uniform(0.1f, 0.5f), Uniform(0.1f, 0.5f), Uniform(0.1f, 0.5f)}, Rotation());
        WorldShape b =
            Box(Point(0.6f), {Uniform(0.1f, 0.5f), Uniform(0.1f, 0.5f), Uniform(0.1f, 0.5f)}, Rotation());
        bool sampledInside = false;
        constexpr int GRID = 10;
        for (int i = 0; i <= GRID && !sampledInside; ++i) {
            for (int j = 0; j <= GRID && !sampledInside; ++j) {
                for (int k = 0; k <= GRID && !sampledInside; ++k) {
                    glm::vec3 f = glm::vec3(i, j, k) / static_cast<float>(GRID) * 2.0f - 1.0f;
                    glm::vec3 inA = a.center + a.axes * (f * a.halfExtents);
                    glm::vec3 inB = b.center + b.axes * (f * b.halfExtents);
                    sampledInside = glm::length(inA - engine::ClosestPointOn(b, inA)) < 1e-6f ||
                                    glm::length(inB - engine::ClosestPointOn(a, inB)) < 1e-6f;
                }
            }
        }
        if (sampledInside) {
            ++overlapsSeen;
            EXPECT_TRUE(ShapesOverlap(a, b)) << trial;
        }
    }
    EXPECT_GT(overlapsSeen, 30);
}

TEST_F(RandomShapes, SphereCastMatchesMarchingTheSphere) {
    // March the swept sphere in small steps; the first touching position must agree with the cast.
    constexpr float STEP = 0.002f;
    int hits = 0;
    for (int trial = 0; trial < 150; ++trial) {
        WorldShape shape;
        switch (trial % 3) {
        case 0:
            shape = Sphere(Point(0.5f), Uniform(0.05f, 0.4f));
            break;
        case 1:
            shape = Capsule(Point(0.5f), Point(0.5f), Uniform(0.05f, 0.3f));
            break;
        default:
            shape = Box(Point(0.3f), {Uniform(0.05f, 0.5f), Uniform(0.05f, 0.5f), Uniform(0.05f, 0.5f)},
                        Rotation());
            break;
        }
        glm::vec3 origin = Point(1) + glm::vec3(0, 0, -2.5f);
        glm::vec3 direction = glm::normalize(Point(0.5f) - origin);
        float radius = trial % 5 == 0 ? 0.0f : Uniform(0.01f, 0.2f);
        std::optional<float> cast = engine::SphereCastDistance(shape, origin, radius, direction, 5.0f);
        std::optional<float> marched;
        for (float t = 0.0f; t <= 5.0f; t += STEP) {
            if (ShapesOverlap(Sphere(origin + direction * t, radius), shape)) {
                marched = t;
                break;
            }
        }
        ASSERT_EQ(cast.has_value(), marched.has_value()) << trial;
        if (cast) {
            ++hits;
            EXPECT_NEAR(*cast, *marched, STEP + 1e-3f) << trial;
        }
    }
    EXPECT_GT(hits, 50);
}

TEST(SphereCast, WorkedCases) {
    // Straight at a sphere at z = 4: the swept sphere touches at 4 - 0.1 - 0.12.
    EXPECT_NEAR(*engine::SphereCastDistance(Sphere({0, 0, 4}, 0.1f), {0, 0, 0}, 0.12f, {0, 0, 1}, 10), 3.78f,
                1e-5f);
    // A box whose near face is 0.11 beside the path: the sweep first meets its front edge at
    // (0.11, z = 5.95), where 5.95 - t = sqrt(0.12^2 - 0.11^2).
    WorldShape box = Box({0.16f, 0, 6}, {0.05f, 0.05f, 0.05f});
    EXPECT_NEAR(*engine::SphereCastDistance(box, {0, 0, 0}, 0.12f, {0, 0, 1}, 10), 5.90204f, 1e-4f);
    EXPECT_FALSE(engine::SphereCastDistance(Box({0.2f, 0, 6}, {0.05f, 0.05f, 0.05f}), {0, 0, 0}, 0.12f,
                                            {0, 0, 1}, 10));
    EXPECT_FALSE(engine::SphereCastDistance(Sphere({0, 0, 4}, 0.1f), {0, 0, 0}, 0.12f, {0, 0, 1}, 3.7f));
    EXPECT_FALSE(engine::SphereCastDistance(Sphere({0, 0, -4}, 0.1f), {0, 0, 0}, 0.12f, {0, 0, 1}, 10));
    EXPECT_EQ(*engine::SphereCastDistance(Sphere({0, 0, 0.2f}, 0.1f), {0, 0, 0}, 0.12f, {0, 0, 1}, 10), 0.0f);
    // Along a capsule's axis only the end cap can be met.
    EXPECT_NEAR(
        *engine::SphereCastDistance(Capsule({0, 0, 2}, {0, 0, 3}, 0.2f), {0, 0, 0}, 0.0f, {0, 0, 1}, 10),
        1.8f, 1e-5f);
}

} // namespace
