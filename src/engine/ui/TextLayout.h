#pragma once

#include "engine/ui/DrawList.h"
#include "engine/ui/RichText.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace engine::ui {

class FontLibrary;

/// Where the lines of a text sit in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// How a block of text is laid out.
struct TextLayoutSettings {
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;         ///< break lines that are wider than the rectangle
    float lineSpacing = 1.0f; ///< multiplies the distance between baselines
    float scaleFactor = 1.0f; ///< screen pixels per canvas unit: glyphs are shaped at their pixel size
};

/// One glyph placed in the text's rectangle.
struct PlacedGlyph {
    int face = 0;
    std::uint32_t glyph = 0;
    int pixelSize = 0;
    bool bold = false;
    glm::vec2 pen{0.0f}; ///< the glyph's origin on the baseline, canvas units, in the rectangle's frame
    std::optional<Color32> color; ///< the colour markup gave it, if any
};

/// One line of the result.
struct TextLine {
    size_t begin = 0; ///< bytes of the plain text
    size_t end = 0;
    float width = 0.0f; ///< canvas units, without trailing spaces
    float baseline = 0.0f;
};

/// A laid-out text. Keeps its storage between layouts.
struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float height = 0.0f;     ///< from the first line's top to the last line's bottom
    float widestLine = 0.0f; ///< the widest line as laid out
};

/// Lays `text` out in `rect` (local canvas units): shapes each run, breaks lines (where FindLineBreaks
/// allows: between words, between Chinese, Japanese and Korean characters but not before closing
/// punctuation or small kana nor after an opening bracket; at explicit line breaks; inside a word only
/// when the word alone is too wide), keeps a paragraph of Chinese or Japanese from ending in a line of
/// one character when the line before can give it another, and aligns the lines.
void LayoutText(const RichText& text, const Rect& rect, const TextLayoutSettings& settings,
                FontLibrary& fonts, TextLayoutResult& out);

/// The width the text needs without wrapping (its longest line), in canvas units.
float PreferredWidth(const RichText& text, const TextLayoutSettings& settings, FontLibrary& fonts);

/// True for Chinese, Japanese and Korean characters (ideographs, kana, hangul, full-width forms).
bool IsCjk(char32_t c);

} // namespace engine::ui
