/*
 * Pins down how two time formats are read: the binary NTP packet and the one-line daytime text.
 * Put and Answer build a healthy packet that the tests then alter, while the daytime tests pass
 * literal lines. For NTP, writing the request, deciding whether an answer counts and turning its
 * transmit time into a UTC date are tested apart; the last also needs the device clock, to choose
 * between eras of 2^32 seconds. Unusable input gives false or an empty optional.
 */
#include "game/time/DaytimeLine.h"
#include "game/time/NtpPacket.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// Eight different bytes, so a wrong byte order or offset shows up in a comparison.
constexpr std::uint64_t SENT = 0x0123456789ABCDEFu;
// 2024-01-05 08:00:00 UTC is 3'913'430'400 s after 1900.
constexpr std::uint32_t JAN_2024 = 3'913'430'400u;
const DateTime DEVICE_2027(2027, 1, 5, 8, 0, 0, DateTimeKind::Utc);

// Writes the low `count` bytes of the value with the highest first: for a count of 4 the shifts
// are 24, 16, 8 and 0. Bytes past the end are dropped, so a packet of 47 bytes just lacks the last
// byte of its fraction.
void Put(std::vector<std::uint8_t>& bytes, size_t at, std::uint64_t value, int count) {
    for (int i = 0; i < count && at + static_cast<size_t>(i) < bytes.size(); ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
    }
}

// A stratum-2 server's answer (leap 0, version 4, mode 4) of `size` bytes to the request that carried
// SENT, with noise in the fields the client does not read.
std::vector<std::uint8_t> Answer(std::uint32_t seconds, std::uint32_t fraction, size_t size = 48) {
    std::vector<std::uint8_t> bytes(size, 0xAB);
    if (size >= 2) {
        bytes[0] = 0x24;
        bytes[1] = 2;
    }
    // A server returns the client's transmit time in the origin field at 24. Its own transmit time
    // stands at 40, as whole seconds followed at 44 by a binary fraction of a second.
    Put(bytes, 24, SENT, 8);
    Put(bytes, 40, seconds, 4);
    Put(bytes, 44, fraction, 4);
    return bytes;
}

