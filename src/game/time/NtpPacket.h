#pragma once

#include "game/common/DateTime.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace game {

// The client side of the NTP exchange (RFC 5905), reduced to one request and the transmit time of its
// answer.
namespace NtpPacket {

constexpr std::size_t SIZE = 48;
constexpr std::uint16_t PORT = 123;

// Leap indicator 0, version 4, mode 3 (client); every field zero but the transmit time-stamp (bytes
// 40-47), which carries `transmit`. A server copies it into its answer's origin time-stamp, so a random
// value there is what tells the real answer from a forged one.
[[nodiscard]] std::array<std::uint8_t, SIZE> Request(std::uint64_t transmit);

// Whether `answer` is a synchronised server's answer to the request that carried `transmit`: at least a
// whole packet, mode 4 (server) or 5 (broadcast), version 3 or 4, stratum 1 to 15 (0 is a kiss-o'-death),
// leap indicator other than 3 (no time yet), its origin time-stamp `transmit` and a non-zero transmit
// time-stamp.
[[nodiscard]] bool Answers(std::span<const std::uint8_t> answer, std::uint64_t transmit);

// The answer's transmit time-stamp (bytes 40-47: big-endian seconds since the era's start and a fraction
// of 2^-32 s) as a UTC date rounded to the millisecond. The seconds wrap every 2^32 s (136 years, the
// next era starts in 2036), so the era taken is the one that puts the date nearest `near` (the device's
// clock): within 68 years of it. Nothing for an answer shorter than a whole packet or whose time-stamp is
// zero.
[[nodiscard]] std::optional<DateTime> TransmitTime(std::span<const std::uint8_t> answer, DateTime near);

} // namespace NtpPacket
} // namespace game
