/*
 * Packs glyph coverage bitmaps into one texture in rows called shelves, left to right, each as
 * tall as its tallest entry. Add places a bitmap at the shelf cursor, opens a new shelf when the
 * row is full, and starts over through Reset when the rows run out. Reset wipes every earlier slot
 * and raises the generation, so a slot is good only while the generation it was made under still
 * stands.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine::ui {
namespace {

constexpr int WHITE_SIZE = 4;
constexpr int PADDING = 1; // empty pixels around each glyph so smooth sampling never bleeds

} // namespace

// Glyphs are white; a coverage picture keeps only their alpha.
GlyphAtlas::GlyphAtlas() : _texture(CanvasTexture::Coverage(WIDTH, FIRST_HEIGHT)) {
    Reset();
}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

glm::vec2 GlyphAtlas::whiteUv() const {
    // The centre of the spot, so smooth sampling stays inside it. It depends on rows(): y is 2/512
    // at first and 2/1024 once the atlas has grown.
    return glm::vec2(WHITE_SIZE * 0.5f) / glm::vec2(WIDTH, rows());
}

void GlyphAtlas::Reset() {
    std::span<std::uint8_t> coverage = _texture.mutableCoverage();
    std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
    for (int y = 0; y < WHITE_SIZE; ++y) {
        std::fill_n(coverage.begin() + static_cast<ptrdiff_t>(y) * WIDTH, WHITE_SIZE, std::uint8_t{255});
    }
    // The first shelf starts to the right of the white spot, so glyphs cannot overwrite it.
    _shelfX = WHITE_SIZE + PADDING;
    _shelfY = 0;
    _shelfHeight = WHITE_SIZE;
    ++_generation;
    _texture.Apply();
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Add(int width, int height, const std::uint8_t* coverage,
                                                int pitch) {
    int w = width + PADDING;
    int h = height + PADDING;
    if (w > WIDTH || h > FULL_HEIGHT) {
        return std::nullopt;
    }
    if (_shelfX + w > WIDTH) {
        _shelfY += _shelfHeight + PADDING;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > rows()) {
        if (rows() < FULL_HEIGHT) {
            // Resize before Reset, which fetches the pixel span anew and clears the rows at their
            // new size.
            _texture.SetCoverageSize(WIDTH, FULL_HEIGHT);
        }
        Reset();
        // The glyph goes to a fresh shelf below the white spot, at x 0 and y 5.
        _shelfY += _shelfHeight + PADDING;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    int x = _shelfX;
    int y = _shelfY;
    std::span<std::uint8_t> pixels = _texture.mutableCoverage();
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels.data() + static_cast<size_t>(y + row) * WIDTH + x,
                    coverage + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(width));
    }
    // A 10 x 12 glyph placed first moves the cursor from 5 to 16 and makes the shelf 13 high, so
    // the next shelf starts at y 14.
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    _texture.Apply();
    const glm::vec2 s = 1.0f / glm::vec2(WIDTH, rows());
    return Slot{glm::vec2(x, y) * s, glm::vec2(x + width, y + height) * s};
}

} // namespace engine::ui
