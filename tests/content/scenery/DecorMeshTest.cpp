/*
 * Grows stones, driftwood and plants from fixed seeds and checks the shape of the resulting
 * meshes. Each test first measures the bounding box with ExtentOf and holds it against the
 * requested size, then walks the triangles or vertices for what a box can't show: which way faces
 * turn, or how far a plant sways at each height.
 */
#include "content/scenery/Driftwood.h"
#include "content/scenery/Plants.h"
#include "content/scenery/Stones.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

// Starts inside out, with min above max, so the first point sets both corners. An empty mesh keeps
// these values and fails the height checks of the tests.
struct Extent {
    glm::vec3 min{1e9f};
    glm::vec3 max{-1e9f};
};

Extent ExtentOf(const engine::MeshData& mesh) {
    Extent e;
    for (const glm::vec3& p : mesh.positions) {
        e.min = glm::min(e.min, p);
        e.max = glm::max(e.max, p);
    }
    return e;
}

TEST(StoneTest, RestsHalfSunkInTheSandAsWideAsAskedAndFacesOutward) {
    for (std::uint32_t seed : {1u, 7u, 40u}) {
        for (float size : {0.3f, 0.8f}) {
            const engine::MeshData stone = content::GrowStone(size, seed);
            ASSERT_EQ(stone.normals.size(), stone.positions.size());
            ASSERT_EQ(stone.colours.size(), stone.positions.size());
            const Extent e = ExtentOf(stone);
            EXPECT_LT(e.min.y, 0.0f) << "its underside is in the sand";
            // The height limits scale with the request: a stone of size 0.8 must top out between
            // 0.16 and 0.48.
            EXPECT_GT(e.max.y, 0.2f * size) << "it stands up out of it";
            EXPECT_LT(e.max.y, 0.6f * size) << "flatter than round";
            // The wider of the two horizontal spans counts, so a stone may be longer along either
            // axis.
            const float widest = std::max(e.max.x - e.min.x, e.max.z - e.min.z);
            EXPECT_GT(widest, 0.7f * size);
            EXPECT_LT(widest, 1.4f * size);
            // Every triangle faces away from the stone's middle, so none is culled from outside.
            const glm::vec3 middle = 0.5f * (e.min + e.max);
            for (size_t i = 0; i < stone.indices.size(); i += 3) {
                const glm::vec3 a = stone.positions[stone.indices[i]];
                const glm::vec3 b = stone.positions[stone.indices[i + 1]];
                const glm::vec3 c = stone.positions[stone.indices[i + 2]];
                // The cross product points out of the side where the corners run
                // counter-clockwise, and must lean the same way as the line from the middle to the
                // triangle's centre. Being strict, the test also rejects triangles without area.
                ASSERT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - middle), 0.0f)
                    << "seed " << seed << ", triangle " << i / 3;
            }
        }
    }
    // Guards against a seed that is accepted but has no effect on the shape.
    EXPECT_NE(content::GrowStone(0.5f, 1u).positions, content::GrowStone(0.5f, 2u).positions)
        << "each seed its own stone";
}

TEST(DriftwoodTest, LiesHalfSunkAsLongAsAskedLiftsItsTipAndFacesOutward) {
    for (std::uint32_t seed : {1u, 9u}) {
        for (float length : {0.8f, 1.6f}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", length " << length);
            const engine::MeshData wood = content::GrowDriftwood(length, seed);
            ASSERT_EQ(wood.normals.size(), wood.positions.size());
            ASSERT_EQ(wood.colours.size(), wood.positions.size());
            const Extent e = ExtentOf(wood);
            EXPECT_LT(e.min.y, 0.0f) << "its thick end is in the sand";
            EXPECT_GT(e.max.y, 0.25f * length) << "its tip and branch lift off the sand";
            // The length is measured along x: for 1.6 the span may lie between 1.2 and 2.0.
            EXPECT_NEAR(e.max.x - e.min.x, length, 0.25f * length);
            // Every triangle turns the way its corners' normals point: from outside none is culled and
            // the light falls on the side it is seen from.
            for (size_t i = 0; i < wood.indices.size(); i += 3) {
                const glm::vec3 a = wood.positions[wood.indices[i]];
                const glm::vec3 b = wood.positions[wood.indices[i + 1]];
                const glm::vec3 c = wood.positions[wood.indices[i + 2]];
                // A branching shape has no single middle that all its faces look away from, so the
                // stored normals give the direction here. Their sum is enough, as only the sign of
                // the dot product matters.
                const glm::vec3 normal = wood.normals[wood.indices[i]] + wood.normals[wood.indices[i + 1]] +
                                         wood.normals[wood.indices[i + 2]];
                ASSERT_GT(glm::dot(glm::cross(b - a, c - a), normal), 0.0f) << "triangle " << i / 3;
            }
        }
    }
}

TEST(PlantTest, GrowsFromTheRootToItsHeightSwayingMoreTowardTheTop) {
    struct Case {
        content::PlantKind kind;
        float height;
    };
    for (const Case& c : {Case{content::PlantKind::Ribbon, 1.2f}, Case{content::PlantKind::Sword, 0.5f}}) {
        const engine::MeshData plant = content::GrowPlant(c.kind, c.height, 3u);
        // The loop below reads extras by position index, so the two arrays must match in length.
        ASSERT_EQ(plant.extras.size(), plant.positions.size());
        const Extent e = ExtentOf(plant);
        EXPECT_NEAR(e.min.y, 0.0f, 1e-4f) << "rooted in the sand";
        // Leaves may end short of the requested height but not above it: for 1.2 the top lies
        // between 0.6 and 1.2.
        EXPECT_GT(e.max.y, 0.5f * c.height);
        EXPECT_LE(e.max.y, c.height + 1e-4f);
        for (size_t i = 0; i < plant.positions.size(); ++i) {
            // The sway weight is the square of the relative height: 0 at the root, 0.25 halfway up
            // and 1 at full height. It is measured against the requested height, not the tallest
            // leaf.
            EXPECT_NEAR(plant.extras[i].x, std::pow(plant.positions[i].y / c.height, 2.0f), 0.02f)
                << "the root holds still, the top sways most";
        }
    }
}

} // namespace
