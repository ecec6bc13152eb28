/*
 * Converts between a count of 100 ns ticks and calendar parts, formatted text and a 64-bit binary
 * form. Date parts come from std::chrono's civil calendar, while times of day need just division
 * and remainder, because tick 0 is a midnight and the stored ticks are never negative. The
 * constructor from parts and Parse both rely on FromCalendar for the range checks. Moves between
 * UTC and local time ask the device clock for the offset at that moment, so their result can
 * change with the device's time zone.
 */
#include "game/common/DateTime.h"

#include "engine/core/Assert.h"
#include "engine/core/DeviceClock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace game {
namespace {

using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

constexpr std::int64_t DAYS_FROM_0001_TO_1970 = 719'162;
constexpr std::int64_t UNIX_EPOCH_TICKS = DAYS_FROM_0001_TO_1970 * TimeSpan::TICKS_PER_DAY;
// The low 62 bits hold the ticks. MAX_TICKS is about 3.16e18 and 2^62 about 4.61e18, so a valid
// count never touches the two kind bits above, and the room between them is free for wrapped
// negative values.
constexpr std::int64_t TICKS_MASK = 0x3FFF'FFFF'FFFF'FFFF;
constexpr std::int64_t TICKS_CEILING = 0x4000'0000'0000'0000;
constexpr std::uint64_t LOCAL_MASK = 0x8000'0000'0000'0000;
constexpr int KIND_SHIFT = 62;
// The system clock counts nanoseconds in 64 bits, about 292 years either side of 1970; offsets of times
// beyond this are taken at its ends.
constexpr std::int64_t INSTANT_LIMIT_TICKS = 90'000'000'000'000'000;

constexpr std::array<std::string_view, 7> DAY_NAMES = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> MONTH_NAMES = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

struct Civil {
    int year;
    int month;
    int day;
};

// Day 0 is 0001-01-01, and chrono counts from 1970-01-01: tick 0 gives chrono day -719,162. The
// division rounds down only because ticks are not negative.
Civil CivilOf(std::int64_t ticks) {
    const std::chrono::sys_days days{
        std::chrono::days{ticks / TimeSpan::TICKS_PER_DAY - DAYS_FROM_0001_TO_1970}};
    const std::chrono::year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

engine::DeviceClock::Instant InstantOfUtcTicks(std::int64_t ticks) {
    // At 100 ns a tick the limit is 9.0e18 ns, just inside the 9.22e18 that 64 bits hold, so the
    // cast to the clock's duration cannot overflow.
    const std::int64_t sinceEpoch =
        std::clamp(ticks - UNIX_EPOCH_TICKS, -INSTANT_LIMIT_TICKS, INSTANT_LIMIT_TICKS);
    return engine::DeviceClock::Instant{
        std::chrono::duration_cast<engine::DeviceClock::Instant::duration>(Ticks100ns{sinceEpoch})};
}

std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) {
    return engine::DeviceClock::Current().UtcOffset(InstantOfUtcTicks(utcTicks)).count() *
           TimeSpan::TICKS_PER_SECOND;
}

// The offset that holds at a local wall-clock time: first guess from the local ticks read as UTC, then the
// offset at the UTC time that guess gives (right except inside the hour skipped or repeated by a DST change).
std::int64_t OffsetTicksAtLocal(std::int64_t localTicks) {
    // Take a zone that goes from +1 h to +2 h at 01:00 UTC. Local 01:30 read as UTC lies after the
    // change and guesses +2 h; taking that off gives 23:30 UTC the evening before, where the true
    // +1 h holds.
    const std::int64_t guess = OffsetTicksAtUtc(localTicks);
    return OffsetTicksAtUtc(localTicks - guess);
}

// Pads with zeros on the left and never cuts: 7 with two digits gives 07, 2024 with two digits
// stays 2024.
void AppendNumber(std::string& out, long long value, std::size_t minDigits) {
    const std::string digits = std::to_string(value);
    if (digits.size() < minDigits) {
        out.append(minDigits - digits.size(), '0');
    }
    out.append(digits);
}

// A cursor over text being parsed; every read fails (false or nothing) when the text does not fit.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos == text.size(); }
    bool Take(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // A number of minCount to maxCount digits.
    std::optional<int> Digits(std::size_t minCount, std::size_t maxCount) {
        // Takes as many digits as it may and leaves the rest of a longer run for the following
        // check to reject. Callers ask for seven at most, so value fits an int.
        const std::size_t start = pos;
        int value = 0;
        while (pos - start < maxCount && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        if (pos - start < minCount) {
            return std::nullopt;
        }
        return value;
    }
    // One to seven digits of a second's fraction, as ticks.
    std::optional<std::int64_t> FractionTicks() {
        const std::size_t start = pos;
        const std::optional<int> digits = Digits(1, 7);
        if (!digits) {
            return std::nullopt;
        }
        // The number of digits read, not the value, sets the scale: "05" is 5 in two digits, so
        // five more factors of ten give 500,000 ticks, or 0.05 s.
        std::int64_t ticks = *digits;
        for (std::size_t k = pos - start; k < 7; ++k) {
            ticks *= 10;
        }
        return ticks;
    }
};

} // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    const std::optional<DateTime> date = FromCalendar(year, month, day, hour, minute, second, 0, kind);
    // On failure the members keep their defaults, so the result is unspecified in kind whatever
    // kind was asked for.
    if (NERILO_VERIFY(date.has_value())) {
        *this = *date;
    }
}

