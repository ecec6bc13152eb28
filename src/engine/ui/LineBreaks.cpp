#include "engine/ui/LineBreaks.h"

#include <linebreak.h>
// The library's table header declares its C functions without C linkage.
extern "C" {
#include <linebreakdef.h>
}
#include <mutex>

namespace engine::ui {
namespace {

// The class the library's table gives a character.
LineBreakClass ClassOf(utf32_t c) {
    for (const LineBreakProperties* range = lb_prop_default; range->prop != LBP_Undefined; ++range) {
        if (c < range->start) {
            break; // the table runs in code point order
        }
        if (c <= range->end) {
            return range->prop;
        }
    }
    return LBP_Undefined;
}

bool IsHangul(LineBreakClass type) {
    return type == LBP_H2 || type == LBP_H3 || type == LBP_JL || type == LBP_JV || type == LBP_JT;
}

} // namespace

void FindLineBreaks(std::string_view text, std::vector<LineBreak>& out) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { init_linebreak(); });
    out.assign(text.size(), LineBreak::None);
    if (text.empty()) {
        return;
    }
    std::vector<char> breaks(text.size());
    const auto* bytes = reinterpret_cast<const utf8_t*>(text.data());
    set_linebreaks_utf8(bytes, text.size(), nullptr, breaks.data());
    size_t previousEnd = SIZE_MAX; // the last byte of the character before
    LineBreakClass previous = LBP_Undefined;
    for (size_t at = 0; at < text.size();) {
        const LineBreakClass type = ClassOf(lb_get_next_char_utf8(bytes, text.size(), &at));
        // The library resolves the conditional Japanese starters (small kana, the prolonged sound
        // mark) as ideographs, the loose rule that lets them begin a line; typeset Japanese keeps
        // them on the line before. Korean is set in words: its lines break at spaces, not between
        // the syllables of a word.
        if (previousEnd != SIZE_MAX && breaks[previousEnd] == LINEBREAK_ALLOWBREAK &&
            (type == LBP_CJ || (IsHangul(type) && IsHangul(previous)))) {
            breaks[previousEnd] = LINEBREAK_NOBREAK;
        }
        previousEnd = at - 1;
        previous = type;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        out[i] = breaks[i] == LINEBREAK_MUSTBREAK    ? LineBreak::Must
                 : breaks[i] == LINEBREAK_ALLOWBREAK ? LineBreak::Allowed
                                                     : LineBreak::None;
    }
    // The library ends every text with a mandatory break; a text's end is no line break of its own.
    out.back() = LineBreak::None;
}

} // namespace engine::ui
