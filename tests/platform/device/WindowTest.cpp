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
        if (window == nullptr) {
            GTEST_SKIP() << "no GL context: " << error;
        }
    }
    void TearDown() override {
        window.reset();
        Screen::Reset();
    }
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

    Screen::set_orientation(ScreenOrientation::AutoRotation);
    Pump();
    EXPECT_EQ(Screen::width(), 960);

    Screen::set_orientation(ScreenOrientation::Portrait);
    Pump();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_FLOAT_EQ(Screen::safeArea().y, 40.0f);
    EXPECT_FLOAT_EQ(Screen::safeArea().height, 960.0f - 120.0f);
}

TEST_F(WindowTest, ResizeUpdatesScreenAndNativeSize) {
    window->SetSize(960, 540);
    EXPECT_EQ(Screen::width(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::currentResolution().width, 960);
    EXPECT_GT(Screen::currentResolution().refreshRate, 0);
}

// Headless frames are drawn into a target of their own; a depth and stencil buffer on the window's
// surface would hold four bytes a pixel that nothing ever reads.
TEST_F(WindowTest, HeadlessSurfaceHasNoDepthOrStencil) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLenum attachment : {GL_DEPTH, GL_STENCIL}) {
        GLint type = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(type, GL_NONE) << "attachment " << attachment;
    }
    GLint colour = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &colour);
    EXPECT_NE(colour, GL_NONE);
}

} // namespace
