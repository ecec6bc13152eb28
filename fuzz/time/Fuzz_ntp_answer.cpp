// Any datagram, of any length, is either no answer or a UTC date within the NTP era.
#include "game/time/NtpPacket.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<game::DateTime> date = game::NtpPacket::TransmitTime({data, size});
    if (date.has_value()) {
        static const game::DateTime FIRST(1900, 1, 1, 0, 0, 0, game::DateTimeKind::Utc);
        static const game::DateTime LAST(2036, 2, 7, 6, 28, 17, game::DateTimeKind::Utc);
        if (size < game::NtpPacket::SIZE || *date < FIRST || *date > LAST ||
            date->Kind() != game::DateTimeKind::Utc) {
            std::abort();
        }
    }
    return 0;
}
