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

std::unique_ptr<platform::Window> OpenWindow(std::string& error) {
    platform::WindowSettings settings;
    settings.width = 64;
    settings.height = 64;
    settings.headless = true;
    return platform::Window::Open(settings, error);
}

// Draws `texture` over the whole of a SIZE x SIZE target cleared to dark red, tinted by `tint`.
engine::Image DrawPicture(unsigned int texture, glm::u8vec4 tint) {
    const auto target = engine::RenderTarget::Create(SIZE, SIZE);
    engine::ScreenBatch batch;
    EXPECT_TRUE(batch.ok());
    std::vector<ScreenVertex> vertices;
    AddQuad(vertices, {0, 0}, {SIZE, SIZE}, {128, 0, 0, 255});
    AddQuad(vertices, {0, 0}, {SIZE, SIZE}, tint);
    const std::vector<ScreenRun> runs = {
        {.texture = 0, .scissorWidth = SIZE, .scissorHeight = SIZE, .first = 0, .count = 6},
        {.texture = texture, .scissorWidth = SIZE, .scissorHeight = SIZE, .first = 6, .count = 6},
    };
    target->Bind();
    batch.Begin(SIZE, SIZE);
    batch.Draw(vertices, runs);
    batch.End();
    return target->ReadPixels();
}

TEST(ScreenBatchTest, PlainRunsDrawTheirColourAndTexturedRunsTheirPicture) {
    std::string error;
    auto window = OpenWindow(error);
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
        // An opaque plain layer over everything.
        AddQuad(vertices, {0, 0}, {SIZE, SIZE}, {0, 0, 255, 255});
        // Half-transparent red over the left half, blended.
        AddQuad(vertices, {0, 0}, {SIZE / 2, SIZE}, {255, 0, 0, 128});
        // The green picture over the top right, tinted to half its brightness.
        AddQuad(vertices, {SIZE / 2, SIZE / 2}, {SIZE, SIZE}, {128, 128, 128, 255});
        const std::vector<ScreenRun> runs = {
            {.texture = 0, .scissorWidth = SIZE, .scissorHeight = SIZE, .first = 0, .count = 6},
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

// Glyphs are kept as one byte of coverage a texel; drawn, they must give exactly the pixels of the
// white RGBA picture with that alpha that they replace, smoothly sampled between texels as well.
TEST(ScreenBatchTest, ACoverageTextureDrawsAsTheWhitePictureWithItsCoverageAsAlpha) {
    std::string error;
    auto window = OpenWindow(error);
    if (window == nullptr) {
        GTEST_SKIP() << "no GL context: " << error;
    }
    constexpr int SIDE = 4;
    std::vector<std::uint8_t> coverage(SIDE * SIDE);
    engine::Image white{
        .width = SIDE, .height = SIDE, .rgba = std::vector<std::uint8_t>(SIDE * SIDE * 4, 255)};
    for (size_t i = 0; i < coverage.size(); ++i) {
        coverage[i] = static_cast<std::uint8_t>(i * 17);
        white.rgba[i * 4 + 3] = coverage[i];
    }
    const auto rgba = engine::Texture::FromImage(white);
    const auto single = engine::Texture::FromCoverage(SIDE, SIDE, coverage);
    EXPECT_TRUE(single->isCoverage());
    EXPECT_EQ(single->ReadPixels().rgba, white.rgba);

    for (const glm::u8vec4 tint : {glm::u8vec4(255), glm::u8vec4(40, 200, 90, 180)}) {
        const engine::Image expected = DrawPicture(rgba->handle(), tint);
        const engine::Image drawn = DrawPicture(single->handle(), tint);
        EXPECT_EQ(drawn.rgba, expected.rgba) << "tint " << int(tint.r) << "," << int(tint.a);
        // The picture really shows: its transparent corner leaves the red, its opaque one covers it.
        EXPECT_NE(PixelAt(drawn, 0, SIZE - 1), PixelAt(drawn, SIZE - 1, 0));
    }

    // An upload replaces every texel; the wrong number of bytes, or colours, change nothing.
    std::vector<std::uint8_t> full(SIDE * SIDE, 255);
    single->SetCoverage(full);
    EXPECT_EQ(single->ReadPixels().rgba, std::vector<std::uint8_t>(SIDE * SIDE * 4, 255));
    single->SetCoverage(std::vector<std::uint8_t>(3, 0));
    single->SetImage(white);
    EXPECT_EQ(single->ReadPixels().rgba, std::vector<std::uint8_t>(SIDE * SIDE * 4, 255));
    const auto refused = engine::Texture::FromCoverage(SIDE, SIDE, std::vector<std::uint8_t>(5, 255));
    EXPECT_EQ(refused->ReadPixels().rgba[3], 0) << "a short span gives a transparent texture";
}

} // namespace