TEST(NtpPacket, TheRequestIsAVersion4ClientHeaderWithItsTransmitTime) {
    const auto request = NtpPacket::Request(SENT);
    // 0x23 is 00 100 011 in binary: leap 0, version 4, mode 3 for a client.
    EXPECT_EQ(request[0], 0x23);
    for (size_t i = 1; i < 40; ++i) {
        EXPECT_EQ(request[i], 0) << i;
    }
    const std::array<std::uint8_t, 8> transmit{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_TRUE(std::equal(transmit.begin(), transmit.end(), request.begin() + 40));
}

TEST(NtpPacket, OnlyASynchronisedServersAnswerToTheRequestCounts) {
    struct Case {
        const char* name;
        // Edits a healthy answer in place, so each row shows the effect of one change.
        std::function<void(std::vector<std::uint8_t>&)> change;
        bool answers;
    };
    // The first byte holds the leap indicator in its top two bits, then three bits of version and
    // three of mode. So 0x1C is 00 011 100, version 3 and mode 4; 0x64 is 01 100 100, leap 1; and
    // 0xE4 is 11 100 100, leap 3. Byte 31 is the last of the origin field, where flipping one bit
    // is enough to refuse the answer.
    const Case cases[] = {
        {"server, version 4", [](auto&) {}, true},
        {"server, version 3", [](auto& b) { b[0] = 0x1C; }, true},
        {"broadcast", [](auto& b) { b[0] = 0x25; }, true},
        {"leap second ahead", [](auto& b) { b[0] = 0x64; }, true},
        {"stratum 15", [](auto& b) { b[1] = 15; }, true},
        {"extension fields after the header", [](auto& b) { b.resize(68, 0); }, true},
        {"mode 0", [](auto& b) { b[0] = 0x20; }, false},
        {"mode 1 (symmetric active)", [](auto& b) { b[0] = 0x21; }, false},
        {"mode 2", [](auto& b) { b[0] = 0x22; }, false},
        {"mode 3 (our own request)", [](auto& b) { b[0] = 0x23; }, false},
        {"mode 6 (control)", [](auto& b) { b[0] = 0x26; }, false},
        {"mode 7", [](auto& b) { b[0] = 0x27; }, false},
        {"version 1", [](auto& b) { b[0] = 0x0C; }, false},
        {"version 2", [](auto& b) { b[0] = 0x14; }, false},
        {"version 5", [](auto& b) { b[0] = 0x2C; }, false},
        {"leap indicator 3: not synchronised", [](auto& b) { b[0] = 0xE4; }, false},
        {"stratum 0: kiss-o'-death", [](auto& b) { b[1] = 0; }, false},
        {"stratum 16", [](auto& b) { b[1] = 16; }, false},
        {"origin other than the request's transmit time", [](auto& b) { b[31] ^= 1; }, false},
        {"origin zero", [](auto& b) { Put(b, 24, 0, 8); }, false},
        {"zero transmit time", [](auto& b) { Put(b, 40, 0, 8); }, false},
        {"47 bytes", [](auto& b) { b.resize(47); }, false},
        {"empty", [](auto& b) { b.clear(); }, false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> answer = Answer(JAN_2024, 0);
        c.change(answer);
        EXPECT_EQ(NtpPacket::Answers(answer, SENT), c.answers) << c.name;
    }
}

TEST(NtpPacket, TheTransmitTimeIsReadBigEndianAndRoundedToTheMillisecond) {
    struct Case {
        std::uint32_t fraction;
        int millisecond;
    };
    // The fraction counts in units of 2^-32 s. 0x0020C49C is 2147484, just over 0.5 ms, and rounds
    // up to 1; 0x001FFFFF is about 0.488 ms and rounds down to 0. 0xFFFFFFFF rounds to 1000 ms and
    // has to carry into the next second.
    for (const Case c : {Case{0, 0}, Case{0x80000000u, 500}, Case{0x0020C49Cu, 1}, Case{0x001FFFFFu, 0},
                         Case{0xFFFFFFFFu, 1000}}) {
        const std::optional<DateTime> date =
            NtpPacket::TransmitTime(Answer(JAN_2024, c.fraction), DEVICE_2027);
        ASSERT_TRUE(date.has_value()) << c.fraction;
        EXPECT_EQ(*date, DateTime(2024, 1, 5, 8).AddMilliseconds(c.millisecond)) << c.fraction;
        // The expected date is built without naming a kind, so the kind needs a check of its own.
        EXPECT_EQ(date->Kind(), DateTimeKind::Utc);
    }
}

TEST(NtpPacket, TheEraIsTheOneNearestTheDeviceClock) {
    // 2^32 s after 1900 is 2036-02-07 06:28:16 UTC, where the seconds wrap to the second era.
    const DateTime wrap(2036, 2, 7, 6, 28, 16, DateTimeKind::Utc);
    struct Case {
        const char* name;
        std::uint32_t seconds;
        DateTime device;
        DateTime expected;
    };
    // The seconds alone fit a date in every era, and the one closest to the device clock wins.
    // With the device in 2100, 2^31 s means 2104 and not 1968, 4 years away against 132. JAN_2024
    // seen from March 2036 stays in 2024, 12 years back, where the next era would be 124 years
    // ahead. A device clock may thus be wrong by up to half an era, about 68 years, as the one set
    // to 1990 shows.
    const Case cases[] = {
        {"0xFFFFFFFF s with the device in 2027", 0xFFFFFFFFu, DEVICE_2027, wrap.AddSeconds(-1)},
        {"0xFFFFFFFF s with the device in 2040", 0xFFFFFFFFu,
         DateTime(2040, 1, 1, 0, 0, 0, DateTimeKind::Utc), wrap.AddSeconds(-1)},
        {"a second-era time with the device in 2036", 100u, DateTime(2036, 3, 1, 0, 0, 0, DateTimeKind::Utc),
         wrap.AddSeconds(100)},
        {"a first-era time with the device just past the wrap", JAN_2024,
         DateTime(2036, 3, 1, 0, 0, 0, DateTimeKind::Utc), DateTime(2024, 1, 5, 8)},
        {"a second-era time with the device in 2100", 1u << 31,
         DateTime(2100, 1, 1, 0, 0, 0, DateTimeKind::Utc), wrap.AddSeconds(double(1u << 31))},
        {"a device clock years off", JAN_2024, DateTime(1990, 1, 1, 0, 0, 0, DateTimeKind::Utc),
         DateTime(2024, 1, 5, 8)},
        {"a device clock in local time", JAN_2024, DateTime(2024, 1, 5, 17, 0, 0, DateTimeKind::Local),
         DateTime(2024, 1, 5, 8)},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> date = NtpPacket::TransmitTime(Answer(c.seconds, 0), c.device);
        ASSERT_TRUE(date.has_value()) << c.name;
        EXPECT_EQ(*date, c.expected) << c.name;
    }
}

TEST(NtpPacket, ShortOrEmptyAnswersAreNoAnswer) {
    EXPECT_FALSE(NtpPacket::TransmitTime({}, DEVICE_2027).has_value());
    // The transmit time fills bytes 40 to 47, so 47 bytes cut off its last one.
    EXPECT_FALSE(NtpPacket::TransmitTime(Answer(JAN_2024, 0, 47), DEVICE_2027).has_value());
    // A transmit time of all zeros means that no time was given; it is not read as the start of an
    // era.
    EXPECT_FALSE(NtpPacket::TransmitTime(Answer(0, 0), DEVICE_2027).has_value());
    // Longer answers (with extension fields) still carry the time-stamp at 40.
    EXPECT_TRUE(NtpPacket::TransmitTime(Answer(JAN_2024, 0, 68), DEVICE_2027).has_value());
}

TEST(DaytimeLine, HealthyLinesGiveTheirUtcDate) {
    struct Case {
        std::string line;
        DateTime expected;
    };
    // Two-digit years count from 2000, so 99 gives 2099. Line breaks around the text are ignored,
    // numbers may have a single digit, and nothing is needed after the sixth field, where a double
    // space does no harm either.
    const Case cases[] = {
        {"60314 24-01-05 08:00:00 00 0 0 50.0 UTC(NIST) *", DateTime(2024, 1, 5, 8)},
        {"\n60314 24-01-05 08:00:00 00 0 0  50.0 UTC(NIST) * \n", DateTime(2024, 1, 5, 8)},
        {"1 99-12-31 23:59:59 50 0 0", DateTime(2099, 12, 31, 23, 59, 59)},
        {"1 00-2-9 7:5:3 50 0 0", DateTime(2000, 2, 9, 7, 5, 3)},
    };
    for (const Case& c : cases) {
        const std::optional<DateTime> date = DaytimeLine::Parse(c.line);
        ASSERT_TRUE(date.has_value()) << c.line;
        EXPECT_EQ(*date, c.expected) << c.line;
        EXPECT_EQ(date->Kind(), DateTimeKind::Utc);
    }
}

TEST(DaytimeLine, UnhealthyShortOrMalformedLinesGiveNothing) {
    // Fields are split at single spaces, so a double space makes an empty field and moves the
    // later ones along. The sixth field must be exactly \"0\": \"00\" is refused as well as 1 and
    // 2. Signs, four-digit years and empty parts are refused too, and 99999999999 does not fit a
    // 32-bit number.
    const char* lines[] = {
        "",
        "60314 24-01-05 08:00:00 00 0 1 50.0 UTC(NIST) *", // unhealthy
        "60314 24-01-05 08:00:00 00 0 2 50.0 UTC(NIST) *",
        "60314 24-01-05 08:00:00 00 0", // five fields
        "60314 24-01-05",
        "60314  24-01-05 08:00:00 00 0 0", // double space shifts every field
        "60314 24-01-05 08:00:00 00 0 00",
        "60314 24-01-05 08:00:00 00 0  0",
        "60314 24-02-30 08:00:00 00 0 0", // no such day
        "60314 24-13-05 08:00:00 00 0 0",
        "60314 24-01-05 24:00:00 00 0 0",
        "60314 24-01-05 23:59:60 00 0 0", // a leap second is not a time of day here
        "60314 24-01 08:00:00 00 0 0",
        "60314 24-01-05-1 08:00:00 00 0 0",
        "60314 -4-01-05 08:00:00 00 0 0",
        "60314 +4-01-05 08:00:00 00 0 0",
        "60314 2024-01-05 08:00:00 00 0 0",
        "60314 24-01-05 08:00:0x 00 0 0",
        "60314 24-01-05 08::00 00 0 0",
        "60314 24-01-05 99999999999:00:00 00 0 0",
    };
    for (const char* line : lines) {
        EXPECT_FALSE(DaytimeLine::Parse(line).has_value()) << '"' << line << '"';
    }
}

} // namespace
} // namespace game
