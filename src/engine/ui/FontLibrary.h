#pragma once

#include "engine/ui/GlyphAtlas.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// The fonts the canvas writes with, found through fontconfig: a Latin sans face first, then a face
/// that covers Japanese, Korean and Traditional Chinese. Each character takes the first face of the
/// chain that has it. Bold uses the sans face's bold variant, or thickens the outlines where a face has
/// none. Shapes runs with HarfBuzz and rasterises glyphs with FreeType into the shared GlyphAtlas.
/// Sizes are in whole pixels. Main thread only.
class FontLibrary {
public:
    /// One glyph of a shaped run, in pixels at the run's size.
    struct ShapedGlyph {
        int face = 0;
        std::uint32_t glyph = 0;
        std::uint32_t cluster = 0; ///< byte offset of the glyph's first character in the shaped text
        float advance = 0.0f;
        glm::vec2 offset{0.0f};
    };
    /// A rasterised glyph: its place in the atlas, its bitmap size and its top-left corner relative to
    /// the pen on the baseline (pixels, y up).
    struct GlyphImage {
        GlyphAtlas::Slot slot;
        glm::vec2 size{0.0f};
        glm::vec2 bearing{0.0f};
    };
    /// Vertical metrics of the first face, as fractions of the font size.
    struct Metrics {
        float ascent = 0.93f;
        float descent = 0.24f;    ///< below the baseline, positive
        float lineHeight = 1.17f; ///< baseline to baseline
    };

    /// The process's fonts, looked up on first use. When none is found, an error is logged once and
    /// texts draw nothing.
    static FontLibrary& Shared();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    [[nodiscard]] bool available() const;
    /// The files of the regular chain, first to last (for diagnostics and tests).
    [[nodiscard]] std::vector<std::string> faceFiles() const;
    [[nodiscard]] const Metrics& metrics() const { return _metrics; }
    [[nodiscard]] GlyphAtlas& atlas() const { return _atlas; }

    /// Appends the glyphs of text[begin, end) at `pixelSize`, left to right, to `out`; clusters are byte
    /// offsets into `text`.
    void Shape(std::string_view text, size_t begin, size_t end, int pixelSize, bool bold,
               std::vector<ShapedGlyph>& out);
    /// The glyph's picture, rasterised into the atlas on first use; nullptr for a glyph with no pixels
    /// (a space) or one that cannot be drawn.
    const GlyphImage* Glyph(int face, std::uint32_t glyph, int pixelSize, bool bold);
    /// True when some face of the chain has the character.
    [[nodiscard]] bool Covers(char32_t codepoint) const;

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Metrics _metrics;
    GlyphAtlas& _atlas;
};

/// Decodes the UTF-8 character at text[offset] and moves offset past it; invalid bytes read as U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& offset);

} // namespace engine::ui
