#pragma once

#include "game/common/DateTime.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The answer of a daytime server in the NIST format, for example
// "60310 24-01-05 08:00:00 00 0 0 50.0 UTC(NIST) *": modified Julian day, UTC date yy-mm-dd, UTC time,
// daylight-saving code, leap-second flag, health flag, advance in ms, time scale, on-time marker.
namespace DaytimeLine {

constexpr std::uint16_t PORT = 13;

// The UTC date and time of a healthy answer (health flag exactly "0"). Fields are split at every single
// space, empty ones kept. Nothing when the line has fewer than six fields, is unhealthy, or its date or
// time is not three decimal numbers that make a real date in 2000-2099.
[[nodiscard]] std::optional<DateTime> Parse(std::string_view line);

} // namespace DaytimeLine
} // namespace game
