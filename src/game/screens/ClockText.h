#pragma once

#include "game/common/DateTime.h"

#include <string>

namespace game {

// The clock face's texts. Only the date line exists so far.
class ClockText {
public:
    // The date line for `now` in the stored date format, upper case; "" when the format shows no date.
    [[nodiscard]] static std::string DateText(DateTime now);
};

} // namespace game
