#pragma once

#include "game/common/DateTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace game {

// The client side of the NTP exchange, reduced to one request and the transmit time of its answer.
namespace NtpPacket {

constexpr std::size_t SIZE = 48;
constexpr std::uint16_t PORT = 123;

// Leap indicator 0, version 1, mode 3 (client); every other field zero.
[[nodiscard]] std::array<std::uint8_t, SIZE> Request();

// The answer's transmit time-stamp (bytes 40-47: big-endian seconds since 1900-01-01 UTC and a fraction
// of 2^-32 s) as a UTC date rounded to the millisecond. Nothing for an answer shorter than a whole packet
// or one whose time-stamp is zero, which servers send when they have no time to give.
[[nodiscard]] std::optional<DateTime> TransmitTime(std::span<const std::uint8_t> answer);

} // namespace NtpPacket
} // namespace game
