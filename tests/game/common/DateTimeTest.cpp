/*
 * Checks a calendar date type that counts ticks of 100 ns: its arithmetic, binary form, zone
 * conversion, formatting and parsing. Zone and present time come from engine::DeviceClock, which
 * the whole process shares. Tests that need them install a clock of their own, and the fixture
 * removes it afterwards.
 */
#include "game/common/DateTime.h"

#include "engine/core/DeviceClock.h"
#include "engine/core/Log.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace {

using game::DateTime;
using game::DateTimeKind;
using game::TimeSpan;
using namespace std::chrono_literals;

// 2024-03-16 12:00:00 (a Saturday) in ticks since 0001-01-01.
constexpr std::int64_t NOON_TICKS = 638'461'872'000'000'000;

// Builds the instant from calendar fields as days since 1970 plus hours. The date is not checked,
// so it must exist.
engine::DeviceClock::Instant UtcInstant(int year, unsigned month, unsigned day, int hour = 0) {
    return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} /
                                 std::chrono::day{day}} +
           std::chrono::hours{hour};
}

// A device whose time zone is one hour east of UTC until `switchAt`, two hours east from then on.
class SwitchingClock final : public engine::DeviceClock {
public:
    explicit SwitchingClock(Instant switchAt) : _switchAt(switchAt) {}
    [[nodiscard]] Instant Now() const override { return _switchAt; }
    [[nodiscard]] std::chrono::seconds UtcOffset(Instant instant) const override {
        // The offset depends on the instant asked about, not on Now; the moment of the switch
        // itself already has two hours.
        return instant < _switchAt ? 1h : 2h;
    }

private:
    Instant _switchAt;
};

class DateTimeTest : public ::testing::Test {
protected:
    void TearDown() override { engine::DeviceClock::Set(nullptr); }

    // The clock reads 12:00 UTC, the moment of NOON_TICKS, whatever the offset. A second call
    // replaces the clock, as if the device had travelled.
    static void UseZone(std::chrono::seconds offset) {
        engine::DeviceClock::Set(
            std::make_unique<engine::ManualDeviceClock>(UtcInstant(2024, 3, 16, 12), offset));
    }
};

TEST_F(DateTimeTest, CalendarPartsAndTicks) {
    const DateTime date(2024, 3, 16, 12, 0, 0);
    EXPECT_EQ(date.Ticks(), NOON_TICKS);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 3);
    EXPECT_EQ(date.Day(), 16);
    EXPECT_EQ(date.DayOfWeek(), game::Weekday::Saturday);
    EXPECT_EQ(DateTime().DayOfWeek(), game::Weekday::Monday) << "0001-01-01";
    EXPECT_EQ(DateTime(2024, 3, 16, 21, 5, 7).Date(), DateTime(2024, 3, 16));
    EXPECT_EQ(DateTime(2024, 3, 16, 21, 5, 7).TimeOfDay().TotalSeconds(), 21 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29)) << "leap year";
    EXPECT_EQ(DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1));
    EXPECT_EQ(DateTime(1999, 12, 31, 23).AddHours(1), DateTime(2000, 1, 1));
    EXPECT_EQ(DateTime(2024, 3, 16).AddSeconds(-1), DateTime(2024, 3, 15, 23, 59, 59));
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue()) << "clamped, not wrapped";
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    // A date that does not exist gives an empty result instead of rolling over to 1 March.
    EXPECT_FALSE(DateTime::FromCalendar(2023, 2, 29, 0, 0, 0, 0, DateTimeKind::Local));
}

TEST_F(DateTimeTest, DifferencesAreTimeSpans) {
    // From 12:06 to 12:00 two days later is 47 h 54 min = 47.9 h. Days counts whole days, so 47.9
    // / 24 = 1.996 gives 1.
    const TimeSpan span = DateTime(2024, 3, 16, 12) - DateTime(2024, 3, 14, 12, 6);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 47.9);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 47.9 * 3600);
    EXPECT_DOUBLE_EQ((-span).TotalMinutes(), -47.9 * 60);
    EXPECT_EQ(DateTime(2024, 3, 14, 12, 6) + span, DateTime(2024, 3, 16, 12));
    // 3 x 0.48f is 1.43999994 h, 5183999.78 ms: amounts are rounded to the millisecond.
    EXPECT_EQ((DateTime(2024, 3, 16).AddHours(0.48f * 3) - DateTime(2024, 3, 16)).Ticks(), 51'840'000'000);
}

