/*
 * Checks how the window size, a lowered render resolution and the safe area fit together. Screen
 * keeps these as static state: the window size is set first, a resolution then fixes the fraction
 * of it that is rendered, and pointer positions and safe area are scaled by that fraction. The
 * fixture resets the state after each test, so that no size leaks into the next.
 */
#include "engine/core/Screen.h"

#include <gtest/gtest.h>

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Screen::Reset(); }
};

TEST_F(ScreenTest, LoweredResolutionKeepsTheShorterSideAtMost750) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {1080, 2340, 750, 1625}, // 2340 * 750 / 1080 = 1625
        {2340, 1080, 1625, 750}, // landscape
        {720, 1280, 720, 1280},  // small screens are left as they are
        {750, 1334, 750, 1334},  // exactly at the limit
        {1440, 2560, 750, 1333}, // 1333.33 rounds down
        {1500, 2001, 750, 1000}, // 1000.5: a half rounds to even
        {1500, 2003, 750, 1002}, // 1001.5: a half rounds to even
    };
    for (const Case& c : cases) {
        // The shorter side becomes 750 and the longer one is scaled by the same factor; sizes
        // already within the limit are returned unchanged.
        glm::ivec2 size = engine::Screen::LoweredResolution(c.width, c.height, 750);
        EXPECT_EQ(size, glm::ivec2(c.expectedWidth, c.expectedHeight)) << c.width << "x" << c.height;
    }
}

TEST_F(ScreenTest, LoweredResolutionTurnsWithTheWindowAndScalesPointers) {
    engine::Screen::SetSize(1080, 2340);
    engine::Screen::SetResolution(750, 1625);
    EXPECT_EQ(engine::Screen::width(), 750);
    EXPECT_EQ(engine::Screen::height(), 1625);
    EXPECT_EQ(engine::Screen::windowWidth(), 1080);
    // The middle of the window maps to the middle of the render area: 540 * 750 / 1080 = 375.
    glm::vec2 centre = engine::Screen::WindowToRender({540.0f, 1170.0f});
    EXPECT_FLOAT_EQ(centre.x, 375.0f);
    EXPECT_FLOAT_EQ(centre.y, 812.5f);

    engine::Screen::SetSize(2340, 1080);
    // The resolution was set for portrait and is not set again; the sides follow the turned
    // window.
    EXPECT_EQ(engine::Screen::width(), 1625);
    EXPECT_EQ(engine::Screen::height(), 750);
    // A desktop window dragged to another size keeps the same fraction, so nothing is stretched.
    engine::Screen::SetSize(1080, 1920);
    EXPECT_EQ(engine::Screen::width(), 750);
    EXPECT_EQ(engine::Screen::height(), 1333); // 1920 * 1625 / 2340 = 1333.3

    engine::Screen::ResetResolution();
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
}

TEST_F(ScreenTest, SafeAreaLeavesOutTheMarginsInRenderPixels) {
    engine::Screen::SetSize(1080, 2340);
    EXPECT_FLOAT_EQ(engine::Screen::safeArea().height, 2340.0f);
    engine::Screen::SetSafeAreaMargins(0.0f, 0.0f, 108.0f, 54.0f);
    engine::PixelRect area = engine::Screen::safeArea();
    EXPECT_FLOAT_EQ(area.x, 0.0f);
    // y counts upwards from the bottom edge, so it starts at the fourth margin, while the third is
    // taken off the top.
    EXPECT_FLOAT_EQ(area.y, 54.0f);
    EXPECT_FLOAT_EQ(area.width, 1080.0f);
    EXPECT_FLOAT_EQ(area.height, 2340.0f - 108.0f - 54.0f);

    engine::Screen::SetResolution(750, 1625);
    area = engine::Screen::safeArea();
    // Margins are given in window pixels and scaled with the resolution: 54 becomes 37.5, and the
    // top edge lies at 1625 - 75 = 1550.
    EXPECT_NEAR(area.y, 54.0f * 750.0f / 1080.0f, 1e-3);
    EXPECT_NEAR(area.y + area.height, 1625.0f - 108.0f * 750.0f / 1080.0f, 1e-3);
}

} // namespace
