#pragma once

#include <string>

namespace engine {

/// The battery's state as the device reports it.
enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

/// Facts about the device that the platform layer fills in at start-up (and refreshes where they change)
/// and game code reads. On the desktop they come from SDL and the OS; tests set them directly.
class Device {
public:
    /// The system language as an English name ("Japanese", "English", "ChineseTraditional", ...);
    /// "Unknown" when the platform reports none it recognises.
    static const std::string& systemLanguage() { return _systemLanguage; }
    static void set_systemLanguage(std::string name) { _systemLanguage = std::move(name); }

    /// Battery charge, 0..1. A device that cannot tell reads as full (1) and not charging.
    static float batteryLevel() { return _batteryLevel; }
    static BatteryStatus batteryStatus() { return _batteryStatus; }
    static void SetBattery(float level, BatteryStatus status) {
        _batteryLevel = level;
        _batteryStatus = status;
    }

    /// The device's model name, e.g. "Pixel 7" or the desktop's product name.
    static const std::string& deviceModel() { return _deviceModel; }
    static void set_deviceModel(std::string model) { _deviceModel = std::move(model); }
    /// A description of the operating system, e.g. "Linux 6.1.0-18-amd64".
    static const std::string& operatingSystem() { return _operatingSystem; }
    static void set_operatingSystem(std::string description) { _operatingSystem = std::move(description); }

private:
    static inline std::string _systemLanguage = "Unknown";
    static inline float _batteryLevel = 1.0f;
    static inline BatteryStatus _batteryStatus = BatteryStatus::NotCharging;
    static inline std::string _deviceModel = "Unknown";
    static inline std::string _operatingSystem = "Unknown";
};

} // namespace engine
