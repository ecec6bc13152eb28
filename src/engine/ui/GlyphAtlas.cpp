#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine::ui {
namespace {

constexpr int WHITE_SIZE = 4;
constexpr int PADDING = 1; // empty pixels around each glyph so smooth sampling never bleeds

} // namespace

GlyphAtlas::GlyphAtlas() {
    engine::Image image;
    image.width = SIZE;
    image.height = SIZE;
    image.rgba.assign(static_cast<size_t>(SIZE) * SIZE * 4, 0);
    // Glyph pixels are white; only alpha carries the coverage.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
    }
    _texture.SetPixels(std::move(image));
    Reset();
}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

glm::vec2 GlyphAtlas::whiteUv() const {
    return glm::vec2(WHITE_SIZE * 0.5f) / static_cast<float>(SIZE);
}

void GlyphAtlas::Reset() {
    engine::Image& image = _texture.mutablePixels();
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 0;
    }
    for (int y = 0; y < WHITE_SIZE; ++y) {
        for (int x = 0; x < WHITE_SIZE; ++x) {
            image.rgba[(static_cast<size_t>(y) * SIZE + x) * 4 + 3] = 255;
        }
    }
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
    if (w > SIZE || h > SIZE) {
        return std::nullopt;
    }
    if (_shelfX + w > SIZE) {
        _shelfY += _shelfHeight + PADDING;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > SIZE) {
        Reset();
        _shelfY += _shelfHeight + PADDING;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    int x = _shelfX;
    int y = _shelfY;
    engine::Image& image = _texture.mutablePixels();
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = coverage + static_cast<ptrdiff_t>(row) * pitch;
        std::uint8_t* target = image.rgba.data() + (static_cast<size_t>(y + row) * SIZE + x) * 4;
        for (int col = 0; col < width; ++col) {
            target[col * 4 + 3] = source[col];
        }
    }
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    _texture.Apply();
    float s = 1.0f / static_cast<float>(SIZE);
    return Slot{glm::vec2(x, y) * s, glm::vec2(x + width, y + height) * s};
}

} // namespace engine::ui
