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
    /// Pixels, both sides. Every text of all five languages seen at 1080 x 2340 fills about a third of it;
    /// one screen's texts in one language far less, so starting over stays rare and never repeats a frame.
    static constexpr int SIZE = 1024;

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

private:
    CanvasTexture _texture;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    std::uint64_t _generation = 1;
};

} // namespace engine::ui
