/*
 * Checks positions, rotations and scales of scene objects, alone and under a parent. Values are
 * written through one side of the interface, local or world, and read back through the other, so
 * both conversions are covered. Results pass through trigonometry and are compared with a
 * tolerance.
 */
#include "engine/core/Transform.h"

#include "engine/core/Scene.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using engine::Scene;
using engine::Transform;

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 written;
        glm::vec3 read;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},   {{0, 450, 0}, {0, 90, 0}},       {{-30, 0, 0}, {330, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}}, {{0, 0, -0.5f}, {0, 0, 359.5f}}, {{0, 0, 0}, {0, 0, 0}},
    };
    Scene scene;
    Transform& t = scene.CreateObject("fish").transform();
    for (const Case& c : cases) {
        t.set_eulerAngles(c.written);
        glm::vec3 read = t.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Checked apart from the nearness below, which would let a tiny negative angle pass as
            // 0.
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
        ExpectNear(read, c.read, 2e-3f);
    }
}

TEST(Transform, RotationsFollowTheLeftHandedYUpConvention) {
    Scene scene;
    Transform& t = scene.CreateObject("fish").transform();
    t.set_eulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0}); // turning right about y points +z towards +x
    t.set_eulerAngles({90, 0, 0});
    ExpectNear(t.forward(), {0, -1, 0}); // pitching down
    t.set_eulerAngles({0, 0, 90});
    // A roll of 90 degrees about z turns +x to +y.
    ExpectNear(t.right(), {0, 1, 0});
}

TEST(Transform, ChildrenFollowTheirParent) {
    Scene scene;
    Transform& parent = scene.CreateObject("container").transform();
    Transform& child = scene.CreateObject("fish", &parent).transform();
    parent.set_position({1, 0, 0});
    parent.set_eulerAngles({0, 90, 0});
    parent.set_localScale({2, 2, 2});
    child.set_localPosition({0, 0, 1});
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its rotation turns that to (2, 0, 0), and
    // its position adds 1 to x.
    ExpectNear(child.position(), {3, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});

    child.set_position({1, 5, 0});
    // The world offset from the parent is (0, 5, 0). The turn about y leaves it alone and the
    // scale of 2 halves it.
    ExpectNear(child.localPosition(), {0, 2.5f, 0});
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    Scene scene;
    Transform& parent = scene.CreateObject("container").transform();
    parent.set_position({0, 1, 0});
    Transform& a = scene.CreateObject("a").transform();
    a.set_position({2, 0, 0});
    // By default the world position is kept, so the local one takes up the difference: 0 - 1 = -1
    // in y.
    a.SetParent(&parent);
    ExpectNear(a.position(), {2, 0, 0});
    ExpectNear(a.localPosition(), {2, -1, 0});

    Transform& b = scene.CreateObject("b").transform();
    b.set_position({2, 0, 0});
    // With false the local position (2, 0, 0) is kept instead, and the object moves up with its
    // new parent.
    b.SetParent(&parent, false);
    ExpectNear(b.position(), {2, 1, 0});
    EXPECT_EQ(parent.childCount(), 2);
    // Children are indexed in the order they were attached.
    EXPECT_EQ(&parent.GetChild(1), &b);
    EXPECT_TRUE(b.IsChildOf(parent));
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
    Scene scene;
    Transform& t = scene.CreateObject("fish").transform();
    t.set_position({1, 1, 1});
    t.LookAt({1, 1, 5});
    ExpectNear(t.forward(), {0, 0, 1});
    t.LookAt({4, 5, 1});
    // The offset to the target is (3, 4, 0) with length 5, which gives (0.6, 0.8, 0).
    ExpectNear(t.forward(), {0.6f, 0.8f, 0});
}

} // namespace
