/*
 * Steps tweens frame by frame through a FrameLoop and checks the values they write, when their
 * callbacks fire and whether they stay active. The fixture's alpha is the shared state: fades read
 * and write it through lambdas, and callbacks leave marks in started and completed. A frame lasts
 * 1/30 s, so the expected fractions count frames, with 0.3 s being nine. The easing curves are
 * checked directly, without a loop.
 */
#include "engine/tween/Tween.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

using engine::Ease;
using engine::FrameLoop;
using engine::Scene;
using engine::Time;
using engine::Tweens;

namespace {

class TweenTest : public testing::Test {
protected:
    Scene scene;
    // Declared after scene because members are built in order and the loop takes the scene.
    FrameLoop loop{scene, true};
    float alpha = 0.0f;
    // -1 means the callback has not run; tests store either a frame number or a mark of their own
    // here.
    long long started = -1;
    long long completed = -1;

    engine::TweenHandle Fade(float end, float duration) {
        return Tweens::Float([this] { return alpha; }, [this](float a) { alpha = a; }, end, duration);
    }

    // The fades' lambdas capture the fixture, so they are killed before it is destroyed.
    void TearDown() override { Tweens::KillAll(); }
};

TEST_F(TweenTest, AFadeStartsAfterItsDelayAndCompletesAfterItsDuration) {
    std::vector<float> values;
    Fade(1.0f, 0.3f)
        .SetDelay(0.1f)
        .SetEase(Ease::Linear)
        .OnStart([this] { started = Time::frameCount(); })
        .OnUpdate([&] { values.push_back(alpha); })
        .OnComplete([this] { completed = Time::frameCount(); });
    loop.RunFrames(20);
    EXPECT_EQ(started, 3) << "the delay of 0.1 s ends in frame 3 (1/30 s per frame)";
    EXPECT_EQ(completed, 12) << "0.1 s + 0.3 s = frame 12";
    EXPECT_EQ(alpha, 1.0f) << "ends exactly at the end value";
    // Updates run in frames 3 to 12 inclusive. The first still sees 0, so values[i] is i / 9.
    ASSERT_EQ(values.size(), 10u);
    EXPECT_NEAR(values[1], 1.0f / 9.0f, 1e-4f);
    EXPECT_NEAR(values[4], 4.0f / 9.0f, 1e-4f);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    engine::TweenHandle fade = Fade(1.0f, 0.3f).SetEase(Ease::Linear).OnComplete([this] { completed = 1; });
    loop.RunFrames(3);
    EXPECT_TRUE(fade.IsActive());
    fade.Kill();
    float stopped = alpha;
    loop.RunFrames(10);
    EXPECT_EQ(alpha, stopped);
    EXPECT_EQ(completed, -1);
    EXPECT_FALSE(fade.IsActive());
    fade.Kill(); // harmless on a finished tween

    engine::TweenHandle again = Fade(0.0f, 0.3f).OnComplete([this] { completed = 2; });
    // No frame runs in between: the end value and the completion callback must both arrive within
    // Kill itself.
    again.Kill(true);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, ALinkedTweenDiesWithItsObject) {
    engine::GameObject& panel = scene.CreateObject("panel");
    engine::TweenHandle grow = Tweens::Scale(panel.transform(), glm::vec3(2.0f), 0.25f);
    loop.RunFrame();
    scene.Destroy(panel);
    loop.RunFrames(10);
    EXPECT_FALSE(grow.IsActive());
}

TEST_F(TweenTest, StartingAfterKillingTheRunningTweenOfAPanel) {
    // The panel rule: stop the running tween, then start the new one from where the value is.
    engine::TweenHandle show = Fade(1.0f, 0.25f).SetEase(Ease::Linear);
    loop.RunFrames(3);
    // Without this both fades would write alpha in the same frames. At this point it is about 0.1
    // / 0.25 = 0.4.
    show.Kill();
    float from = alpha;
    engine::TweenHandle hide = Fade(0.0f, 0.2f).SetEase(Ease::Linear);
    loop.RunFrame();
    EXPECT_LT(alpha, from);
    loop.RunFrames(6);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(hide.IsActive());
}

TEST_F(TweenTest, ARealTimeTweenCountsTheTimeGameTimeSkips) {
    float real = 0.0f;
    Fade(1.0f, 0.3f).SetEase(Ease::Linear);
    Tweens::Float([&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.3f)
        .SetEase(Ease::Linear)
        .SetRealTime();
    loop.RunFrames(3);
    EXPECT_NEAR(alpha, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(real, 1.0f / 3.0f, 1e-5f) << "the same pace while both clocks run";
    loop.SetPaused(true);
    loop.RunFrames(3);
    loop.SetPaused(false);
    loop.RunFrame();
    EXPECT_NEAR(alpha, 4.0f / 9.0f, 1e-5f) << "game time stood still for the pause";
    EXPECT_NEAR(real, 7.0f / 9.0f, 1e-5f) << "0.1 s of pause and one frame more";
    // Real time reaches 9/9 here, while game time is only at 6/9.
    loop.RunFrames(2);
    EXPECT_EQ(real, 1.0f);
    EXPECT_LT(alpha, 1.0f);
}

TEST(Ease, CurvesStartAtZeroEndAtOneAndShapeTheMiddle) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // The Out curves mirror the In ones: InCubic gives 0.5 cubed = 0.125, OutCubic 1 - 0.125 =
    // 0.875.
    const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
                          {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f},
                          {Ease::InOutCubic, 0.5f}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.atHalf, 1e-6f);
        EXPECT_EQ(engine::Evaluate(c.ease, 2.0f), 1.0f) << "clamped";
    }
}

} // namespace
