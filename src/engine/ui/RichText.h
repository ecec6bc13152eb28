#pragma once

#include "engine/ui/DrawList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// A length that the markup gives in em (of the font size in force), in canvas units or in percent of
/// the text's width.
struct TextLength {
    enum class Unit { Units, Em, Percent };
    float value = 0.0f;
    Unit unit = Unit::Units;

    /// The length in canvas units for a font size and a text width.
    [[nodiscard]] float Resolve(float fontSize, float width) const;
    friend bool operator==(const TextLength&, const TextLength&) = default;
};

/// How a stretch of text is written.
struct TextStyle {
    float size = 36.0f; ///< canvas units
    bool bold = false;
    std::optional<Color32> color;           ///< replaces the text's colour when set
    TextLength indent;                      ///< left indentation of the lines that start in it
    std::optional<float> lineHeightPercent; ///< spacing of the line breaks in it, percent of normal
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

/// A stretch of the plain text, bytes [begin, end), with one style.
struct StyledRun {
    size_t begin = 0;
    size_t end = 0;
    TextStyle style;
};

/// Text with its markup read: the characters to show and the style of each stretch.
struct RichText {
    std::string plain;
    std::vector<StyledRun> runs; ///< cover `plain` in order, without gaps
};

/// Reads the markup of a screen text. Tags, with names in any letter case and backslashes inside a tag
/// name ignored (date patterns escape the letters of tag names, and upper-casing a formatted time turns
/// "<size=96>" into "<SIZE=96>"):
///   <size=N> or <size=N%> ... </size>   font size in canvas units, or percent of the base size
///   <b> ... </b>                         bold
///   <color=#RRGGBB> or #RRGGBBAA ... </color>
///   <indent=Nem>, <indent=N>, <indent=N%> ... </indent>
///   <line-height=N%> ... </line-height>
/// Anything else between < and >, and a tag with a value it cannot read, is shown as it stands; a
/// closing tag with nothing open is dropped. With `richText` false the whole text is shown as it stands.
RichText ParseRichText(std::string_view markup, const TextStyle& base, bool richText = true);

} // namespace engine::ui
