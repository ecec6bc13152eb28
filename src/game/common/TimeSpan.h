/*
 * Wraps one signed 64-bit tick count, which arithmetic and comparison use exactly as integers;
 * only the fractional Total conversions go through double.
 */
#pragma once

#include <compare>
#include <cstdint>

namespace game {

/// A signed length of time in ticks of 100 nanoseconds: the difference of two DateTime values.
class TimeSpan {
public:
    static constexpr std::int64_t TICKS_PER_MILLISECOND = 10'000;
    static constexpr std::int64_t TICKS_PER_SECOND = 1'000 * TICKS_PER_MILLISECOND;
    static constexpr std::int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr std::int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    // Each unit builds on the one above, reaching 864,000,000,000 ticks here, which needs the
    // 64-bit type.
    static constexpr std::int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;

    constexpr TimeSpan() = default;
    // Explicit, so a bare number of seconds or days cannot silently pass as ticks.
    constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}

    [[nodiscard]] constexpr std::int64_t Ticks() const { return _ticks; }
    /// Whole days, truncated toward zero.
    [[nodiscard]] constexpr int Days() const { return static_cast<int>(_ticks / TICKS_PER_DAY); }
    // The cast comes before the division to keep the fraction: 36 hours give 1.5 here but 1 from
    // Days().
    [[nodiscard]] constexpr double TotalDays() const { return static_cast<double>(_ticks) / TICKS_PER_DAY; }
    [[nodiscard]] constexpr double TotalHours() const { return static_cast<double>(_ticks) / TICKS_PER_HOUR; }
    [[nodiscard]] constexpr double TotalMinutes() const {
        return static_cast<double>(_ticks) / TICKS_PER_MINUTE;
    }
    [[nodiscard]] constexpr double TotalSeconds() const {
        return static_cast<double>(_ticks) / TICKS_PER_SECOND;
    }
    [[nodiscard]] constexpr double TotalMilliseconds() const {
        return static_cast<double>(_ticks) / TICKS_PER_MILLISECOND;
    }

    // Nothing checks the range: results must fit 64 bits, about 10.6 million days either way.
    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a._ticks + b._ticks); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a._ticks - b._ticks); }
    friend constexpr TimeSpan operator-(TimeSpan a) { return TimeSpan(-a._ticks); }
    // Defaulting this also supplies ==, and negative spans order below zero.
    friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

private:
    std::int64_t _ticks = 0;
};

} // namespace game
