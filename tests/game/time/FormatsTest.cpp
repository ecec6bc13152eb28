/*
 * Checks the two wire formats from which the game reads a server's time: the binary NTP packet and
 * the one-line daytime text. Both parsers yield an optional UTC DateTime, empty when the answer
 * cannot be used, and the tests cover both outcomes. Inputs are built in memory, so neither a
 * network nor a clock is involved.
 */
#include "game/time/DaytimeLine.h"
#include "game/time/NtpPacket.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// An answer of `size` bytes of noise with the transmit time-stamp at 40 (as far as it fits).
std::vector<std::uint8_t> Answer(std::uint32_t seconds, std::uint32_t fraction, size_t size = 48) {
    std::vector<std::uint8_t> bytes(size, 0xAB);
    for (size_t i = 0; i < 4; ++i) {
        // Writes the highest byte first: i = 0 shifts by 24 and i = 3 by 0.
        const auto shift = static_cast<unsigned>(24 - 8 * i);
        // The checks let a packet end inside the time-stamp: with a size of 47 the last fraction
        // byte, at 47, is left out.
        if (40 + i < size) {
            bytes[40 + i] = static_cast<std::uint8_t>(seconds >> shift);
        }
        if (44 + i < size) {
            bytes[44 + i] = static_cast<std::uint8_t>(fraction >> shift);
        }
    }
    return bytes;
}

TEST(NtpPacket, TheRequestIsAClientHeaderAndZeros) {
    const auto request = NtpPacket::Request();
    EXPECT_EQ(request[0], 0x0B);
    for (size_t i = 1; i < request.size(); ++i) {
        EXPECT_EQ(request[i], 0) << i;
    }
}

TEST(NtpPacket, TheTransmitTimeIsReadBigEndianAndRoundedToTheMillisecond) {
    // 2024-01-05 08:00:00 UTC is 3'913'430'400 s after 1900; bytes 0-39 are noise and are not looked at.
    struct Case {
        // Counts units of 1/2^32 second, so 0x80000000 is 500 ms. 0x0020C49C lies just above half
        // a millisecond and rounds to 1, while 0x001FFFFF is about 0.49 ms and rounds to 0.
        // 0xFFFFFFFF rounds to 1000 ms and has to carry into the next second.
        std::uint32_t fraction;
        int millisecond;
    };
    for (const Case c : {Case{0, 0}, Case{0x80000000u, 500}, Case{0x0020C49Cu, 1}, Case{0x001FFFFFu, 0},
                         Case{0xFFFFFFFFu, 1000}}) {
        const std::optional<DateTime> date = NtpPacket::TransmitTime(Answer(3'913'430'400u, c.fraction));
        ASSERT_TRUE(date.has_value()) << c.fraction;
        EXPECT_EQ(*date, DateTime(2024, 1, 5, 8).AddMilliseconds(c.millisecond)) << c.fraction;
        EXPECT_EQ(date->Kind(), DateTimeKind::Utc);
    }
}

TEST(NtpPacket, ShortOrEmptyAnswersAreNoAnswer) {
    EXPECT_FALSE(NtpPacket::TransmitTime({}).has_value());
    EXPECT_FALSE(NtpPacket::TransmitTime(Answer(3'913'430'400u, 0, 47)).has_value());
    // A packet of full length whose time-stamp is all zeros holds no time, and must not be read as
    // the year 1900.
    EXPECT_FALSE(NtpPacket::TransmitTime(Answer(0, 0)).has_value());
    // Longer answers (with extension fields) still carry the time-stamp at 40.
    EXPECT_TRUE(NtpPacket::TransmitTime(Answer(3'913'430'400u, 0, 68)).has_value());
}

// Two-digit years belong to the 2000s, so 99 is 2099. Single digits are accepted in dates and
// times. Extra spaces do no harm after the sixth field, the health digit, nor does a line break at
// either end.
TEST(DaytimeLine, HealthyLinesGiveTheirUtcDate) {
    struct Case {
        std::string line;
        DateTime expected;
    };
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

// The sixth field has to be exactly "0": "00" fails, and so does the empty field that a double
// space puts there. Signs, four-digit years and numbers too large for an int are refused as well.
TEST(DaytimeLine, UnhealthyShortOrMalformedLinesGiveNothing) {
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
