/*
 * Turns one daytime answer line into a UTC DateTime, or nothing. Parse cuts the line at spaces,
 * checks the health flag, then passes the date and time fields through the same three-number
 * reader with different separators. Field 0 is never read, so whatever stands there does not
 * affect the result.
 */
#include "game/time/DaytimeLine.h"

#include <array>
#include <charconv>
#include <vector>

namespace game::DaytimeLine {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    // The fields are views into `text`, so they are valid only while the caller's buffer lives.
    std::vector<std::string_view> fields;
    for (;;) {
        size_t at = text.find(separator);
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(at + 1);
    }
}

// Exactly three unsigned decimal numbers joined by `separator`, each digits only.
std::optional<std::array<int, 3>> ThreeNumbers(std::string_view text, char separator) {
    const std::vector<std::string_view> parts = Split(text, separator);
    if (parts.size() != 3) {
        return std::nullopt;
    }
    std::array<int, 3> numbers{};
    for (size_t i = 0; i < 3; ++i) {
        const std::string_view part = parts[i];
        if (part.empty() || part.size() > 4) {
            return std::nullopt;
        }
        // Four characters at most cannot overflow an int. Comparing `end` refuses trailing
        // characters, as in "5a".
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
        if (ec != std::errc{} || end != part.data() + part.size() || numbers[i] < 0) {
            return std::nullopt;
        }
    }
    return numbers;
}

} // namespace

std::optional<DateTime> Parse(std::string_view line) {
    if (line.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string_view> fields = Split(line, ' ');
    if (fields.size() < 6 || fields[5] != "0") {
        return std::nullopt;
    }
    const auto date = ThreeNumbers(fields[1], '-');
    const auto time = ThreeNumbers(fields[2], ':');
    // ThreeNumbers lets four digits through, so a year such as 2024 is refused here before 2000 is
    // added; 24 becomes 2024.
    if (!date || !time || (*date)[0] > 99) {
        return std::nullopt;
    }
    return DateTime::FromCalendar((*date)[0] + 2000, (*date)[1], (*date)[2], (*time)[0], (*time)[1],
                                  (*time)[2], 0, DateTimeKind::Utc);
}

} // namespace game::DaytimeLine
