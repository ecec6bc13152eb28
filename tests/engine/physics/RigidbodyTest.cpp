/*
 * Checks how bodies move under gravity, velocity, forces, drag and direct moves, against values
 * worked out by hand. The first test runs the real frame loop; the others call Step, which
 * advances the world by 0.02 s at a time. The bodies have no colliders, so nothing else disturbs
 * their motion.
 */
#include "engine/core/FrameLoop.h"
#include "engine/physics/PhysicsSceneTest.h"

#include <numbers>

namespace {

using physics_test::PhysicsSceneTest;

class RigidbodyTest : public PhysicsSceneTest {
protected:
    // The default def gives a dynamic body with gravity, so tests that need undisturbed motion
    // switch gravity off.
    engine::Rigidbody& BodyAt(glm::vec3 position, const engine::RigidbodyDef& def = {}) {
        engine::GameObject& object = scene.CreateObject("body");
        object.transform().set_position(position);
        return object.AddComponent<engine::Rigidbody>(def);
    }
};

TEST_F(RigidbodyTest, FallsUnderGravityAsPredicted) {
    engine::Rigidbody& body = BodyAt({0, 1, 0});
    // Three frames of 1/30 s hold five steps of 0.02 s. Semi-implicit Euler: after n steps the velocity is
    // -g n dt and the drop is g dt^2 n (n + 1) / 2.
    engine::FrameLoop loop(scene, true);
    loop.RunFrames(3);
    constexpr float G = 9.81f;
    constexpr float DT = 0.02f;
    EXPECT_NEAR(body.velocity().y, -G * 5 * DT, 1e-5f);
    // 15 is 5 * 6 / 2, so the drop is 0.05886. Moving the body before updating its velocity would
    // give 10 instead, which this tolerance tells apart.
    EXPECT_NEAR(body.position().y, 1.0f - G * DT * DT * 15.0f, 1e-5f);
    EXPECT_EQ(body.position().x, 0.0f);
}

TEST_F(RigidbodyTest, VelocityForcesAndDrag) {
    engine::Rigidbody& drifting = BodyAt({0, 0, 0}, {.useGravity = false});
    drifting.set_velocity({1, 0, -2});
    engine::Rigidbody& pushed = BodyAt({0, 0, 0}, {.mass = 2.0f, .useGravity = false});
    engine::Rigidbody& damped = BodyAt({0, 0, 0}, {.drag = 5.0f, .useGravity = false});
    damped.set_velocity({1, 0, 0});
    pushed.AddForce({1, 0, 0});
    Step();
    EXPECT_NEAR(drifting.position().x, 0.02f, 1e-6f);
    EXPECT_NEAR(drifting.position().z, -0.04f, 1e-6f);
    // A force of 1 N on 2 kg for 0.02 s adds 0.01 m/s, once: forces last one step.
    EXPECT_NEAR(pushed.velocity().x, 0.01f, 1e-6f);
    Step();
    EXPECT_NEAR(pushed.velocity().x, 0.01f, 1e-6f);
    // The velocity is updated before the position, so the first step already moves the body: 2 *
    // 0.01 * 0.02 = 0.0004.
    EXPECT_NEAR(pushed.position().x, 0.0004f, 1e-7f);
    // Each step divides the velocity by 1 + 5 * 0.02 = 1.1, giving 0.8264 after two. Multiplying
    // by 1 - 0.1 would give 0.81.
    EXPECT_NEAR(damped.velocity().x, 1.0f / (1.1f * 1.1f), 1e-5f);
}

TEST_F(RigidbodyTest, SpinsByItsAngularVelocity) {
    // Angular drag is set to zero because any slowing would leave the body short of the half turn.
    engine::Rigidbody& body = BodyAt({0, 0, 0}, {.angularDrag = 0.0f, .useGravity = false});
    body.set_angularVelocity({0, std::numbers::pi_v<float>, 0});
    Step(50); // one second: half a turn about y
    glm::vec3 forward = body.transform().forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-4f);
    // Near half a turn, a small angle error e shifts x by about e but z only by e * e / 2, hence
    // the wider tolerance.
    EXPECT_NEAR(forward.x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, StartsFromWhereGameCodePutItsTransform) {
    engine::Rigidbody& body = BodyAt({0, 0, 0}, {.useGravity = false});
    body.set_velocity({1, 0, 0});
    Step();
    body.transform().set_position({5, 5, 5});
    Step();
    // The step starts from the written position and keeps the velocity: 5 + 1 * 0.02.
    EXPECT_NEAR(body.position().x, 5.02f, 1e-5f);
    EXPECT_EQ(body.position().y, 5.0f);
}

TEST_F(RigidbodyTest, KinematicBodyMovesOnlyWhenMoved) {
    engine::Rigidbody& body = BodyAt({1, 2, 3}, {.isKinematic = true});
    // A kinematic body stores this velocity without moving by it; the last check of this test
    // relies on it being kept.
    body.set_velocity({4, 0, 0});
    Step(3);
    EXPECT_EQ(body.position(), glm::vec3(1, 2, 3));
    body.MovePosition({0, 0, -10});
    EXPECT_EQ(body.position(), glm::vec3(1, 2, 3)) << "the move happens in the step";
    Step();
    EXPECT_EQ(body.position(), glm::vec3(0, 0, -10));
    glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
    body.MoveRotation(turned);
    Step();
    // The dot product of two unit quaternions is 1 when they are the same rotation.
    EXPECT_NEAR(glm::dot(body.rotation(), turned), 1.0f, 1e-6f);
    body.set_isKinematic(false);
    body.set_useGravity(false);
    Step();
    // MovePosition left x at 0, so one step at the stored 4 m/s gives 0.08.
    EXPECT_NEAR(body.position().x, 0.08f, 1e-6f) << "made dynamic, it moves by its kept velocity";
}

TEST_F(RigidbodyTest, ChildOfABodyMovesWithItAndWritesBackItsTransform) {
    engine::Rigidbody& body = BodyAt({0, 0, 0}, {.useGravity = false});
    engine::GameObject& child = scene.CreateObject("child", &body.transform());
    child.transform().set_localPosition({0, 1, 0});
    body.set_velocity({0, 0, 5});
    Step(2);
    // Two steps at 5 m/s carry the parent 0.2 along z, and the child keeps its local offset of 1
    // in y.
    EXPECT_NEAR(child.transform().position().z, 0.2f, 1e-6f);
    EXPECT_NEAR(child.transform().position().y, 1.0f, 1e-6f);
}

} // namespace
