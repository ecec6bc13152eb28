/*
 * Checks sphere casts, raycasts and sphere overlaps against a few boxes and spheres whose answers
 * can be worked out by hand. The tests place colliders and query at once, without a physics step,
 * so the queries must work from the current transforms. Results are mostly compared by object name
 * and in order.
 */
#include "engine/physics/PhysicsSceneTest.h"

namespace {

using physics_test::PhysicsSceneTest;

constexpr int MOSS_LAYER = 13;
// The mask has one bit per layer, so this one lets through layer 13 alone.
constexpr std::uint32_t MOSS_MASK = 1u << MOSS_LAYER;

class QueryTest : public PhysicsSceneTest {
protected:
    // The size is the full width: a patch reaches 0.1 to each side of its centre in x and y, and
    // its front face lies 0.01 before it.
    engine::GameObject& Patch(std::string name, glm::vec3 position, int layer = MOSS_LAYER) {
        engine::GameObject& patch = Object(std::move(name), position, layer);
        patch.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {0.2f, 0.2f, 0.02f}});
        return patch;
    }

    static std::vector<std::string> Names(const std::vector<engine::RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const engine::RaycastHit& hit : hits) {
            names.push_back(hit.collider->gameObject().name());
        }
        return names;
    }

    // The camera at z = -6.5 looks along +z; patches sit 4 in front of it.
    const glm::vec3 camera{0, 0, -6.5f};
};

TEST_F(QueryTest, SphereCastHitsOnlyTheMaskedLayers) {
    Patch("near", {0.15f, 0, -2.5f});
    Patch("far", {0, 0.05f, -1.5f});
    Patch("beside", {0.4f, 0, -2.5f}); // its edge at x = 0.3 is beyond the cast's reach of 0.12
    Patch("other layer", {0, 0, -2.5f}, 0);
    engine::GameObject& off = Patch("switched off", {0, 0, -2.4f});
    // This patch stands right in the path, so it would be among the hits if disabled colliders
    // were not left out.
    ColliderOf(off).set_enabled(false);
    std::vector<engine::RaycastHit> hits = world.SphereCastAll(camera, 0.12f, {0, 0, 1}, 10.0f, MOSS_MASK);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "far"}));
    // The near patch's front face (z = -2.51) starts at x = 0.05, beside the path: the sphere first meets
    // that edge, after 3.99 - sqrt(0.12^2 - 0.05^2) = 3.88091.
    EXPECT_NEAR(hits[0].distance, 3.88091f, 1e-4f);
    EXPECT_NEAR(hits[0].point.z, -2.51f, 1e-4f);
    EXPECT_NEAR(hits[0].point.x, 0.05f, 1e-4f);
    // 3.8 falls short of the first contact at 3.88091.
    EXPECT_TRUE(world.SphereCastAll(camera, 0.12f, {0, 0, 1}, 3.8f, MOSS_MASK).empty());
    // Without a mask the patch on layer 0 joins near and far. The disabled one stays out, and so
    // does the one beside the path.
    EXPECT_EQ(Names(world.SphereCastAll(camera, 0.12f, {0, 0, 1}, 10.0f)).size(), 3u);
}

TEST_F(QueryTest, CastsSeeObjectsWhereTheyStandNow) {
    engine::GameObject& patch = Patch("moved", {3, 0, -2.5f});
    EXPECT_TRUE(world.SphereCastAll(camera, 0.12f, {0, 0, 1}, 10.0f, MOSS_MASK).empty());
    // No step runs between the move and the next cast, so a position remembered from the first
    // cast would miss the patch.
    patch.transform().set_position({0, 0, -2.5f});
    EXPECT_EQ(world.SphereCastAll(camera, 0.12f, {0, 0, 1}, 10.0f, MOSS_MASK).size(), 1u);
}

TEST_F(QueryTest, RaycastFindsTheNearestItEnters) {
    // The ray starts inside this sphere and only leaves it, which must not count as a hit.
    engine::GameObject& around = Object("around", {0, 0, 0});
    around.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 1.0f});
    engine::GameObject& ball = Object("ball", {0, 0, 3});
    ball.AddComponent<engine::SphereCollider>(engine::SphereColliderDef{.radius = 0.5f});
    Patch("patch", {0, 0, 5});
    // The direction has length 2, yet the distance is in world units: the ball's surface is at 3 -
    // 0.5 = 2.5, where an unnormalized direction would give 1.25.
    std::optional<engine::RaycastHit> hit = world.Raycast({0, 0, 0}, {0, 0, 2}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "ball");
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 2.5f, 1e-5f);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 2.4f));
    EXPECT_FALSE(world.Raycast({0, 2, 0}, {0, 1, 0}, 10.0f));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10.0f)) << "no direction, no hit";
}

TEST_F(QueryTest, OverlapSphereListsTouchingColliders) {
    Patch("a", {0, 0, 0});
    Patch("b", {0.25f, 0, 0}); // its face at x = 0.15 is 0.15 from the centre
    Patch("c", {1, 0, 0});
    // The patch c starts at x = 0.9, far outside the radius.
    std::vector<engine::Collider*> found = world.OverlapSphere({0, 0, 0}, 0.16f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject().name(), "a");
    EXPECT_EQ(found[1]->gameObject().name(), "b");
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 0.16f, 1u << 3).size(), 0u);
}

} // namespace
