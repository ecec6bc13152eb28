#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/common/DateTime.h"

#include <string>

namespace engine::ui {
class RectTransform;
class Text;
} // namespace engine::ui

namespace game {

// The clock face of the clock mode: the date line and the time in the stored formats, from the device's
// own local time, with the battery group below it.
class ClockText : public engine::Component {
public:
    engine::Handle<engine::ui::Text> tm;
    engine::Handle<engine::ui::RectTransform> batteryRT;
    // The separator between hours and minutes; blinks in the formats without seconds.
    std::string coron = ":";
    std::string date_str;

    // The date line for `now` in the stored `date_format`, upper case; "" when no date shows.
    static std::string DateText(DateTime now);
    // The whole face for `now` in the stored formats.
    void Write(DateTime now);

    void OnEnable() override;
    void Update() override;
};

// The battery percentage under the clock: "57% ", then "Charging" while the device charges or is full.
class BatteryLevel : public engine::Component {
public:
    engine::Handle<engine::ui::Text> batteryText;

    static std::string Text(float level, bool charging);

    void Start() override;
    void Update() override;
};

} // namespace game
