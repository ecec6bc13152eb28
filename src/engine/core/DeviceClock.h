#pragma once

#include <chrono>
#include <memory>

namespace engine {

/// The device's own wall clock: the current instant and the local time zone's offset from UTC.
/// Everything that needs the device time reads DeviceClock::Current(), so tests and --now can replace it.
class DeviceClock {
public:
    using Instant = std::chrono::system_clock::time_point;

    virtual ~DeviceClock() = default;
    /// The current instant.
    [[nodiscard]] virtual Instant Now() const = 0;
    /// Offset of local time from UTC at `instant` (positive east of Greenwich).
    [[nodiscard]] virtual std::chrono::seconds UtcOffset(Instant instant) const = 0;

    /// The clock in force; the system clock unless Set replaced it.
    static DeviceClock& Current();
    /// Replaces the clock in force; nullptr restores the system clock.
    static void Set(std::unique_ptr<DeviceClock> clock);
};

/// The operating system's clock and time zone.
class SystemDeviceClock final : public DeviceClock {
public:
    [[nodiscard]] Instant Now() const override;
    [[nodiscard]] std::chrono::seconds UtcOffset(Instant instant) const override;
};

/// A clock that starts at a chosen instant and then runs with the frame loop's real time
/// (Time::realtimeSinceStartup), so virtual-time runs live through hours deterministically.
/// The offset is fixed, or the system's time zone when not given.
class ManualDeviceClock final : public DeviceClock {
public:
    explicit ManualDeviceClock(Instant start);
    ManualDeviceClock(Instant start, std::chrono::seconds utcOffset);

    [[nodiscard]] Instant Now() const override;
    [[nodiscard]] std::chrono::seconds UtcOffset(Instant instant) const override;

    /// Moves the clock to `instant` from now on (the user moving the device clock).
    void SetNow(Instant instant);

private:
    Instant _start;
    double _realtimeAtStart;
    bool _fixedOffset;
    std::chrono::seconds _utcOffset;
};

} // namespace engine
