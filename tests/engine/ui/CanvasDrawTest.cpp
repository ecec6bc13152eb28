#include "UiFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasTexture.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MeshEffect.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine::ui;

namespace {

// Draws every triangle a second time, shifted right by `distance` canvas units.
class ShiftedCopy : public MeshEffect {
public:
    void ModifyMesh(std::vector<UIVertex>& triangles) override {
        seen = triangles.size();
        size_t count = triangles.size();
        for (size_t i = 0; i < count; ++i) {
            UIVertex copy = triangles[i];
            copy.position.x += distance;
            triangles.push_back(copy);
        }
    }
    size_t seen = 0;
    float distance = 5.0f;
};

// True when the atlas has any coverage between two texture coordinates.
bool Inked(const GlyphAtlas& atlas, glm::vec2 a, glm::vec2 b) {
    const std::span<const std::uint8_t> coverage = atlas.texture().coverage();
    const glm::vec2 size(GlyphAtlas::WIDTH, atlas.rows());
    glm::ivec2 from(glm::min(a, b) * size);
    glm::ivec2 to(glm::max(a, b) * size);
    for (int y = from.y; y < to.y; ++y) {
        for (int x = from.x; x < to.x; ++x) {
            if (coverage[static_cast<size_t>(y) * GlyphAtlas::WIDTH + x] != 0) {
                return true;
            }
        }
    }
    return false;
}

class CanvasDrawTest : public UiFixture {
protected:
    CanvasDrawTest() : UiFixture({540, 960}) {}

    Image& Panel(const std::string& name, RectTransform* parent, glm::vec2 position, glm::vec2 size) {
        return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)
            .gameObject()
            .AddComponent<Image>();
    }
    const DrawList& Build() {
        canvas->Build(list);
        return list;
    }
    // A raw image over the whole screen showing the lower half of a small white picture.
    RawImage& LowerHalfOfPicture() {
        auto& raw = Element("raw", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {540, 960})
                        .gameObject()
                        .AddComponent<RawImage>();
        raw.set_texture(&whitePicture);
        raw.set_uvRect({{0.0f, 0.0f}, {1.0f, 0.5f}});
        return raw;
    }
    DrawList list;
    CanvasTexture whitePicture{
        engine::Image{.width = 4, .height = 4, .rgba = std::vector<std::uint8_t>(64, 255)}};
};

TEST_F(CanvasDrawTest, PlainImagesDrawWithoutATextureAndTextsFromTheGlyphAtlas) {
    // 1080 units wide on 540 pixels: half a pixel per unit.
    Image& back = Panel("back", nullptr, {0, 0}, {200, 100});
    back.set_color({1, 0, 0, 1});
    auto& label = Element("label", &back.rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100})
                      .gameObject()
                      .AddComponent<Text>();
    label.set_text("OK");
    Build();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, nullptr);
    EXPECT_EQ(list.commands[0].externalTexture, 0u);
    EXPECT_EQ(list.commands[0].count, 6u);
    EXPECT_EQ(list.commands[1].texture, &GlyphAtlas::Shared().texture());
    EXPECT_GT(list.commands[1].count, 0u);
    EXPECT_EQ(list.commands[1].count % 3, 0u);
    // The background quad comes first, in pixels: 100 x 50 around the screen's centre.
    EXPECT_EQ(list.vertices[0].position, glm::vec2(220, 455));
    EXPECT_EQ(list.vertices[2].position, glm::vec2(320, 505));
    EXPECT_EQ(list.vertices[0].color, (Color32{255, 0, 0, 255}));
}

