#include "game/screens/ClockText.h"

#include "game/core/DataManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace game {
namespace {

constexpr std::array<std::string_view, 6> DATE_PATTERNS = {"ddd MM dd yyyy",  "ddd dd MM yyyy",
                                                           "yyyy MM dd ddd",  "ddd MMM dd yyyy",
                                                           "ddd dd MMM yyyy", "yyyy MMM dd ddd"};

} // namespace

std::string ClockText::DateText(DateTime now) {
    int format = DataManager::date_format();
    if (format < 0 || format >= static_cast<int>(DATE_PATTERNS.size())) {
        return "";
    }
    std::string text = now.ToString(DATE_PATTERNS[static_cast<size_t>(format)]);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace game
