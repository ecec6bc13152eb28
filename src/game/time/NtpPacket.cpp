/*
 * Builds the 48-byte time request and reads the reply's fields straight from its bytes. Request
 * and Answers are tied together by one 64-bit value: what the first writes at byte 40, the second
 * expects at byte 24. TransmitTime doesn't repeat those checks, so its caller passes it bytes that
 * Answers has accepted, or none.
 */
#include "game/time/NtpPacket.h"

namespace game::NtpPacket {
namespace {

constexpr std::size_t ORIGIN_AT = 24;
constexpr std::size_t TRANSMIT_AT = 40;

std::uint64_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | bytes[offset + i];
    }
    return value;
}

const DateTime& FirstEra() {
    static const DateTime START(1900, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    return START;
}

} // namespace

std::array<std::uint8_t, SIZE> Request(std::uint64_t transmit) {
    std::array<std::uint8_t, SIZE> request{};
    request[0] = 0x23;
    // Highest byte first, the order BigEndian reads: i = 0 shifts by 56, i = 7 by 0.
    for (std::size_t i = 0; i < 8; ++i) {
        request[TRANSMIT_AT + i] = static_cast<std::uint8_t>(transmit >> (56 - 8 * i));
    }
    return request;
}

bool Answers(std::span<const std::uint8_t> answer, std::uint64_t transmit) {
    // The size check has to come first, as indexing a span checks no bounds.
    if (answer.size() < SIZE) {
        return false;
    }
    const unsigned leap = answer[0] >> 6;
    const unsigned version = (answer[0] >> 3) & 7u;
    const unsigned mode = answer[0] & 7u;
    const unsigned stratum = answer[1];
    return (mode == 4 || mode == 5) && (version == 3 || version == 4) && stratum >= 1 && stratum <= 15 &&
           leap != 3 && BigEndian(answer, ORIGIN_AT, 8) == transmit && BigEndian(answer, TRANSMIT_AT, 8) != 0;
}

std::optional<DateTime> TransmitTime(std::span<const std::uint8_t> answer, DateTime near) {
    if (answer.size() < SIZE) {
        return std::nullopt;
    }
    const auto seconds = static_cast<std::uint32_t>(BigEndian(answer, TRANSMIT_AT, 4));
    const auto fraction = static_cast<std::uint32_t>(BigEndian(answer, TRANSMIT_AT + 4, 4));
    if (seconds == 0 && fraction == 0) {
        return std::nullopt;
    }
    // The era rule: of all dates whose low 32 bits of seconds are `seconds`, the one nearest `near`, found
    // as `near` moved by the signed 32-bit difference of the two.
    const std::int64_t nearSeconds =
        (near.ToUniversalTime().Ticks() - FirstEra().Ticks()) / TimeSpan::TICKS_PER_SECOND;
    // The unsigned subtraction wraps and the cast makes it signed. With nearSeconds 2^32 + 100 and
    // seconds 4294967290, offset is -106 and total 4294967290, just before the wrap.
    const auto offset = static_cast<std::int32_t>(seconds - static_cast<std::uint32_t>(nearSeconds));
    const std::int64_t total = nearSeconds + offset;
    // Adding 2^31 rounds to nearest. A fraction near 2^32 gives 1000, which the tick sum carries
    // into the next second.
    const auto milliseconds = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(fraction) * 1000 + (std::uint64_t{1} << 31)) >> 32);
    const std::int64_t ticks = FirstEra().Ticks() + total * TimeSpan::TICKS_PER_SECOND +
                               milliseconds * TimeSpan::TICKS_PER_MILLISECOND;
    if (ticks < 0 || ticks > DateTime::MAX_TICKS) {
        return std::nullopt;
    }
    return DateTime(ticks, DateTimeKind::Utc);
}

} // namespace game::NtpPacket