TEST_F(CanvasDrawTest, AnotherTextureOrAClipStartsANewDrawCall) {
    engine::Image pixels;
    pixels.width = pixels.height = 2;
    pixels.rgba.assign(16, 255);
    CanvasTexture picture(pixels);
    Panel("a", nullptr, {0, 0}, {100, 100});
    auto& raw = Element("raw", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100})
                    .gameObject()
                    .AddComponent<RawImage>();
    raw.set_texture(&picture);
    Image& viewport = Panel("viewport", nullptr, {0, 0}, {400, 200});
    viewport.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    Panel("row", &viewport.rectTransform(), {0, 150}, {300, 300}); // sticks out above the viewport
    Build();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].texture, &picture);
    // The row is clipped to the viewport's 200 x 100 pixels; the hidden mask graphic draws nothing.
    EXPECT_EQ(list.commands[2].clip, (Rect{{170, 430}, {370, 530}}));
    EXPECT_EQ(list.commands[2].count, 6u);
    EXPECT_EQ(list.commands[0].clip, (Rect{{0, 0}, {540, 960}}));
}

TEST_F(CanvasDrawTest, RowsScrolledFarOutOfTheirMaskAreLeftOut) {
    Image& viewport = Panel("viewport", nullptr, {0, 0}, {400, 200});
    viewport.gameObject().AddComponent<Mask>().showMaskGraphic = false;
    // Rows of 100 units below one another: the first in view, the second half out, the third just past
    // the edge (within half its height), the fourth far below.
    RectTransform& content =
        Element("content", &viewport.rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    for (float y : {0.0f, -120.0f, -180.0f, -400.0f}) {
        Panel("row", &content, {0, y}, {300, 100});
    }
    Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].count, 3u * 6u);
    // Scrolled up by 400, only the row that was far below shows.
    content.anchoredPosition.y = 400.0f;
    Build();
    EXPECT_EQ(list.commands[0].count, 6u);
}

TEST_F(CanvasDrawTest, FadeGroupsMultiplyDownAndAFadedOutPanelDrawsNothing) {
    Image& panel = Panel("panel", nullptr, {0, 0}, {100, 100});
    auto& outer = panel.gameObject().AddComponent<CanvasGroup>();
    Image& child = Panel("child", &panel.rectTransform(), {0, 0}, {50, 50});
    auto& inner = child.gameObject().AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    inner.alpha = 0.5f;
    Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].color.a, 128);
    EXPECT_EQ(list.vertices[6].color.a, 64);

    outer.alpha = 0.0f;
    EXPECT_TRUE(Build().vertices.empty());
    outer.alpha = 1.0f;
    panel.gameObject().SetActive(false);
    EXPECT_TRUE(Build().vertices.empty());
}

TEST_F(CanvasDrawTest, AGraphicFadedToNothingIsLeftOutButItsChildrenStillDraw) {
    struct Case {
        const char* what;
        float colourAlpha;
        float tintAlpha;
        float groupAlpha;
    };
    for (const Case& c : {Case{"its colour", 0.0f, 1.0f, 1.0f}, Case{"its tint", 1.0f, 0.0f, 1.0f},
                          Case{"colour and group below one step of 255", 0.05f, 1.0f, 0.01f}}) {
        SCOPED_TRACE(c.what);
        Image& panel = Panel("panel", nullptr, {0, 0}, {100, 100});
        panel.set_color({1, 1, 1, c.colourAlpha});
        panel.tint.a = c.tintAlpha;
        Image& child = Panel("child", &panel.rectTransform(), {0, 0}, {50, 50});
        child.set_color({0, 1, 0, 1});
        panel.gameObject().AddComponent<CanvasGroup>().alpha = c.groupAlpha;
        Build();
        ASSERT_EQ(list.vertices.size(), 6u);
        EXPECT_EQ(list.vertices[0].color.g, 255);
        EXPECT_GT(list.vertices[0].color.a, 0);
        panel.gameObject().SetActive(false);
    }
}

TEST_F(CanvasDrawTest, LaterSiblingsDrawOnTop) {
    Panel("first", nullptr, {0, 0}, {100, 100}).set_color({1, 0, 0, 1});
    Panel("second", nullptr, {0, 0}, {100, 100}).set_color({0, 0, 1, 1});
    Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(list.vertices[6].color, (Color32{0, 0, 255, 255}));
}