// The binary form of each kind, with the numbers worked out by hand: 2024-03-16 12:00 UTC is
// 638461872000000000 ticks; the kind sits in bits 62 and 63.
TEST_F(DateTimeTest, BinaryFormOfEachKind) {
    UseZone(9h);
    struct Case {
        DateTime date;
        std::int64_t binary;
    };
    // Utc adds 2^62: 638461872000000000 + 4611686018427387904 = 5250147890427387904. Local sets
    // bit 63 and so takes 2^63 away: 638461872000000000 - 9223372036854775808 =
    // -8584910164854775808. Unspecified leaves both bits clear.
    const Case cases[] = {
        {DateTime(NOON_TICKS, DateTimeKind::Unspecified), NOON_TICKS},
        {DateTime(NOON_TICKS, DateTimeKind::Utc), 5'250'147'890'427'387'904},
        // 21:00 local at UTC+9 is 12:00 UTC, written with the top bit set.
        {DateTime(2024, 3, 16, 21, 0, 0, DateTimeKind::Local), -8'584'910'164'854'775'808},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.ToBinary(), c.binary);
        const std::optional<DateTime> back = DateTime::FromBinary(c.binary);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Ticks(), c.date.Ticks());
        EXPECT_EQ(back->Kind(), c.date.Kind());
    }
}

TEST_F(DateTimeTest, ALocalDateReadInAnotherZoneNamesTheSameInstant) {
    UseZone(9h);
    const std::int64_t binary = DateTime(2024, 3, 16, 21, 0, 0, DateTimeKind::Local).ToBinary();
    // The binary form holds 12:00 UTC, so five hours west give 07:00 where nine hours east gave
    // 21:00.
    UseZone(-5h);
    const std::optional<DateTime> back = DateTime::FromBinary(binary);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, DateTime(2024, 3, 16, 7, 0, 0));
    EXPECT_EQ(back->Kind(), DateTimeKind::Local);
}

TEST_F(DateTimeTest, BinaryFormOutsideTheCalendarIsRefused) {
    EXPECT_FALSE(DateTime::FromBinary(DateTime::MAX_TICKS + 1));
    // All 62 tick bits are set and no kind bit, far beyond the calendar's last day.
    EXPECT_FALSE(DateTime::FromBinary(0x3FFF'FFFF'FFFF'FFFF));
    UseZone(9h);
    // Tick 0 at UTC+9 is nine hours before UTC's zero, or -324000000000 ticks. That wraps to a
    // number near the top of the 62 bits, which reading a Local value has to take as negative
    // before the nine hours are added back.
    const DateTime earliest(0, DateTimeKind::Local);
    const std::optional<DateTime> back = DateTime::FromBinary(earliest.ToBinary());
    ASSERT_TRUE(back) << "local ticks before UTC's zero wrap within the 62 bits";
    EXPECT_EQ(*back, earliest);
}

TEST_F(DateTimeTest, UtcAndLocalFollowTheDeviceClock) {
    UseZone(9h);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 3, 16, 12));
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 3, 16, 21));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime(2024, 3, 16, 21, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 3, 16, 12));

    // The switch is at 01:00 UTC. 00:30 UTC is before it and gives 01:30; 01:30 UTC is after it
    // and gives 03:30. In the other direction, 04:00 local takes off two hours, and 12:00 on the
    // day before just one.
    engine::DeviceClock::Set(std::make_unique<SwitchingClock>(UtcInstant(2024, 3, 31, 1)));
    EXPECT_EQ(DateTime(2024, 3, 31, 0, 30, 0, DateTimeKind::Utc).ToLocalTime(),
              DateTime(2024, 3, 31, 1, 30, 0));
    EXPECT_EQ(DateTime(2024, 3, 31, 1, 30, 0, DateTimeKind::Utc).ToLocalTime(),
              DateTime(2024, 3, 31, 3, 30, 0));
    EXPECT_EQ(DateTime(2024, 3, 31, 4, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 3, 31, 2));
    EXPECT_EQ(DateTime(2024, 3, 30, 12, 0, 0, DateTimeKind::Local).ToUniversalTime(),
              DateTime(2024, 3, 30, 11));
}

