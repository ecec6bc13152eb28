#pragma once

#include "engine/ui/CanvasTexture.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>

namespace engine::ui {

/// One coverage texture that holds every rasterised glyph (white, coverage in alpha) and a white spot for
/// plain coloured quads, so that texts and untextured images share draw calls. Glyphs are packed on shelves;
/// when the texture is full it starts over empty and its generation changes, which tells every text to
/// rebuild its mesh (and every font cache to forget its places).
class GlyphAtlas {
public:
    /// Pixels across, and down at first and at most. The shop's and the options' texts at 1080 x 2340 in
    /// one language fill about 160 rows; going through all five languages there fills about 490. So the
    /// atlas starts at half height, and the first time it is full it starts over at full height, where
    /// starting over stays rare and never repeats a frame.
    static constexpr int WIDTH = 1024;
    static constexpr int FIRST_HEIGHT = 512;
    static constexpr int FULL_HEIGHT = 1024;

    GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Where a glyph's pixels were put, in texture coordinates (0..1, v down the rows).
    struct Slot {
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
    };

    /// The process's atlas, made on first use.
    static GlyphAtlas& Shared();
    [[nodiscard]] const CanvasTexture& texture() const { return _texture; }
    /// A texture coordinate inside the white spot.
    [[nodiscard]] glm::vec2 whiteUv() const;
    /// Copies a `width` x `height` coverage bitmap (rows `pitch` bytes apart, top row first) into the
    /// texture. Returns nothing when it cannot fit even in an empty atlas. May start over (see above).
    std::optional<Slot> Add(int width, int height, const std::uint8_t* coverage, int pitch);
    /// Changes whenever earlier slots stop being valid.
    [[nodiscard]] std::uint64_t generation() const { return _generation; }
    /// Empties the atlas (keeps the white spot) and changes the generation.
    void Reset();
    /// Pixels down now.
    [[nodiscard]] int rows() const { return _texture.height(); }

private:
    CanvasTexture _texture;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    std::uint64_t _generation = 1;
};

} // namespace engine::ui
