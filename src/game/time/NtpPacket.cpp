/*
 * Builds the fixed request that goes to an NTP server and reads the transmit time out of the bytes
 * that come back. Nothing is kept between the two calls, and an empty answer simply yields no
 * date.
 */
#include "game/time/NtpPacket.h"

namespace game::NtpPacket {
namespace {

// Does no bounds check: the caller's size test must cover `offset` + 3. Each byte is widened
// before the shift so that one of 128 or more never reaches an int's sign bit.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) << 24 |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | static_cast<std::uint32_t>(bytes[offset + 3]);
}

} // namespace

std::array<std::uint8_t, SIZE> Request() {
    std::array<std::uint8_t, SIZE> request{};
    // In bits 00 001 011: leap indicator, version, mode.
    request[0] = 0x0B;
    return request;
}

std::optional<DateTime> TransmitTime(std::span<const std::uint8_t> answer) {
    if (answer.size() < SIZE) {
        return std::nullopt;
    }
    const std::uint32_t seconds = BigEndian32(answer, 40);
    const std::uint32_t fraction = BigEndian32(answer, 44);
    if (seconds == 0 && fraction == 0) {
        return std::nullopt;
    }
    // The seconds wrap every 136 years (the next era starts in 2036); they are read in the first era.
    const std::int64_t milliseconds = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(fraction) * 1000 + (std::uint64_t{1} << 31)) >> 32);
    // A fraction of 0x80000000 gives 500 ms. One just below a whole second rounds to 1000 ms,
    // which the tick sum carries into the next second.
    static const DateTime EPOCH(1900, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    return DateTime(EPOCH.Ticks() + static_cast<std::int64_t>(seconds) * TimeSpan::TICKS_PER_SECOND +
                        milliseconds * TimeSpan::TICKS_PER_MILLISECOND,
                    DateTimeKind::Utc);
}

} // namespace game::NtpPacket
