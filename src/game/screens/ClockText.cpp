/*
 * Builds the date and time as one rich-text string in the stored formats, and keeps a battery
 * label current. Enabling looks up the text label if none is set, writes the face at once and
 * places the battery group to suit the lines shown. From then on each update rereads the formats
 * and rewrites the whole face, while the battery group is placed only on enabling. The battery
 * label works by itself, polling the device every frame.
 */
#include "game/screens/ClockText.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"

#include <array>
#include <cmath>
#include <string_view>

namespace game {
namespace {

constexpr std::array<std::string_view, 6> DATE_PATTERNS = {
    "ddd MM dd yyyy",  "ddd dd MM yyyy",  "yyyy MM dd ddd",
    "ddd MMM dd yyyy", "ddd dd MMM yyyy", "yyyy MMM dd ddd",
};
// The 12-hour faces show AM and PM smaller; the backslashes keep the tag's letters out of the pattern.
constexpr std::string_view SMALL_MARK = "<\\si\\ze=96> tt</\\si\\ze>";

// Changes ASCII letters only; the bytes of other characters pass through, so UTF-8 text stays
// intact.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace

std::string ClockText::DateText(DateTime now) {
    const int format = DataManager::date_format();
    // OnEnable applies the same range to decide whether a date line counts for the battery's
    // place, so the two must change together.
    if (format < 0 || format >= static_cast<int>(DATE_PATTERNS.size())) {
        return "";
    }
    return Upper(now.ToString(DATE_PATTERNS[static_cast<size_t>(format)]));
}

void ClockText::Write(DateTime now) {
    engine::ui::Text* label = tm.get();
    if (label == nullptr) {
        return;
    }
    date_str = DateText(now);
    const int format = DataManager::time_format();
    if (format == 0 || format == 2) {
        if (!date_str.empty()) {
            date_str = "<indent=0.02em>" + date_str + "</indent>\n";
        }
        // The small mark joins only the 12-hour pattern, because + binds tighter than the
        // conditional.
        const std::string pattern = format == 0 ? "HH:mm:ss" : "h:mm:ss" + std::string(SMALL_MARK);
        label->set_text(date_str + "<size=192>" + Upper(now.ToString(pattern)) + "</size>");
    } else if (format == 1 || format == 3) {
        // Odd seconds show the colon, even ones a space: 21:05:07 reads "21:05" and 21:05:08 reads
        // "21 05" in format 1.
        coron = now.Second() % 2 == 1 ? ":" : " ";
        if (!date_str.empty()) {
            date_str = "<line-height=205%><indent=0.02em>" + date_str + "</indent>\n";
        }
        const std::string pattern =
            format == 1 ? "HH" + coron + "mm" : "h" + coron + "mm" + std::string(SMALL_MARK);
        label->set_text(date_str + "<size=222>" + Upper(now.ToString(pattern)) + "</size>");
    } else {
        // Any other time format shows the date line alone.
        label->set_text("<indent=0.02em>" + date_str + "</indent>\n");
    }
}

void ClockText::OnEnable() {
    if (!tm) {
        tm = GetComponent<engine::ui::Text>();
    }
    if (engine::ui::Text* label = tm.get()) {
        label->set_alignment(engine::ui::TextAnchor::MiddleCenter);
    }
    Write(DateTime::Now());
    if (engine::ui::RectTransform* battery = batteryRT.get()) {
        const bool date = DATE_PATTERNS.size() > static_cast<size_t>(DataManager::date_format()) &&
                          DataManager::date_format() >= 0;
        const bool time = DataManager::time_format() >= 0 && DataManager::time_format() <= 3;
        // Without a date the time format makes no difference: date format -1 gives -188, while
        // date format 0 gives -218 with time format 1 and -128 with time format 4.
        battery->anchoredPosition = {4.0f, !date ? -188.0f : time ? -218.0f : -128.0f};
    }
}

void ClockText::Update() {
    Write(DateTime::Now());
}

std::string BatteryLevel::Text(float level, bool charging) {
    // Halves go to the even number in the default rounding mode: 0.125 becomes 12.5, then 12.
    const auto percent = static_cast<long long>(std::nearbyint(level * 100.0f));
    return std::to_string(percent) + "% " + (charging ? "Charging" : "");
}

void BatteryLevel::Start() {
    if (!batteryText) {
        batteryText = GetComponent<engine::ui::Text>();
    }
}

void BatteryLevel::Update() {
    if (engine::ui::Text* label = batteryText.get()) {
        const engine::BatteryStatus status = engine::Device::batteryStatus();
        label->set_text(Text(engine::Device::batteryLevel(), status == engine::BatteryStatus::Charging ||
                                                                 status == engine::BatteryStatus::Full));
    }
}

} // namespace game
