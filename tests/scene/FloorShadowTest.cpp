/*
 * Checks that a FloorShadow on a child of an animal lies level on the floor under it, turns with
 * its heading, shrinks as it rises and vanishes without a floor. The scenes are bare, and a frame
 * must run before the shadow's transform follows a new pose.
 */
#include "scene/FloorShadow.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace scene {
namespace {

TEST(FloorShadowTest, LiesFlatOnTheSandBelowTheAnimalAndFadesAsItRises) {
    engine::Scene scene;
    engine::GameObject& floor = scene.CreateObject("floor");
    floor.transform().set_position({0.0f, -1.0f, 0.0f});
    engine::GameObject& animal = scene.CreateObject("animal");
    animal.transform().set_localScale(glm::vec3(2.0f));
    engine::GameObject& shadowObject = scene.CreateObject("Shadow", &animal.transform());
    auto& shadow = shadowObject.AddComponent<FloorShadow>(0.3f, 0.2f);
    shadow.floor = floor;
    engine::FrameLoop loop(scene, true);

    struct Case {
        glm::vec3 position;
        glm::vec3 heading;
        float size; // share of the full shadow
    };
    // The sand lies at y = -1. At 0.15 above it half the size is left, at 0.5 nothing, and 0.05
    // below it still counts as lying on it.
    const Case cases[] = {
        {{0.2f, -1.0f, 0.5f}, {1.0f, 0.0f, 0.0f}, 1.0f},   // on the sand, walking sideways
        {{-0.1f, -0.85f, 0.7f}, {0.0f, 0.6f, 0.8f}, 0.5f}, // half way up, climbing
        {{0.0f, -0.5f, 0.6f}, {0.0f, 0.0f, 1.0f}, 0.0f},   // well above the sand: none
        {{0.0f, -1.05f, 0.6f}, {0.0f, 0.0f, -1.0f}, 1.0f}, // dipped into the sand
    };
    for (const Case& c : cases) {
        animal.transform().set_position(c.position);
        animal.transform().set_forward(c.heading);
        loop.RunFrame();
        const engine::Transform& t = shadowObject.transform();
        EXPECT_NEAR(t.position().x, c.position.x, 1e-5f);
        EXPECT_NEAR(t.position().z, c.position.z, 1e-5f);
        EXPECT_NEAR(t.position().y, -1.0f, 0.01f) << "just above the sand";
        EXPECT_NEAR(t.up().y, 1.0f, 1e-4f) << "flat, whatever the animal's pitch";
        glm::vec3 level = c.heading;
        // Leaves the part of the heading along the floor: (0, 0.6, 0.8) becomes (0, 0, 1) once
        // normalized. A heading straight up would leave a zero vector, so the cases have none.
        level.y = 0.0f;
        EXPECT_GT(glm::dot(t.forward(), glm::normalize(level)), 0.999f) << "turned with the heading";
        // The animal's scale of 2 applies to the shadow as well: at half size it is 2 * 0.3 * 0.5
        // = 0.3 long and 0.2 wide.
        EXPECT_NEAR(t.lossyScale().z, 2.0f * 0.3f * c.size, 1e-4f);
        EXPECT_NEAR(t.lossyScale().x, 2.0f * 0.2f * c.size, 1e-4f);
    }
}

TEST(FloorShadowTest, CastsNothingWithoutSandBelow) {
    engine::Scene scene;
    engine::GameObject& animal = scene.CreateObject("animal");
    engine::GameObject& shadowObject = scene.CreateObject("Shadow", &animal.transform());
    shadowObject.AddComponent<FloorShadow>(0.3f, 0.2f);
    engine::FrameLoop loop(scene, true);
    loop.RunFrame();
    EXPECT_EQ(shadowObject.transform().lossyScale(), glm::vec3(0.0f));
}

} // namespace
} // namespace scene
