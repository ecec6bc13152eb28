#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::ui {

/// What may happen between a character and the next one.
enum class LineBreak : std::uint8_t {
    Must,    ///< a line break character ends the line here
    Allowed, ///< a line may end here
    None,    ///< the two stay on one line (also inside a character's UTF-8 bytes)
};

/// The line-break opportunities of a UTF-8 text: `out[i]` tells whether a line may end after byte i.
/// The Unicode line-breaking algorithm (UAX #14) decides, with the strict rule of Japanese typesetting
/// on top (small kana and the prolonged sound mark never start a line either) and Korean set in words
/// (no break between two Hangul syllables). So no line starts with closing punctuation or a small kana
/// and none ends with an opening bracket; a space breaks after itself, and a mark that French sets
/// after a space stays with its word.
void FindLineBreaks(std::string_view text, std::vector<LineBreak>& out);

} // namespace engine::ui
