/*
 * Switches the main screen between its normal view and clock mode, and refreshes the battery bar
 * and the four status values. DataManager holds the mode: a click flips it first, and
 * OnClockModeChanged then reads it to decide what to show and hide, so the flag must be set before
 * that call. The status figures are computed afresh on each update, and DecidePrompt gets the same
 * rounded numbers that the player sees.
 */
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/MossCollider.h"
#include "game/screens/Fades.h"
#include "game/screens/UIManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <string>

// Clock mode and the status panel of the main screen.
namespace game {
namespace {

constexpr float CLOCK_FADE = 0.2f;
constexpr float BATTERY_MIN_WIDTH = 8.0f;

void SetValue(const engine::Handle<engine::ui::Text>& label, const std::string& value) {
    if (engine::ui::Text* text = label.get()) {
        text->set_text(value);
    }
}

} // namespace

void UIManager::OnClickMenuClock(bool byUser) {
    DataManager::set_isClockMode(!DataManager::isClockMode());
    OnClockModeChanged();
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
    prevMenuClickTime = now;
    if (byUser) {
        // The flag has already been flipped here, so true means that this click opened the clock.
        AnalyticsManager::Log(DataManager::isClockMode() ? "ClickClock" : "ClickClockClose");
        if (SoundManager* sound = SoundManager::instance()) {
            sound->Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
        }
        mouseDownTime = now - 2.0f;
    }
}

void UIManager::OnClockModeChanged() {
    if (DataManager::isClockMode()) {
        HideStatus();
        HideMenu();
        ShowClock();
    } else {
        ShowStatus();
        ShowMenu();
        RestartHideMenuTimer();
        HideClock();
    }
}

void UIManager::ShowClock() {
    // With both formats at -1 no fade-in starts, although clock mode itself stays on.
    if (DataManager::date_format() == -1 && DataManager::time_format() == -1) {
        return;
    }
    FadeGroupIn(_clockCGTween, _refs.clockPanel.get(), _clockCG, 0.0f, CLOCK_FADE);
}

void UIManager::HideClock() {
    FadeGroup(_clockCGTween, _clockCG, 0.0f, CLOCK_FADE);
}

void UIManager::UpdateBatteryText() {
    const engine::BatteryStatus status = engine::Device::batteryStatus();
    if (engine::GameObject* mark = _refs.chargingMark.get()) {
        mark->SetActive(status == engine::BatteryStatus::Charging || status == engine::BatteryStatus::Full);
    }
    // A level of 0.5 gives 38. A level of 0.05 gives 3.8, rounded to 4 and then raised to 8, so a
    // nearly empty battery still shows a sliver.
    const float width = std::max(
        std::nearbyint(std::clamp(engine::Device::batteryLevel(), 0.0f, 1.0f) * 76.0f), BATTERY_MIN_WIDTH);
    sizeVec.x = width;
    if (engine::ui::RectTransform* bar = _refs.batteryRT.get()) {
        bar->sizeDelta = {width, 32.0f};
    }
}

void UIManager::UpdateStatusTexts() {
    SetValue(_refs.status1,
             std::to_string(static_cast<long long>(std::nearbyint(DataManager::UserGoldView))));
    // The start date itself is day 1. A clock earlier than the start date gives 0 or less, which
    // the next line raises to 1.
    const int days = (TrustedClock::currentDate().Date() - DataManager::start_time().Date()).Days() + 1;
    SetValue(_refs.status2, std::to_string(std::max(days, 1)));
    // Both casts are needed to keep the fraction: a quarter of the slots covered gives 0.25, hence
    // 75% clean.
    const float moss =
        static_cast<float>(MossCollider::mossCount) / static_cast<float>(MossCollider::SLOT_NUM);
    const int cleanness = static_cast<int>(std::nearbyint(100.0f - moss * 100.0f));
    SetValue(_refs.status3, std::to_string(cleanness) + "%");
    const int satiety = DataManager::satiety_rate();
    SetValue(_refs.status4, std::to_string(satiety) + "%");
    DecidePrompt(cleanness, satiety);
}

} // namespace game
