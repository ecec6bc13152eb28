/*
 * Draws one image over a whole 16 x 16 canvas through a real GL context and compares the pixels
 * read back, to check that a texture painted on demand looks the same as one that holds its
 * pixels. The fixture opens a headless window first and then the render target; a draw runs a UI
 * frame, clears the target, draws and reads it back. Where no context can be had, the test is
 * skipped.
 */
#include "engine/ui/CanvasRenderer.h"

#include "UiFixture.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/Image.h"
#include "platform/device/Window.h"

#include <epoxy/gl.h>
#include <memory>

namespace {

using namespace engine::ui;

constexpr int SIZE = 16;

// A picture with a different colour in each quarter, so that any change of place or channel shows.
engine::Image Quarters() {
    engine::Image image;
    image.width = image.height = 2;
    // Four texels of four bytes: red, green, blue, and white with alpha 128.
    image.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    return image;
}

class CanvasRendererTest : public UiFixture {
protected:
    CanvasRendererTest() : UiFixture({SIZE, SIZE}) {}

    void SetUp() override {
        platform::WindowSettings settings;
        settings.width = settings.height = SIZE;
        settings.headless = true;
        std::string error;
        _window = platform::Window::Open(settings, error);
        if (_window == nullptr) {
            GTEST_SKIP() << "no GL context: " << error;
        }
        _target = engine::RenderTarget::Create(SIZE, SIZE);
    }

    void TearDown() override {
        // GoogleTest calls TearDown after a skipped SetUp too, so this also runs with no window.
        // Otherwise the window is still open here, as it goes with the fixture.
        renderer.SceneClosing();
        _target.reset();
    }

    // Draws the canvas with one image stretched over all of it, showing the whole of `texture`.
    engine::Image Draw(const CanvasTexture& texture) {
        // The element is made on the first call; later calls just swap its sprite.
        if (image == nullptr) {
            RectTransform& rt = Element("picture", nullptr, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            rt.anchorMax = {1, 1};
            image = &rt.gameObject().AddComponent<Image>();
        }
        image->set_sprite(Sprite::Whole(texture));
        loop.RunFrame();
        _target->Bind();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.Draw();
        return _target->ReadPixels();
    }

    CanvasRenderer renderer;
    Image* image = nullptr;

private:
    std::unique_ptr<platform::Window> _window;
    std::shared_ptr<engine::RenderTarget> _target;
};

TEST_F(CanvasRendererTest, APicturePaintedWhenUploadedDrawsAsOneKeptAndIsPaintedOnlyToUploadAgain) {
    const CanvasTexture kept(Quarters());
    int paints = 0;
    const CanvasTexture painted(2, 2, [&] {
        ++paints;
        return Quarters();
    });
    EXPECT_TRUE(painted.pixels().empty()) << "it keeps no pixels of its own";

    const engine::Image expected = Draw(kept);
    const std::vector<std::uint8_t> clear(static_cast<size_t>(SIZE) * SIZE * 4, 0);
    // Without this check two blank frames would compare equal and the test would pass with nothing
    // drawn.
    ASSERT_NE(expected.rgba, clear) << "the kept picture is drawn";
    EXPECT_EQ(Draw(painted).rgba, expected.rgba);
    EXPECT_EQ(Draw(painted).rgba, expected.rgba);
    EXPECT_EQ(paints, 1) << "drawn again from what is uploaded";

    // Closing the scene drops the upload, so the next draw has to call the painter again and the
    // count goes from 1 to 2.
    renderer.SceneClosing();
    EXPECT_EQ(Draw(painted).rgba, expected.rgba);
    EXPECT_EQ(paints, 2) << "painted again for a new upload";
}

} // namespace
