#pragma once

#include <string>

namespace engine {

/// Facts about the device that the platform layer fills in at start-up (and refreshes where they change)
/// and game code reads. On the desktop they come from SDL and the OS; tests set them directly.
class Device {
public:
    /// The system language as an English name ("Japanese", "English", "ChineseTraditional", ...);
    /// "Unknown" when the platform reports none it recognises.
    static const std::string& systemLanguage() { return _systemLanguage; }
    static void set_systemLanguage(std::string name) { _systemLanguage = std::move(name); }

private:
    static inline std::string _systemLanguage = "Unknown";
};

} // namespace engine
