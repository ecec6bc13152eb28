// Any datagram, of any length, either answers the request or not, and gives no date or a UTC date within
// 68 years of the device clock it was read against. The device clock comes from bytes 32-39 (the receive
// time-stamp, which the client never reads), anywhere in 1678-2261 as the app's clock may be.
#include "game/time/NtpPacket.h"

#include <cstdlib>
#include <cstdint>

namespace {

constexpr std::uint64_t SENT = 0x0123456789ABCDEFu;

std::uint64_t BigEndian(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const game::DateTime FIRST(1678, 1, 1, 0, 0, 0, game::DateTimeKind::Utc);
    static const game::DateTime LAST(2261, 12, 31, 23, 59, 59, game::DateTimeKind::Utc);
    game::DateTime device(2027, 1, 5, 8, 0, 0, game::DateTimeKind::Utc);
    if (size >= 40) {
        const std::uint64_t span = static_cast<std::uint64_t>(LAST.Ticks() - FIRST.Ticks());
        device = game::DateTime(FIRST.Ticks() + static_cast<std::int64_t>(BigEndian(data + 32, 8) % span),
                                game::DateTimeKind::Utc);
    }
    const bool answers = game::NtpPacket::Answers({data, size}, SENT);
    if (answers) {
        const unsigned mode = data[0] & 7u;
        const unsigned version = (data[0] >> 3) & 7u;
        if (size < game::NtpPacket::SIZE || (mode != 4 && mode != 5) || (version != 3 && version != 4) ||
            data[1] == 0 || data[1] > 15 || (data[0] >> 6) == 3 || BigEndian(data + 24, 8) != SENT) {
            std::abort();
        }
    }
    const std::optional<game::DateTime> date = game::NtpPacket::TransmitTime({data, size}, device);
    if (answers && !date.has_value()) {
        std::abort();
    }
    if (date.has_value()) {
        const double away = (*date - device).TotalSeconds();
        if (size < game::NtpPacket::SIZE || away < -2147483649.0 || away > 2147483649.0 ||
            date->Kind() != game::DateTimeKind::Utc) {
            std::abort();
        }
    }
    return 0;
}
