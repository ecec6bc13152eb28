#pragma once

#include "game/common/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// Whether a DateTime is a UTC time, the device's local time, or neither said.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class Weekday { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A calendar date and time of day in ticks of 100 ns since 0001-01-01 00:00:00 (proleptic Gregorian
/// calendar), with a kind. Arithmetic and comparisons look at the ticks only, never at the kind; the
/// conversions between UTC and local time go through engine::DeviceClock::Current(). Out-of-range results
/// are clamped to MinValue()..MaxValue() instead of failing.
class DateTime {
public:
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999

    /// MinValue(): 0001-01-01 00:00:00, unspecified.
    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : _ticks(ticks < 0 ? 0 : (ticks > MAX_TICKS ? MAX_TICKS : ticks)), _kind(kind) {}
    /// A date the program itself names (month 1-12, hour 0-23...). Invalid parts are a programmer error:
    /// they assert and give MinValue(). Dates from outside text go through Parse or FromCalendar.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    /// The date and time of the given parts, or nothing when a part is out of range.
    [[nodiscard]] static std::optional<DateTime> FromCalendar(int year, int month, int day, int hour,
                                                              int minute, int second, int millisecond,
                                                              DateTimeKind kind);

    [[nodiscard]] static constexpr DateTime MinValue() { return DateTime(); }
    [[nodiscard]] static constexpr DateTime MaxValue() { return DateTime(MAX_TICKS); }
    /// The device clock's current time as local time.
    [[nodiscard]] static DateTime Now();
    /// The device clock's current time as UTC.
    [[nodiscard]] static DateTime UtcNow();

    [[nodiscard]] constexpr std::int64_t Ticks() const { return _ticks; }
    [[nodiscard]] constexpr DateTimeKind Kind() const { return _kind; }
    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int Hour() const;
    [[nodiscard]] int Minute() const;
    [[nodiscard]] int Second() const;
    [[nodiscard]] int Millisecond() const;
    [[nodiscard]] Weekday DayOfWeek() const;
    /// The calendar date: midnight of the same day, same kind.
    [[nodiscard]] DateTime Date() const;
    [[nodiscard]] TimeSpan TimeOfDay() const;

    [[nodiscard]] DateTime AddTicks(std::int64_t ticks) const;
    /// The Add methods below round the amount to the nearest whole millisecond (halves away from zero).
    [[nodiscard]] DateTime AddMilliseconds(double milliseconds) const;
    [[nodiscard]] DateTime AddSeconds(double seconds) const;
    [[nodiscard]] DateTime AddHours(double hours) const;
    [[nodiscard]] DateTime AddDays(double days) const;

    /// A Local time becomes UTC by the device's offset at that time; an Unspecified one is taken as local.
    [[nodiscard]] DateTime ToUniversalTime() const;
    /// A UTC time becomes local by the device's offset at that instant; an Unspecified one is taken as UTC.
    [[nodiscard]] DateTime ToLocalTime() const;

    /// The 64-bit binary form: ticks in bits 0-61, kind in bits 62-63 (0 unspecified, 1 UTC, 2 local).
    /// A local time is written as its UTC ticks with the top bit set, so it names the same instant when it
    /// is read back under another time zone.
    [[nodiscard]] std::int64_t ToBinary() const;
    /// Reads the binary form; a local time comes back in the device's local time. Nothing when the ticks
    /// lie outside MinValue()..MaxValue().
    [[nodiscard]] static std::optional<DateTime> FromBinary(std::int64_t data);

    /// Formats with a custom pattern in the invariant culture (English names, "AM"/"PM"):
    /// d dd day, ddd dddd day name; M MM month, MMM MMMM month name; y yy yyy yyyy year; H HH hour 0-23;
    /// h hh hour 1-12; m mm minute; s ss second; f to fffffff fraction; t tt "A"/"AM" or "P"/"PM".
    /// A backslash makes the next character literal, text in single or double quotes stands as it is,
    /// and every other character (':' and '/' included) stands for itself.
    [[nodiscard]] std::string ToString(std::string_view pattern) const;
    /// The text form of log lines: "yyyy-MM-dd HH:mm:ss.fff".
    [[nodiscard]] std::string ToString() const;

    /// Reads "yyyy-MM-dd" or "yyyy/MM/dd", optionally followed by a space or 'T' and "H:mm", "H:mm:ss" or
    /// "H:mm:ss.fffffff" (one to seven fraction digits); single-digit months, days and hours are accepted.
    /// The result has the given kind. Nothing when the text has another shape or a part is out of range.
    [[nodiscard]] static std::optional<DateTime> Parse(std::string_view text,
                                                       DateTimeKind kind = DateTimeKind::Unspecified);

    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a._ticks - b._ticks); }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.AddTicks(b.Ticks()); }
    friend DateTime operator-(DateTime a, TimeSpan b) { return a.AddTicks(-b.Ticks()); }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a._ticks == b._ticks; }
    friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) {
        return a._ticks <=> b._ticks;
    }

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

/// Lets engine::Concat put a date in a log line in its default text form.
void AppendLogPart(std::string& out, const DateTime& part);

} // namespace game