TEST_F(CanvasDrawTest, RawImageShowsThePartOfThePictureItNames) {
    RawImage& raw = LowerHalfOfPicture();
    const std::vector<UIVertex>& mesh = raw.Mesh();
    ASSERT_EQ(mesh.size(), 6u);
    // The picture's rows run from the top: its bottom edge is v = 1, its middle v = 0.5.
    EXPECT_EQ(mesh[0].uv, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(mesh[2].uv, glm::vec2(1.0f, 0.5f));
}

TEST_F(CanvasDrawTest, RawImageDrawsOnlyItsShownCellsOneQuadPerRun) {
    RawImage& raw = LowerHalfOfPicture();
    // Three columns, two rows from the bottom: the left and right cells below, the right two above.
    raw.set_shownCells(3, 2, {1, 0, 1, 0, 1, 1});
    const std::vector<UIVertex> cells = raw.Mesh();
    ASSERT_EQ(cells.size(), 3u * 6u);
    EXPECT_EQ(cells[0].position, glm::vec2(-270, -480)) << "bottom left cell";
    EXPECT_EQ(cells[2].position, glm::vec2(-90, 0));
    EXPECT_EQ(cells[0].uv, glm::vec2(0.0f, 1.0f));
    EXPECT_NEAR(cells[2].uv.x, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(cells[2].uv.y, 0.75f, 1e-6f) << "half of the lower half of the picture";
    EXPECT_EQ(cells[12].position, glm::vec2(-90, 0)) << "the top row's two cells are one quad";
    EXPECT_EQ(cells[14].position, glm::vec2(270, 480));
    EXPECT_EQ(cells[14].uv, glm::vec2(1.0f, 0.5f));

    raw.set_shownCells(3, 2, std::vector<std::uint8_t>(6, 0));
    EXPECT_TRUE(raw.Mesh().empty()) << "nothing to show draws nothing";
    raw.set_shownCells(3, 2, {1, 1}); // the wrong size for the grid
    EXPECT_EQ(raw.Mesh().size(), 6u) << "the whole picture rather than a wrong part of it";
    raw.set_shownCells(0, 0, {});
    EXPECT_EQ(raw.Mesh().size(), 6u);
}

TEST_F(CanvasDrawTest, SlicedImageKeepsItsCorners) {
    engine::Image pixels;
    pixels.width = pixels.height = 30;
    pixels.rgba.assign(30 * 30 * 4, 255);
    CanvasTexture skin(pixels);
    Image& button = Panel("button", nullptr, {0, 0}, {296, 157});
    button.set_sprite(Sprite::Whole(skin, glm::vec4(10)));
    button.set_type(Image::Type::Sliced);
    button.set_borderScale(2.0f); // 20 canvas units per side
    const std::vector<UIVertex>& mesh = button.Mesh();
    ASSERT_EQ(mesh.size(), 9u * 6u);
    // The bottom-left corner: 20 x 20 units showing the first 10 x 10 sprite pixels (the bottom rows).
    EXPECT_EQ(mesh[0].position, glm::vec2(-148, -78.5f));
    EXPECT_EQ(mesh[2].position, glm::vec2(-128, -58.5f));
    EXPECT_EQ(mesh[0].uv, glm::vec2(0, 1));
    EXPECT_NEAR(mesh[2].uv.x, 1.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(mesh[2].uv.y, 2.0f / 3.0f, 1e-6f);
    // Too small for its borders: they shrink to fit, and no middle is left.
    button.rectTransform().sizeDelta = {20, 20};
    EXPECT_EQ(button.Mesh().size(), 4u * 6u);
}

TEST_F(CanvasDrawTest, MeshEffectsChangeTheVertexStream) {
    Image& image = Panel("image", nullptr, {0, 0}, {100, 100});
    auto& effect = image.gameObject().AddComponent<ShiftedCopy>();
    Build();
    EXPECT_EQ(effect.seen, 6u);
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(list.vertices[6].position.x - list.vertices[0].position.x, 2.5f); // 5 units, in pixels
    effect.set_enabled(false);
    EXPECT_EQ(Build().vertices.size(), 6u);
}

TEST_F(CanvasDrawTest, TextRebuildsOnlyWhenSomethingChanges) {
    auto& text = Element("t", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100})
                     .gameObject()
                     .AddComponent<Text>();
    text.set_text("Shop");
    const std::vector<UIVertex>* mesh = &text.Mesh(0.5f);
    size_t glyphQuads = mesh->size() / 6;
    EXPECT_EQ(glyphQuads, 4u);
    std::vector<UIVertex> before = *mesh;
    text.Mesh(0.5f);
    EXPECT_EQ(text.Mesh(0.5f).front().position, before.front().position);
    text.set_text("Shop!");
    EXPECT_EQ(text.Mesh(0.5f).size() / 6, 5u);
    // Colour from a tag wins over the text's own colour, keeping its opacity.
    text.set_color({1, 1, 1, 0.5f});
    text.set_text("<color=#707070>a</color>b");
    const std::vector<UIVertex>& coloured = text.Mesh(0.5f);
    ASSERT_EQ(coloured.size(), 12u);
    EXPECT_EQ(coloured[0].color, (Color32{0x70, 0x70, 0x70, 128}));
    EXPECT_EQ(coloured[6].color, (Color32{255, 255, 255, 128}));
}

TEST(GlyphAtlasTest, AFullAtlasFirstGrowsToFullHeightThenStartsOverAndKeepsItsWhiteSpot) {
    GlyphAtlas atlas;
    EXPECT_EQ(atlas.rows(), GlyphAtlas::FIRST_HEIGHT);
    // Three quarters across and of the first height: two never fit side by side, nor one above the other
    // until the atlas has grown.
    const int wide = GlyphAtlas::WIDTH * 3 / 4;
    const int high = GlyphAtlas::FIRST_HEIGHT * 3 / 4;
    std::vector<std::uint8_t> ink(static_cast<size_t>(wide) * high, 200);
    struct Step {
        const char* what;
        bool startsOver;
    };
    // At full height two fit one above the other, and the third starts over again.
    const Step steps[] = {{"the first fits", false},
                          {"the second grows the atlas", true},
                          {"at full height one more fits below", false},
                          {"then it starts over", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::uint64_t generation = atlas.generation();
        auto slot = atlas.Add(wide, high, ink.data(), wide);
        ASSERT_TRUE(slot.has_value());
        EXPECT_EQ(atlas.generation() != generation, step.startsOver);
        EXPECT_TRUE(Inked(atlas, slot->uvMin, slot->uvMax)) << "its place is where its ink went";
        EXPECT_TRUE(Inked(atlas, atlas.whiteUv(),
                          atlas.whiteUv() + 1.0f / glm::vec2(GlyphAtlas::WIDTH, atlas.rows())));
    }
    EXPECT_EQ(atlas.rows(), GlyphAtlas::FULL_HEIGHT);
    EXPECT_FALSE(atlas.Add(GlyphAtlas::WIDTH + 1, 1, ink.data(), 1).has_value());
    EXPECT_FALSE(atlas.Add(1, GlyphAtlas::FULL_HEIGHT + 1, ink.data(), 1).has_value());
    atlas.Reset();
    // Glyphs are white, so the atlas keeps one byte of coverage a texel and no colours.
    EXPECT_TRUE(atlas.texture().isCoverage());
    EXPECT_EQ(atlas.texture().coverage().size(),
              static_cast<size_t>(GlyphAtlas::WIDTH) * GlyphAtlas::FULL_HEIGHT);
    EXPECT_TRUE(atlas.texture().pixels().rgba.empty());
}

TEST_F(CanvasDrawTest, TextsPlaceTheirGlyphsAgainWhenTheAtlasStartsOver) {
    auto& text = Element("t", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2000, 200})
                     .gameObject()
                     .AddComponent<Text>();
    text.set_text("魚が泳ぐ Fish swim");
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    std::vector<UIVertex> before = text.Mesh(1.0f);
    atlas.Reset(); // as when another text fills it
    const std::vector<UIVertex>& after = text.Mesh(1.0f);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].position, before[0].position);
    for (size_t quad = 0; quad < after.size(); quad += 6) {
        EXPECT_TRUE(Inked(atlas, after[quad].uv, after[quad + 2].uv)) << "glyph " << quad / 6;
    }
}

} // namespace
