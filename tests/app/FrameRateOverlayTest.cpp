/*
 * Checks the text and the place of the frame rate counter without a window. The fixture drives a
 * FrameLoop on virtual time and records made-up frame costs in the FrameStats the overlay reads,
 * so rate and cost can be set apart from each other. The results are read back from the UI tree by
 * element path.
 */
#include "app/FrameRateOverlay.h"

#include "app/UiTree.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace {

class FrameRateOverlayTest : public ::testing::Test {
protected:
    // The screen is shared by the whole process, so it is reset on both sides: a size or margin
    // set here must not reach another test.
    FrameRateOverlayTest() { engine::Screen::Reset(); }
    ~FrameRateOverlayTest() override { engine::Screen::Reset(); }

    // Runs `frames` frames of virtual time (30 a second), each recorded as costing `seconds`.
    void Run(int frames, double seconds) {
        for (int i = 0; i < frames; ++i) {
            loop.RunFrame();
            stats.Record(seconds);
        }
    }

    // The fallback text keeps a missing element apart from one that exists and is still empty.
    std::string Shown() const {
        for (const app::UiElement& element : app::CollectUi()) {
            if (element.path == "FrameRateCanvas/frameRate/Text") {
                return element.text;
            }
        }
        return "(not found)";
    }

    // The order matters: members are destroyed in reverse, so the loop goes before the scene it
    // runs, and the scene with its overlay before the stats.
    engine::FrameStats stats{engine::FrameStats::Keep::Recent};
    engine::Scene scene;
    engine::FrameLoop loop{scene, true};
};

TEST_F(FrameRateOverlayTest, ShowsTheFrameRateAndTheRecentFrameCostTwiceASecond) {
    app::FrameRateOverlay::AddTo(scene, stats);
    Run(1, 0.012);
    EXPECT_EQ(Shown(), "") << "nothing to show before the first refresh";
    Run(60, 0.012);
    EXPECT_EQ(Shown(), "30.0 fps  12.0 ms");
    // 45 frames are 1.5 s, long enough for the old 12 ms frames to drop out of the shown cost. The
    // rate stays at 30 because virtual time ignores the recorded cost.
    Run(45, 0.045);
    EXPECT_EQ(Shown(), "30.0 fps  45.0 ms") << "the cost follows the last frames";
}

TEST_F(FrameRateOverlayTest, StaysInsideTheSafeAreaOfATurnedScreen) {
    app::FrameRateOverlay::AddTo(scene, stats);
    for (auto [width, height, top, right] : {std::tuple{540, 960, 80.0f, 0.0f}, {960, 540, 0.0f, 80.0f}}) {
        engine::Screen::SetSize(width, height);
        engine::Screen::SetSafeAreaMargins(0.0f, right, top, 0.0f);
        // 16 frames are just over half a second, so the layout has followed the new size and one
        // refresh has passed.
        Run(16, 0.02);
        const std::vector<app::UiElement> elements = app::CollectUi();
        auto panel = std::find_if(elements.begin(), elements.end(), [](const app::UiElement& e) {
            return e.path == "FrameRateCanvas/frameRate";
        });
        ASSERT_NE(panel, elements.end());
        EXPECT_GE(panel->y, top) << width << "x" << height;
        // On the 960 wide screen with a right margin of 80, the panel has to end at 880 or before.
        EXPECT_LE(panel->x + panel->width, static_cast<float>(width) - right) << width << "x" << height;
        EXPECT_LT(panel->y, top + 40.0f) << "in the corner, not far from it";
        EXPECT_FALSE(panel->pressable) << "the counter takes no press from the game";
    }
}

TEST(FrameRateOverlayText, ReadsAsFramesPerSecondAndMilliseconds) {
    EXPECT_EQ(app::FrameRateOverlay::Describe(29.84, 0.01241), "29.8 fps  12.4 ms");
    EXPECT_EQ(app::FrameRateOverlay::Describe(0.0, 0.0), "0.0 fps  0.0 ms");
}

} // namespace
