/*
 * Steps a sun shaft and a distortion effect a known number of frames and compares them with values
 * in which the frame count, not elapsed time, drives the movement.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "game/anim/DistortionMove.h"
#include "game/anim/SunShaft.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class SceneryEffectsTest : public testing::Test {
protected:
    engine::Scene scene;
    engine::FrameLoop loop{scene, true};
};

TEST_F(SceneryEffectsTest, ASunShaftStartsAt260DegreesAndSwaysAboutItsStart) {
    engine::GameObject& shaft = scene.CreateObject("SunShaft");
    shaft.transform().set_position({0.3f, 0.5f, 1.2f});
    auto& sway = shaft.AddComponent<game::SunShaft>();
    loop.RunFrame();
    // 260 degrees are 4.537856 radians, and sin(4.537856) * 0.005 = -0.004924: the first frame
    // uses the start angle before any step is added.
    EXPECT_NEAR(sway.offset.x, -0.004924f, 1e-6f);
    EXPECT_NEAR(shaft.transform().position().x, 0.3f - 0.004924f, 1e-6f);
    EXPECT_FLOAT_EQ(shaft.transform().position().y, 0.5f);
    // Both start outside the sway of 0.005, so the first dx replaces them. At 0.035 radians a
    // frame, 400 frames cover 14 radians, more than two full cycles, so both extremes are reached.
    float lowest = 1.0f;
    float highest = -1.0f;
    for (int frame = 1; frame < 400; ++frame) {
        loop.RunFrame();
        const float dx = shaft.transform().position().x - 0.3f;
        lowest = std::min(lowest, dx);
        highest = std::max(highest, dx);
        EXPECT_NEAR(dx, std::sin(4.537856f + 0.035f * static_cast<float>(frame)) * 0.005f, 1e-5f);
    }
    EXPECT_NEAR(lowest, -0.005f, 1e-5f);
    EXPECT_NEAR(highest, 0.005f, 1e-5f);
}

TEST_F(SceneryEffectsTest, TheDistortionScrollsTheNormalMapOneWay) {
    auto material = engine::Material::Create({.shader = engine::ShaderKind::Unlit});
    // A picture offset other than zero shows up a write to the wrong texture.
    material->SetTextureOffset("_MainTex", {0.25f, 0.5f});
    auto& move = scene.CreateObject("Distortion").AddComponent<game::DistortionMove>();
    move.mat = material;
    loop.RunFrames(4);
    // A frame takes off 0.0005, so four frames give -0.002.
    EXPECT_FLOAT_EQ(move.offset, -0.002f);
    EXPECT_FLOAT_EQ(material->GetTextureOffset("_BumpMap").x, 0.0f);
    EXPECT_FLOAT_EQ(material->GetTextureOffset("_BumpMap").y, -0.002f);
    EXPECT_EQ(material->GetTextureOffset("_MainTex"), glm::vec2(0.25f, 0.5f)) << "the picture stays";
}

TEST_F(SceneryEffectsTest, ADistortionWithoutMaterialOnlyCounts) {
    auto& move = scene.CreateObject("Distortion").AddComponent<game::DistortionMove>();
    loop.RunFrames(2);
    EXPECT_FLOAT_EQ(move.offset, -0.001f);
}

} // namespace
