/*
 * Fills numbered placeholders in a pattern. FormatArgs scans from left to right and passes the
 * rest of the pattern to ParsePlaceholder at a single '{'; the result says which argument to
 * append and how far to skip. FormatArg::AppendTo then picks the output by the stored type.
 * Inserted text is not scanned again, so braces inside an argument stay as they are.
 */
#include "game/text/Format.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace game {
namespace {

// Large enough for every double in fixed notation (at most 309 integer digits and a sign).
constexpr std::size_t NUMBER_BUFFER = 320;

void AppendGroupedDigits(std::string& out, std::string_view number) {
    if (!number.empty() && number.front() == '-') {
        out += '-';
        number.remove_prefix(1);
    }
    for (std::size_t i = 0; i < number.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: "1234567" gets one at i = 1
        // and i = 4. The test i > 0 keeps "123456" from starting with a comma.
        if (i > 0 && (number.size() - i) % 3 == 0) {
            out += ',';
        }
        out += number[i];
    }
}

template <typename T>
void AppendNumber(std::string& out, T number, bool grouped) {
    char buffer[NUMBER_BUFFER];
    const auto result = std::to_chars(buffer, buffer + NUMBER_BUFFER, number);
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    const std::string_view text(buffer, result.ptr - buffer);
    if (grouped) {
        AppendGroupedDigits(out, text);
    } else {
        out += text;
    }
}

void AppendDouble(std::string& out, double number, bool grouped) {
    // Ungrouped numbers keep their fraction: 1234.5 gives "1234.5" here, but "1,235" when grouped.
    if (!grouped || !std::isfinite(number)) {
        AppendNumber(out, number, false);
        return;
    }
    // Halves round away from zero; adding 0.0 turns a rounded -0 into 0.
    const double rounded = std::round(number) + 0.0;
    char buffer[NUMBER_BUFFER];
    // Fixed notation keeps exponents out of the digit grouping; the default form may write 1e21 as
    // "1e+21".
    const auto result = std::to_chars(buffer, buffer + NUMBER_BUFFER, rounded, std::chars_format::fixed, 0);
    AppendGroupedDigits(out, std::string_view(buffer, result.ptr - buffer));
}

struct Placeholder {
    std::size_t index;
    bool grouped;
    std::size_t length; // characters from '{' to '}' inclusive
};

// Parses "{N}" or "{N:#,0}" at the start of `text`.
std::optional<Placeholder> ParsePlaceholder(std::string_view text) {
    const std::size_t close = text.find('}');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    // The text starts with '{', so `close` is at least 1 and the subtraction cannot wrap.
    const std::string_view inside = text.substr(1, close - 1);
    const std::size_t colon = inside.find(':');
    const std::string_view digits = inside.substr(0, colon);
    const std::string_view format =
        colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
    // "{0:}" has an empty format and therefore counts as plain "{0}".
    if (format != "" && format != "#,0") {
        return std::nullopt;
    }
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole of `digits` must be a number: "{}", "{0x}", "{-1}" and an index too large for
    // size_t are refused.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return Placeholder{index, !format.empty(), close + 1};
}

} // namespace

void FormatArg::AppendTo(std::string& out, bool grouped) const {
    if (const auto* text = std::get_if<std::string_view>(&_value)) {
        out += *text;
    } else if (const auto* signedNumber = std::get_if<long long>(&_value)) {
        AppendNumber(out, *signedNumber, grouped);
    } else if (const auto* unsignedNumber = std::get_if<unsigned long long>(&_value)) {
        AppendNumber(out, *unsignedNumber, grouped);
    } else {
        AppendDouble(out, std::get<double>(_value), grouped);
    }
}

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}". With the argument
        // 7, "{{{0}}}" gives "{7}".
        if ((c == '{' || c == '}') && doubled) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::optional<Placeholder> placeholder = ParsePlaceholder(pattern.substr(i));
            if (placeholder && placeholder->index < args.size()) {
                args[placeholder->index].AppendTo(out, placeholder->grouped);
                i += placeholder->length;
                continue;
            }
        }
        // A refused '{' is copied alone and scanning goes on behind it, so the rest of the
        // placeholder follows as plain text.
        out += c;
        ++i;
    }
    return out;
}

} // namespace game