TEST_F(DateTimeTest, Patterns) {
    const DateTime evening(2024, 3, 16, 21, 5, 7);
    const DateTime morning(2024, 3, 16, 0, 30, 9);
    struct Case {
        DateTime date;
        const char* pattern;
        const char* expected;
    };
    // The number of repeated letters picks the form: d, dd, ddd and dddd stand for 16, 16, Sat and
    // Saturday. A backslash or quotes keep a letter as text, so \si\ze prints size and its s is
    // not read as seconds. Digits pass through unchanged, which lets a pattern fix the hour at
    // 8:00:00. With h, half past midnight is 12:30 AM and noon is 12:00 PM.
    const Case cases[] = {
        {evening, "ddd MM dd yyyy", "Sat 03 16 2024"},
        {evening, "ddd dd MM yyyy", "Sat 16 03 2024"},
        {evening, "yyyy MM dd ddd", "2024 03 16 Sat"},
        {evening, "ddd MMM dd yyyy", "Sat Mar 16 2024"},
        {evening, "ddd dd MMM yyyy", "Sat 16 Mar 2024"},
        {evening, "yyyy MMM dd ddd", "2024 Mar 16 Sat"},
        {evening, "dddd d MMMM yy", "Saturday 16 March 24"},
        {evening, "HH:mm:ss", "21:05:07"},
        {morning, "HH:mm:ss", "00:30:09"},
        {evening, "HH mm", "21 05"},
        {evening, "h:mm:ss tt", "9:05:07 PM"},
        {morning, "h:mm:ss tt", "12:30:09 AM"},
        {DateTime(2024, 3, 16, 12), "h:mm tt", "12:00 PM"},
        {evening, "h:mm:ss<\\si\\ze=96> tt</\\si\\ze>", "9:05:07<size=96> PM</size>"},
        {evening, "h mm<\\si\\ze=96> tt</\\si\\ze>", "9 05<size=96> PM</size>"},
        {evening, "yyyy/MM/dd 8:00:00", "2024/03/16 8:00:00"},
        {evening, "yyyy/MM/dd 12:00:00", "2024/03/16 12:00:00"},
        {evening, "yyyy/MM/dd 18:00:00", "2024/03/16 18:00:00"},
        {evening, "yyyy/MM/dd 20:00:00", "2024/03/16 20:00:00"},
        {evening.AddDays(1), "yyyy/MM/dd 8:00:00", "2024/03/17 8:00:00"},
        {DateTime(2024, 1, 5, 3, 4, 5).AddMilliseconds(67), "'at' yyyy-MM-dd HH:mm:ss.fff",
         "at 2024-01-05 03:04:05.067"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.ToString(c.pattern), c.expected) << c.pattern;
    }
}

TEST_F(DateTimeTest, DefaultTextFormInLogLines) {
    const DateTime date = DateTime(2024, 3, 16, 21, 5, 7).AddMilliseconds(250);
    EXPECT_EQ(date.ToString(), "2024-03-16 21:05:07.250");
    EXPECT_EQ(engine::Concat("LOADED _feed_date=", date), "LOADED _feed_date=2024-03-16 21:05:07.250");
}

TEST_F(DateTimeTest, ParseReadsTheWrittenPatternsBack) {
    // The kind is just attached: the hour stays 8 and no zone shift is applied.
    const std::optional<DateTime> target = DateTime::Parse("2024/03/16 8:00:00", DateTimeKind::Local);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, DateTime(2024, 3, 16, 8));
    EXPECT_EQ(target->Kind(), DateTimeKind::Local);
    // .25 is a fraction of a second, so it means 250 ms and not 25.
    EXPECT_EQ(DateTime::Parse("2024-03-16T21:05:07.25"),
              DateTime(2024, 3, 16, 21, 5, 7).AddMilliseconds(250));
    EXPECT_EQ(DateTime::Parse("2024-03-16"), DateTime(2024, 3, 16));
    // Refused are an empty or incomplete date, month 13, 29 February in a common year, hour 24,
    // mixed separators, trailing text, the day in front and minute 60.
    for (const char* bad : {"", "2024", "2024/13/01 8:00:00", "2023/02/29", "2024/03/16 24:00:00",
                            "2024-03/16", "2024/03/16 8:00:00 PM", "16/03/2024", "2024/03/16 8:60"}) {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
}

} // namespace
