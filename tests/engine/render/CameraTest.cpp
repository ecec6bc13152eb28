/*
 * Checks the conversions between screen pixels, world points and rays for a camera whose view can
 * be worked out by hand. The fixture sets the screen size, places the camera and derives half the
 * view's extent at depth 7.25, which the tests scale to other depths. Two tests also compare the
 * conversions with each other and with the matrices. The screen size is state outside the scene,
 * so it is reset after each test.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The tank's main camera: at (0, 0, -6.5) looking along +z, 20 degrees high, on a 540 x 960 screen.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::SetSize(540, 960);
        auto& object = scene.CreateObject("Main Camera");
        object.transform().set_position({0.0f, 0.0f, -6.5f});
        camera = &object.AddComponent<engine::Camera>();
        camera->set_fieldOfView(20.0f);
    }
    void TearDown() override { engine::Screen::Reset(); }

    engine::Scene scene;
    engine::Camera* camera = nullptr;
    // tan(10 degrees) * 7.25: half the height of the view at the middle of the tank.
    const float halfHeight = 7.25f * 0.17632698f;
    // The aspect 540 / 960 = 0.5625 turns about 1.278 into 0.719. This reads halfHeight, which
    // must stay declared above it.
    const float halfWidth = halfHeight * 540.0f / 960.0f;
};

TEST_F(CameraTest, ScreenPointsBecomeWorldPointsAtADepth) {
    EXPECT_FLOAT_EQ(camera->aspect(), 0.5625f);
    // A tap in the middle at depth 7.25 lands in the middle of the tank.
    ExpectNear(camera->ScreenToWorldPoint({270.0f, 480.0f, 7.25f}), {0.0f, 0.0f, 0.75f});
    ExpectNear(camera->ScreenToWorldPoint({540.0f, 960.0f, 7.25f}), {halfWidth, halfHeight, 0.75f});
    ExpectNear(camera->ScreenToWorldPoint({0.0f, 0.0f, 7.25f}), {-halfWidth, -halfHeight, 0.75f});
    // Pixel 405 lies halfway from the centre 270 to the edge 540, hence the factor 0.5, and at
    // depth 4 the view is 4 / 7.25 as wide: x is about 0.198.
    ExpectNear(camera->ScreenToWorldPoint({405.0f, 480.0f, 4.0f}),
               {halfWidth * 4.0f / 7.25f * 0.5f, 0.0f, -2.5f});
}

TEST_F(CameraTest, WorldPointsBecomeScreenPointsWithTheirDepth) {
    ExpectNear(camera->WorldToScreenPoint({0.0f, 0.0f, 0.75f}), {270.0f, 480.0f, 7.25f}, 1e-3f);
    ExpectNear(camera->WorldToScreenPoint({halfWidth, halfHeight, 0.75f}), {540.0f, 960.0f, 7.25f}, 1e-2f);
    glm::vec3 there = camera->ScreenToWorldPoint({123.0f, 456.0f, 3.0f});
    ExpectNear(camera->WorldToScreenPoint(there), {123.0f, 456.0f, 3.0f}, 1e-2f);
    // z = -10 is 3.5 behind the camera, so the depth must come out negative.
    EXPECT_LT(camera->WorldToScreenPoint({0.0f, 0.0f, -10.0f}).z, 0.0f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlane) {
    engine::Ray centre = camera->ScreenPointToRay({270.0f, 480.0f});
    // Nothing here sets the near distance, so 0.3 is the camera's default.
    ExpectNear(centre.origin, {0.0f, 0.0f, -6.5f + 0.3f});
    ExpectNear(centre.direction, {0.0f, 0.0f, 1.0f});
    engine::Ray corner = camera->ScreenPointToRay({540.0f, 960.0f});
    glm::vec3 expected = glm::normalize(glm::vec3(halfWidth, halfHeight, 7.25f));
    ExpectNear(corner.direction, expected);
}

TEST_F(CameraTest, ATurnedCameraLooksAlongItsForwardAxis) {
    // +90 degrees about y turns forward (+z) to +x and right (+x) to -z.
    camera->transform().set_eulerAngles({0.0f, 90.0f, 0.0f});
    ExpectNear(camera->ScreenToWorldPoint({270.0f, 480.0f, 2.0f}), {2.0f, 0.0f, -6.5f});
    float half = 2.0f * 0.17632698f * 0.5625f;
    // Pixel x 540 is the right edge, so the point moves by half, about 0.198, along the turned
    // right axis, -z.
    ExpectNear(camera->ScreenToWorldPoint({540.0f, 480.0f, 2.0f}), {2.0f, 0.0f, -6.5f - half});
}

TEST_F(CameraTest, ProjectionAgreesWithTheConversions) {
    glm::vec3 world{0.3f, -0.4f, 1.5f};
    glm::vec4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 540.0f, screen.x, 1e-2);
    EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * 960.0f, screen.y, 1e-2);
    // A perspective projection leaves the view depth in clip.w, the same distance
    // WorldToScreenPoint gives as z.
    EXPECT_NEAR(clip.w, screen.z, 1e-4);
}

TEST_F(CameraTest, MainIsTheFirstEnabledScreenCamera) {
    EXPECT_EQ(engine::Camera::main(), camera);
    camera->set_enabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

} // namespace
