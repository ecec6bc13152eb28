/*
 * Collects facts about the machine from SDL, uname and a firmware file and stores them in
 * engine::Device. Fill gathers them all, and RefreshBattery, which Fill also calls, can be
 * repeated alone to update the battery. Each source has a fallback, so a fact that cannot be read
 * still gets a usable value.
 */
#include "platform/device/DeviceFacts.h"

#include "engine/core/Log.h"
#include "platform/device/Language.h"

#include <SDL.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <sys/utsname.h>

namespace platform {
namespace {

constexpr const char* TAG = "Device";

PowerState FromSdl(SDL_PowerState state) {
    switch (state) {
    case SDL_POWERSTATE_ON_BATTERY:
        return PowerState::OnBattery;
    case SDL_POWERSTATE_NO_BATTERY:
        return PowerState::NoBattery;
    case SDL_POWERSTATE_CHARGING:
        return PowerState::Charging;
    case SDL_POWERSTATE_CHARGED:
        return PowerState::Charged;
    case SDL_POWERSTATE_UNKNOWN:
        return PowerState::Unknown;
    }
    // Reached only by a value outside the listed ones; without a default label, compilers can warn
    // when an enumerator is not handled.
    return PowerState::Unknown;
}

// A file that is missing or unreadable gives an empty string, which DeviceModel takes as no
// product name.
std::string ReadFirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::string DeviceModel() {
    // A desktop's product name, where the firmware tells it.
    std::string product = ReadFirstLine("/sys/class/dmi/id/product_name");
    if (!product.empty()) {
        return product;
    }
    return std::string(SDL_GetPlatform()) + " desktop";
}

std::string OperatingSystem() {
    utsname name{};
    // On failure the bare platform name stands in for the system name and release.
    if (uname(&name) == 0) {
        return std::string(name.sysname) + " " + name.release;
    }
    return SDL_GetPlatform();
}

std::string SystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        return "Unknown";
    }
    std::string name = "Unknown";
    // The list is in order of preference and ends with an entry whose language is null, so the
    // first entry is tested before use.
    if (locales[0].language != nullptr) {
        name = LanguageName(locales[0].language, locales[0].country != nullptr ? locales[0].country : "");
    }
    // One call frees the whole list. `name` is a separate string, so it survives this.
    SDL_free(locales);
    return name;
}

} // namespace

BatteryReading ToBatteryReading(PowerState state, int percent) {
    // 37 gives 0.37, anything above 100 gives 1.0, and a negative percent counts as full. Only
    // OnBattery and Charging use this level.
    float level = percent >= 0 ? static_cast<float>(std::min(percent, 100)) / 100.0f : 1.0f;
    switch (state) {
    case PowerState::OnBattery:
        return {level, engine::BatteryStatus::Discharging};
    case PowerState::Charging:
        return {level, engine::BatteryStatus::Charging};
    case PowerState::Charged:
        return {1.0f, engine::BatteryStatus::Full};
    case PowerState::NoBattery:
    case PowerState::Unknown:
        return {1.0f, engine::BatteryStatus::NotCharging};
    }
    return {};
}

void DeviceFacts::Fill() {
    engine::Device::set_deviceModel(DeviceModel());
    engine::Device::set_operatingSystem(OperatingSystem());
    engine::Device::set_systemLanguage(SystemLanguage());
    RefreshBattery();
    // Logged last because it reads back the values stored above.
    engine::Log::Info(TAG, engine::Concat("model ", engine::Device::deviceModel(), ", OS ",
                                          engine::Device::operatingSystem(), ", language ",
                                          engine::Device::systemLanguage(), ", battery ",
                                          engine::Device::batteryLevel()));
}

void DeviceFacts::RefreshBattery() {
    // Starts as unknown, which ToBatteryReading reads as full.
    int percent = -1;
    SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
    BatteryReading reading = ToBatteryReading(FromSdl(state), percent);
    engine::Device::SetBattery(reading.level, reading.status);
}

} // namespace platform