std::optional<DateTime> DateTime::FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                               int millisecond, DateTimeKind kind) {
    // The ranges are tested before the chrono types are built, as those store month and day in a
    // narrow unsigned form and would not keep a wild value for ok to reject.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    // Catches days the month lacks: 2023-02-29 fails, 2024-02-29 passes.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    const std::int64_t days = std::chrono::sys_days{ymd}.time_since_epoch().count() + DAYS_FROM_0001_TO_1970;
    const std::int64_t ticks = days * TimeSpan::TICKS_PER_DAY + hour * TimeSpan::TICKS_PER_HOUR +
                               minute * TimeSpan::TICKS_PER_MINUTE + second * TimeSpan::TICKS_PER_SECOND +
                               millisecond * TimeSpan::TICKS_PER_MILLISECOND;
    return DateTime(ticks, kind);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::UtcNow() {
    // Floor rounds toward the past on both sides of 1970, where a plain cast would round early
    // times up.
    const auto sinceEpoch =
        std::chrono::floor<Ticks100ns>(engine::DeviceClock::Current().Now().time_since_epoch());
    return DateTime(sinceEpoch.count() + UNIX_EPOCH_TICKS, DateTimeKind::Utc);
}

int DateTime::Year() const {
    return CivilOf(_ticks).year;
}
int DateTime::Month() const {
    return CivilOf(_ticks).month;
}
int DateTime::Day() const {
    return CivilOf(_ticks).day;
}
// Whole hours since tick 0, less the whole days: 1 day and 5 hours is 29, and 29 % 24 is 5.
// Minute, Second and Millisecond work alike.
int DateTime::Hour() const {
    return static_cast<int>(_ticks / TimeSpan::TICKS_PER_HOUR % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(_ticks / TimeSpan::TICKS_PER_MINUTE % 60);
}
int DateTime::Second() const {
    return static_cast<int>(_ticks / TimeSpan::TICKS_PER_SECOND % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(_ticks / TimeSpan::TICKS_PER_MILLISECOND % 1000);
}

// 0001-01-01 was a Monday.
Weekday DateTime::DayOfWeek() const {
    // Day 0 gives 1, Monday, and day 6 gives 0, Sunday, which is first in Weekday.
    return static_cast<Weekday>((_ticks / TimeSpan::TICKS_PER_DAY + 1) % 7);
}

DateTime DateTime::Date() const {
    return DateTime(_ticks - _ticks % TimeSpan::TICKS_PER_DAY, _kind);
}

TimeSpan DateTime::TimeOfDay() const {
    return TimeSpan(_ticks % TimeSpan::TICKS_PER_DAY);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Saturate instead of overflowing; the constructor then clamps to the valid range.
    if (ticks > 0 && _ticks > INT64_MAX - ticks) {
        return DateTime(MAX_TICKS, _kind);
    }
    // A negative amount cannot overflow, as _ticks is at least 0; a sum below 0 is clamped to the
    // first tick.
    return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    if (!NERILO_VERIFY(std::isfinite(milliseconds))) {
        return *this;
    }
    constexpr double LIMIT = static_cast<double>(MAX_TICKS / TimeSpan::TICKS_PER_MILLISECOND);
    // The cast below drops the fraction, so half a unit is added first: 2.5 becomes 3 and -2.5
    // becomes -3. The clamp comes before the cast because a double outside the 64-bit range cannot
    // be converted, and it keeps the product with TICKS_PER_MILLISECOND in range too.
    const double rounded = std::clamp(milliseconds + (milliseconds >= 0 ? 0.5 : -0.5), -LIMIT, LIMIT);
    return AddTicks(static_cast<std::int64_t>(rounded) * TimeSpan::TICKS_PER_MILLISECOND);
}

DateTime DateTime::AddSeconds(double seconds) const {
    return AddMilliseconds(seconds * 1'000.0);
}
DateTime DateTime::AddHours(double hours) const {
    return AddMilliseconds(hours * 3'600'000.0);
}
DateTime DateTime::AddDays(double days) const {
    return AddMilliseconds(days * 86'400'000.0);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) {
        return *this;
    }
    return DateTime(_ticks - OffsetTicksAtLocal(_ticks), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (_kind == DateTimeKind::Local) {
        return *this;
    }
    return DateTime(_ticks + OffsetTicksAtUtc(_ticks), DateTimeKind::Local);
}

std::int64_t DateTime::ToBinary() const {
    if (_kind == DateTimeKind::Local) {
        std::int64_t utcTicks = _ticks - OffsetTicksAtLocal(_ticks);
        // A local time just after MinValue east of Greenwich has negative UTC ticks; they wrap within the
        // 62 bits and are unwrapped by FromBinary.
        if (utcTicks < 0) {
            utcTicks += TICKS_CEILING;
        }
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(utcTicks) | LOCAL_MASK);
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(_ticks) |
                                     (static_cast<std::uint64_t>(_kind) << KIND_SHIFT));
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t data) {
    std::int64_t ticks = data & TICKS_MASK;
    if ((static_cast<std::uint64_t>(data) & LOCAL_MASK) != 0) {
        // No valid count comes within a day of 2^62, so such a value is a wrapped negative one:
        // local midnight on 0001-01-01 at +1 h is stored as 2^62 - 36,000,000,000 and comes back
        // as -36,000,000,000.
        if (ticks > TICKS_CEILING - TimeSpan::TICKS_PER_DAY) {
            ticks -= TICKS_CEILING;
        }
        const std::int64_t localTicks = ticks + OffsetTicksAtUtc(ticks);
        // Tested before construction, since the constructor would clamp a bad value and hide it.
        if (localTicks < 0 || localTicks > MAX_TICKS) {
            return std::nullopt;
        }
        return DateTime(localTicks, DateTimeKind::Local);
    }
    if (ticks > MAX_TICKS) {
        return std::nullopt;
    }
    // The top bit is clear here, so the shift leaves 0 or 1, both valid kinds.
    return DateTime(ticks, static_cast<DateTimeKind>(static_cast<std::uint64_t>(data) >> KIND_SHIFT));
}

std::string DateTime::ToString(std::string_view pattern) const {
    const Civil civil = CivilOf(_ticks);
    const int hour = Hour();
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size()) {
                out.push_back(pattern[i + 1]);
            }
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            // With no closing quote the rest of the pattern is copied as it stands.
            const std::size_t end = std::min(pattern.find(c, i + 1), pattern.size());
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // The length of a run of equal letters picks the form, so yyyy is one item of length 4 and
        // not four.
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        switch (c) {
        case 'd':
            if (run <= 2) {
                AppendNumber(out, civil.day, run);
            } else {
                const std::string_view name = DAY_NAMES[static_cast<std::size_t>(DayOfWeek())];
                out.append(run == 3 ? name.substr(0, 3) : name);
            }
            break;
        case 'M':
            if (run <= 2) {
                AppendNumber(out, civil.month, run);
            } else {
                const std::string_view name = MONTH_NAMES[static_cast<std::size_t>(civil.month - 1)];
                out.append(run == 3 ? name.substr(0, 3) : name);
            }
            break;
        case 'y':
            // 2005 gives 5 for y, 05 for yy and 2005 for yyy or yyyy; year 5 with yyyy gives 0005.
            AppendNumber(out, run <= 2 ? civil.year % 100 : civil.year, run);
            break;
        case 'H':
            AppendNumber(out, hour, std::min<std::size_t>(run, 2));
            break;
        case 'h':
            AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, std::min<std::size_t>(run, 2));
            break;
        case 'm':
            AppendNumber(out, Minute(), std::min<std::size_t>(run, 2));
            break;
        case 's':
            AppendNumber(out, Second(), std::min<std::size_t>(run, 2));
            break;
        case 'f': {
            // The fraction is cut, not rounded: with fff, 1,239,999 ticks lose four digits and
            // give 123. Padding keeps leading zeros, so 50,000 ticks give 005.
            const std::size_t digits = std::min<std::size_t>(run, 7);
            long long fraction = _ticks % TimeSpan::TICKS_PER_SECOND;
            for (std::size_t k = digits; k < 7; ++k) {
                fraction /= 10;
            }
            AppendNumber(out, fraction, digits);
            break;
        }
        case 't':
            out.append(hour < 12 ? (run == 1 ? "A" : "AM") : (run == 1 ? "P" : "PM"));
            break;
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

std::string DateTime::ToString() const {
    return ToString("yyyy-MM-dd HH:mm:ss.fff");
}

std::optional<DateTime> DateTime::Parse(std::string_view text, DateTimeKind kind) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    Reader reader{text};
    const std::optional<int> year = reader.Digits(4, 4);
    // The separator found here must come again after the month, so 2024-05/06 is refused.
    const char separator = reader.Take('-') ? '-' : (reader.Take('/') ? '/' : '\0');
    if (!year || separator == '\0') {
        return std::nullopt;
    }
    const std::optional<int> month = reader.Digits(1, 2);
    if (!month || !reader.Take(separator)) {
        return std::nullopt;
    }
    const std::optional<int> day = reader.Digits(1, 2);
    if (!day) {
        return std::nullopt;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::int64_t fractionTicks = 0;
    if (!reader.AtEnd()) {
        if (!reader.Take(' ') && !reader.Take('T')) {
            return std::nullopt;
        }
        const std::optional<int> hours = reader.Digits(1, 2);
        if (!hours || !reader.Take(':')) {
            return std::nullopt;
        }
        const std::optional<int> minutes = reader.Digits(2, 2);
        if (!minutes) {
            return std::nullopt;
        }
        hour = *hours;
        minute = *minutes;
        if (reader.Take(':')) {
            const std::optional<int> seconds = reader.Digits(2, 2);
            if (!seconds) {
                return std::nullopt;
            }
            second = *seconds;
        }
        if (reader.Take('.')) {
            const std::optional<std::int64_t> fraction = reader.FractionTicks();
            if (!fraction) {
                return std::nullopt;
            }
            fractionTicks = *fraction;
        }
        if (!reader.AtEnd()) {
            return std::nullopt;
        }
    }
    // Digits checks only how many digits there are; hour 25 or month 13 is turned down here.
    const std::optional<DateTime> date = FromCalendar(*year, *month, *day, hour, minute, second, 0, kind);
    if (!date) {
        return std::nullopt;
    }
    // FromCalendar takes no unit below a millisecond, so the ticks are added afterwards. They stay
    // below one second and so cannot run past the last valid tick.
    return date->AddTicks(fractionTicks);
}

void AppendLogPart(std::string& out, const DateTime& part) {
    out.append(part.ToString());
}

} // namespace game
