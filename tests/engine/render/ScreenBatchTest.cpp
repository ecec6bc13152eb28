#include "engine/render/ScreenBatch.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "platform/device/Window.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::ScreenRun;
using engine::ScreenVertex;

constexpr int SIZE = 16;

void AddQuad(std::vector<ScreenVertex>& vertices, glm::vec2 min, glm::vec2 max, glm::u8vec4 colour) {
    const ScreenVertex a{min, {0.0f, 0.0f}, colour};
    const ScreenVertex b{{max.x, min.y}, {1.0f, 0.0f}, colour};
    const ScreenVertex c{max, {1.0f, 1.0f}, colour};
    const ScreenVertex d{{min.x, max.y}, {0.0f, 1.0f}, colour};
    vertices.insert(vertices.end(), {a, b, c, a, c, d});
}

// The pixel at (x, y) from the bottom left, as the batch places its vertices.
glm::ivec4 PixelAt(const engine::Image& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

void ExpectNear(glm::ivec4 actual, glm::ivec4 expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 2) << what << ", channel " << i;
    }
}

TEST(ScreenBatchTest, PlainAndTexturedRunsBlendOrOverwriteAsTold) {
    std::string error;
    platform::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.headless = true;
    auto window = platform::Window::Open(settings, error);
    if (window == nullptr) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    {
        engine::ScreenBatch batch;
        ASSERT_TRUE(batch.ok());
        engine::Image green;
        green.width = green.height = 1;
        green.rgba = {0, 255, 0, 255};
        const auto texture = engine::Texture::FromImage(green);
        const auto target = engine::RenderTarget::Create(SIZE, SIZE);

        std::vector<ScreenVertex> vertices;
        // An opaque plain layer over everything, written without blending over whatever was there.
        AddQuad(vertices, {0, 0}, {SIZE, SIZE}, {0, 0, 255, 255});
        // Half-transparent red over the left half, blended.
        AddQuad(vertices, {0, 0}, {SIZE / 2, SIZE}, {255, 0, 0, 128});
        // The green picture over the top right, tinted to half its brightness.
        AddQuad(vertices, {SIZE / 2, SIZE / 2}, {SIZE, SIZE}, {128, 128, 128, 255});
        const std::vector<ScreenRun> runs = {
            {.texture = 0,
             .blend = false,
             .scissorWidth = SIZE,
             .scissorHeight = SIZE,
             .first = 0,
             .count = 6},
            {.texture = 0, .scissorWidth = SIZE, .scissorHeight = SIZE, .first = 6, .count = 6},
            {.texture = texture->handle(),
             .scissorWidth = SIZE,
             .scissorHeight = SIZE,
             .first = 12,
             .count = 6},
        };
        target->Bind();
        batch.Begin(SIZE, SIZE);
        batch.Draw(vertices, runs);
        batch.End();
        const engine::Image pixels = target->ReadPixels();
        ExpectNear(PixelAt(pixels, 12, 3), {0, 0, 255, 255}, "opaque plain colour");
        ExpectNear(PixelAt(pixels, 3, 3), {128, 0, 127, 255}, "translucent plain colour blended over it");
        ExpectNear(PixelAt(pixels, 12, 12), {0, 128, 0, 255}, "texture times vertex colour");
    }
}

} // namespace
