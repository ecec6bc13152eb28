#pragma once

#include "engine/core/Device.h"

namespace platform {

/// What a power supply reports, in SDL's terms.
enum class PowerState { Unknown, OnBattery, NoBattery, Charging, Charged };

/// A battery level 0..1 and status.
struct BatteryReading {
    float level = 1.0f;
    engine::BatteryStatus status = engine::BatteryStatus::NotCharging;
};

/// Turns a power report into a battery reading. `percent` is 0..100 or negative when unknown; a device
/// that cannot tell (no battery, unknown state or level) reads as full and not charging.
BatteryReading ToBatteryReading(PowerState state, int percent);

/// Fills engine::Device from SDL and the OS: battery, device model, OS description and system language.
class DeviceFacts {
public:
    /// Reads every fact once. Call after SDL is started (the window is open).
    static void Fill();
    /// Reads the battery again; cheap enough for every few seconds, not for every frame.
    static void RefreshBattery();
};

} // namespace platform
