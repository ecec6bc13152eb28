/*
 * Keeps one process-wide clock and supplies two kinds: the operating system's, and one that adds
 * the frame loop's elapsed real time to a start instant. Callers reach the clock through a single
 * slot that Set refills. Both kinds can ask the system's time zone for the offset, which depends
 * on the instant because of daylight saving.
 */
#include "engine/core/DeviceClock.h"

#include "engine/core/Time.h"

#include <ctime>

namespace engine {
namespace {

std::unique_ptr<DeviceClock>& Slot() {
    // Built on first use, so even code running during static initialisation finds a clock.
    static std::unique_ptr<DeviceClock> clock = std::make_unique<SystemDeviceClock>();
    return clock;
}

std::chrono::seconds SystemOffset(DeviceClock::Instant instant) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

} // namespace

DeviceClock& DeviceClock::Current() {
    return *Slot();
}

void DeviceClock::Set(std::unique_ptr<DeviceClock> clock) {
    // The previous clock is destroyed here, so a reference taken from Current() must not be kept
    // across Set.
    Slot() = clock ? std::move(clock) : std::make_unique<SystemDeviceClock>();
}

DeviceClock::Instant SystemDeviceClock::Now() const {
    return std::chrono::system_clock::now();
}

std::chrono::seconds SystemDeviceClock::UtcOffset(Instant instant) const {
    return SystemOffset(instant);
}

ManualDeviceClock::ManualDeviceClock(Instant start)
    : _start(start), _realtimeAtStart(Time::realtimeSinceStartup()), _fixedOffset(false), _utcOffset(0) {}

ManualDeviceClock::ManualDeviceClock(Instant start, std::chrono::seconds utcOffset)
    : _start(start), _realtimeAtStart(Time::realtimeSinceStartup()), _fixedOffset(true),
      _utcOffset(utcOffset) {}

DeviceClock::Instant ManualDeviceClock::Now() const {
    auto elapsed = std::chrono::duration<double>(Time::realtimeSinceStartup() - _realtimeAtStart);
    return _start + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

std::chrono::seconds ManualDeviceClock::UtcOffset(Instant instant) const {
    return _fixedOffset ? _utcOffset : SystemOffset(instant);
}

void ManualDeviceClock::SetNow(Instant instant) {
    _start = instant;
    // Both bases move together; otherwise the time already elapsed would be added to the new
    // instant.
    _realtimeAtStart = Time::realtimeSinceStartup();
}

} // namespace engine
