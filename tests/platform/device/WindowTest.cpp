/*
 * Opens headless windows and checks that orientation requests, resizes and surface settings reach
 * the static Screen state and the GL framebuffer. A test sets a request on Screen, pumps one
 * frame, then reads the resulting size, orientation and safe area back from Screen. Because Screen
 * outlives a window, each window is destroyed and Screen reset before the next one opens. Where no
 * GL context can be made, the tests skip instead of failing.
 */
#include "platform/device/Window.h"

#include "engine/core/Input.h"
#include "engine/core/Screen.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace {

using engine::Screen;
using engine::ScreenOrientation;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = platform::Window::Open(
            {.width = 540, .height = 960, .headless = true, .cutout = {.top = 80, .bottom = 40}}, error);
        // Skipping in SetUp keeps the test body from running with a null window; TearDown still
        // runs, and resetting an empty pointer does nothing.
        if (window == nullptr) {
            GTEST_SKIP() << "no GL context: " << error;
        }
    }
    void TearDown() override {
        window.reset();
        Screen::Reset();
    }
    // Runs one frame's input handling in order: the input frame begins before events are pumped
    // into it. The orientation tests read Screen only after this call.
    void Pump() {
        engine::Input::BeginFrame();
        window->PumpEvents();
    }
    std::unique_ptr<platform::Window> window;
};

TEST_F(WindowTest, OrientationRequestsTurnTheWindow) {
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Screen::set_orientation(ScreenOrientation::LandscapeLeft);
    Pump();
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::height(), 540);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    // The notch at the device's top now lies on the left.
    EXPECT_FLOAT_EQ(Screen::safeArea().x, 80.0f);

    Screen::set_orientation(ScreenOrientation::LandscapeRight);
    Pump();
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_FLOAT_EQ(Screen::safeArea().x, 40.0f);

    // AutoRotation fits the present shape, so the window stays 960 wide instead of turning back.
    Screen::set_orientation(ScreenOrientation::AutoRotation);
    Pump();
    EXPECT_EQ(Screen::width(), 960);

    Screen::set_orientation(ScreenOrientation::Portrait);
    Pump();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // The safe area's y counts from the bottom edge: it starts above the 40 pixel bottom cutout,
    // not the 80 pixel top one. Both come off the height, 960 - 120 = 840.
    EXPECT_FLOAT_EQ(Screen::safeArea().y, 40.0f);
    EXPECT_FLOAT_EQ(Screen::safeArea().height, 960.0f - 120.0f);
}

TEST_F(WindowTest, ResizeUpdatesScreenAndNativeSize) {
    // No pump follows, so SetSize itself must update Screen. With no landscape side requested
    // before, a wide window reports LandscapeLeft.
    window->SetSize(960, 540);
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::currentResolution().width, 960);
    EXPECT_GT(Screen::currentResolution().refreshRate, 0);
}

GLint AttachmentType(GLenum attachment) {
    // A failed GL query leaves the variable untouched, so -1 shows up as a mismatch with either
    // expected type.
    GLint type = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    return type;
}

// A depth buffer on the surface is there for whoever draws into it; the app, which draws headless
// frames into a target of its own, leaves it out and saves 4 bytes a pixel.
TEST(WindowSurfaceTest, DepthAndStencilAreThereOnlyWhenAskedFor) {
    for (bool depth : {true, false}) {
        std::string error;
        platform::WindowSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.headless = true;
        settings.surfaceDepth = depth;
        auto window = platform::Window::Open(settings, error);
        if (window == nullptr) {
            GTEST_SKIP() << "no GL context: " << error;
        }
        // Framebuffer 0 is the window's own surface, so the queries below describe it and not some
        // offscreen target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLint expected = depth ? GL_FRAMEBUFFER_DEFAULT : GL_NONE;
        EXPECT_EQ(AttachmentType(GL_DEPTH), expected) << "depth asked: " << depth;
        EXPECT_EQ(AttachmentType(GL_STENCIL), expected) << "depth asked: " << depth;
        EXPECT_EQ(AttachmentType(GL_BACK), GL_FRAMEBUFFER_DEFAULT) << "depth asked: " << depth;
        window.reset();
        Screen::Reset();
    }
}

} // namespace
