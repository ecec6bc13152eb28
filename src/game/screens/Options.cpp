/*
 * Runs the options screen: shows the stored settings as button labels and changes them on a press.
 * A setting's handler writes the new value to DataManager, applies it where something running
 * depends on it, then rewrites the label. The store has to come before the label, because the
 * label methods read DataManager. Fish counts work differently: the rows store them while the
 * screen is open, OnEnable copies the counts beforehand, and OnDisable turns the difference into
 * fish added to or removed from the tank. The link buttons go through OpenLink.
 */
#include "game/screens/Options.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/moss/Main.h"
#include "game/screens/ClockText.h"
#include "game/screens/ContactMail.h"
#include "game/screens/FishListRow.h"
#include "game/screens/ScreenPanel.h"
#include "game/screens/UIManager.h"
#include "game/services/AdControl.h"
#include "game/services/AnalyticsManager.h"
#include "game/sim/BoidsManager.h"
#include "game/sound/ClickSound.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "platform/settings/BuildSettings.h"

#include <algorithm>
#include <cctype>

namespace game {
namespace {

constexpr const char* TAG = "Options";
constexpr int ORIENTATION_COUNT = 3;
// The date and time formats run from -1, which is off, up to these last values; a new format needs
// its limit raised here.
constexpr int LAST_DATE_FORMAT = 5;
constexpr int LAST_TIME_FORMAT = 3;
constexpr int AUTO_FEED_OFF = 1;
constexpr int AUTO_FEED_ON = 2;
constexpr const char* ON = "ON";
constexpr const char* OFF = "OFF";

// The rows whose label is one text of the table.
struct RowLabel {
    const char* row;
    TextType text;
};
constexpr RowLabel ROW_LABELS[] = {
    {"bg", TextType::OptionsBackground},   {"orientation", TextType::OptionsOrientation},
    {"bgm", TextType::OptionsBGM},         {"language", TextType::OptionsLanguage},
    {"date", TextType::OptionsDate},       {"time", TextType::OptionsTime},
    {"contact", TextType::OptionsInquiry}, {"autoFeed", TextType::OptionsAutoFeed},
    {"water", TextType::OptionsWater},     {"sleep", TextType::OptionsDisplaySleep},
};

// A null label is skipped, so callers can pass a scene reference or a lookup result without
// checking it first.
void SetText(engine::ui::Text* label, std::string text) {
    if (label != nullptr) {
        label->set_text(std::move(text));
    }
}

std::string Upper(std::string text) {
    // The lambda takes an unsigned char because std::toupper does not accept the negative values a
    // signed char can hold. The text is converted byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void PlayLooping(SoundType type) {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->Play(type, true, 1.0f, true, 0.0f);
    }
}

std::string FishRowName(int id) {
    return "fish" + std::to_string(id);
}

} // namespace

// Formats 1 and 3 show no seconds, so their separator blinks instead: a colon in odd seconds, a
// space in even ones. Format 1 gives "14:05" at 14:05:09 and "14 05" at 14:05:10. Formats 0 and 2
// keep fixed colons. A value outside 0 to 3, such as the stored -1, reads as OFF.
std::string Options::TimeText(int format, DateTime time) {
    const std::string c = time.Second() % 2 == 1 ? ":" : " ";
    switch (format) {
    case 0:
        return time.ToString("HH:mm:ss");
    case 1:
        return time.ToString("HH") + c + time.ToString("mm");
    case 2:
        return Upper(time.ToString("h:mm:ss tt"));
    case 3:
        return Upper(time.ToString("h") + c + time.ToString("mm tt"));
    default:
        return OFF;
    }
}

// Gives null both when the path leads nowhere and when the object there has no Text; SetText
// accepts either.
engine::ui::Text* Options::RowText(const std::string& path) const {
    engine::GameObject* object = ContentChild(path);
    return object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
}

void Options::OnEnable() {
    isActive = true;
    OnScreenRotation();
    OnLanguageChanged();
    RefreshClockRows();
    // A row's Awake does not draw its count, so the counts and button locks are brought up to date
    // here.
    for (int i = 0; i < DataManager::FISH_TYPE_NUM; ++i) {
        engine::GameObject* row = ContentChild(FishRowName(i));
        if (auto* fishRow = row != nullptr ? row->GetComponent<FishListRow>() : nullptr) {
            fishRow->UpdateFishButton();
        }
    }
    // The starting point for OnDisable: it has to be a copy taken before the player can press a
    // row's buttons, since those change the stored counts at once.
    const std::vector<int>& counts = DataManager::fish_num_list();
    prev_fish_num_list.assign(counts.begin(), counts.end());

    // Tweens left from an earlier opening are stopped first, so that two of them do not drive the
    // same panel.
    _fade.Kill();
    _grow.Kill();
    _fade = FadeIn(cg, gameObject());
    if (container) {
        _grow = GrowIntoView(*container, gameObject());
    }
    // Puts the scrolled content back to its starting position, wherever it was left at the last
    // close.
    if (content) {
        content->anchoredPosition = glm::vec2(0.0f);
    }
}

// Brings the tank in line with the counts chosen while the screen was open. A type that went from
// 3 to 5 gives d = 2 and two CreateFish calls; one that went from 5 to 4 gives d = -1 and one
// DeleteFish call. The loop stops at the shorter of the two lists and does not run without a
// BoidsManager.
void Options::OnDisable() {
    isActive = false;
    BoidsManager* manager = BoidsManager::instance();
    const std::vector<int>& counts = DataManager::fish_num_list();
    for (size_t i = 0; i < prev_fish_num_list.size() && i < counts.size() && manager != nullptr; ++i) {
        const int id = static_cast<int>(i);
        for (int d = counts[i] - prev_fish_num_list[i]; d > 0; --d) {
            manager->CreateFish(id);
        }
        for (int d = counts[i] - prev_fish_num_list[i]; d < 0; ++d) {
            manager->DeleteFish(id);
        }
    }
    // Applied once: a second close without an open in between changes nothing.
    prev_fish_num_list.assign(counts.begin(), counts.end());
}

// Runs each frame so that the blinking separator and a change of date show while the screen is
// open.
void Options::Update() {
    RefreshClockRows();
}

void Options::RefreshClockRows() {
    // The time is read once, so both labels and the separator describe the same moment.
    now = DateTime::Now();
    coron = now.Second() % 2 == 1 ? ":" : " ";
    SetText(timeButtonText.get(), TimeText(DataManager::time_format(), now));
    // Off is handled here for the date, whereas TimeText handles it itself for the time.
    SetText(dateButtonText.get(),
            DataManager::date_format() == -1 ? std::string(OFF) : ClockText::DateText(now));
}

// Rewrites the labels in the stored language, which must therefore be set before the call. Runs at
// each opening as well as after a language change, so it also brings the setting values and the
// visibility of the fish rows up to date.
void Options::OnLanguageChanged() {
    SetText(languageButtonText.get(), std::string(LanguageHelper::GetLanguageName(DataManager::language())));
    for (const RowLabel& label : ROW_LABELS) {
        SetText(RowText(std::string(label.row) + "/Label"), LanguageHelper::GetText(label.text));
    }
    SetText(RowText("faq/Button/Text"), LanguageHelper::GetText(TextType::OptionsFAQ));
    SetText(RowText("contact/Button/Text"), LanguageHelper::GetText(TextType::OptionsMail));
    SetText(moreAppsButtonText.get(), LanguageHelper::GetText(TextType::OptionsMoreApps));
    SetText(helpTranslateButtonText.get(), LanguageHelper::GetText(TextType::HelpToTranslate));
    SetText(transferButtonText.get(), LanguageHelper::GetText(TextType::TransferBtn));
    for (int i = 0; i < DataManager::FISH_TYPE_NUM; ++i) {
        engine::GameObject* row = ContentChild(FishRowName(i));
        if (row == nullptr) {
            continue;
        }
        // A type whose maximum is 0 cannot be kept yet, so its row is hidden.
        row->SetActive(DataManager::GetFishMax(i) > 0);
        SetText(RowText(FishRowName(i) + "/Label"),
                Format(LanguageHelper::GetText(TextType::OptionsFishNum), LanguageHelper::GetFishName(i)));
    }
    SetText(fishHeaderText.get(), LanguageHelper::GetText(TextType::OptionsFishList));
    SetText(fishHeaderText2.get(), LanguageHelper::GetText(TextType::OptionsQuantityInstruction));
    // Has to follow the new text, because the width is measured from it: half the preferred width
    // plus 40, so a text 400 wide gets a background 240 wide.
    if (fishHeaderBG && fishHeaderText2) {
        fishHeaderBG->sizeDelta = {fishHeaderText2->preferredWidth() * 0.5f + 40.0f, 38.0f};
    }
    if (container) {
        engine::Transform* close = container->transform().Find("BtnBack/Text");
        SetText(close != nullptr ? close->gameObject().GetComponent<engine::ui::Text>() : nullptr,
                LanguageHelper::GetText(TextType::BtnClose));
    }
    SetBGText();
    SetBGMText();
    SetWaterText();
    SetAutoFeedText();
    SetSleepText();
    SetOrientationText();
}

void Options::SetBGText() {
    // Backgrounds are stored from 0 but numbered from 1 for the player: type 0 shows as 1.
    SetText(bgButtonText.get(),
            Format(LanguageHelper::GetText(TextType::OptionsBackgroundType), DataManager::bg_type() + 1));
}

void Options::SetBGMText() {
    // Here 0 means off and tracks count from 1, so the number is shown as stored, unlike the
    // background's.
    const int track = DataManager::BGM();
    SetText(bgmButtonText.get(),
            track == 0 ? std::string(OFF)
                       : Format(LanguageHelper::GetText(TextType::OptionsBackgroundType), track));
}

void Options::SetWaterText() {
    SetText(waterButtonText.get(), DataManager::waterSound() ? ON : OFF);
}

void Options::SetAutoFeedText() {
    // Anything other than AUTO_FEED_ON shows as off; OnClickAutoFeed tests the same way, so the
    // next press then turns it on.
    SetText(autoFeedButtonText.get(), DataManager::AutoFeed() == AUTO_FEED_ON ? ON : OFF);
}

void Options::SetSleepText() {
    SetText(sleepButtonText.get(),
            LanguageHelper::GetText(DataManager::NeverSleep() ? TextType::OptionsNeverSleep
                                                              : TextType::OptionsFollowOS));
}

void Options::SetOrientationText() {
    // The order must match the stored orientation values 0, 1 and 2, which serve as the index; the
    // clamp keeps another stored value inside the array.
    static constexpr TextType NAMES[] = {TextType::OptionsAutoRotate, TextType::OptionsLandscape,
                                         TextType::OptionsPortrait};
    const int orientation = std::clamp(DataManager::Orientation(), 0, ORIENTATION_COUNT - 1);
    SetText(orientationButtonText.get(), LanguageHelper::GetText(NAMES[orientation]));
}

void Options::OnClickBG() {
    const int next = DataManager::bg_type() + 1;
    // Wraps after the last background: with a maximum of 3 the types go 0, 1, 2, 0.
    DataManager::set_bg_type(next >= DataManager::BackgroundMax() ? 0 : next);
    if (main) {
        main->UpdateBG();
    }
    SetBGText();
    PlayClickSound();
}

// Steps through off and the tracks: with a maximum of 3 the stored value goes 0, 1, 2, 3, 0.
// Everything is stopped first so that the old track does not play on under the new one.
void Options::OnClickBGM() {
    SoundManager::StopAll();
    const int next = DataManager::BGM() + 1;
    if (next > DataManager::BGMMax()) {
        DataManager::set_BGM(0);
    } else {
        DataManager::set_BGM(next);
        // Track 1 maps to BGM1 itself, track 2 to the value after it, so the track entries of
        // SoundType must stay consecutive.
        PlayLooping(static_cast<SoundType>(static_cast<int>(SoundType::BGM1) + next - 1));
    }
    // Stopping everything stopped the water too.
    if (DataManager::waterSound()) {
        PlayLooping(SoundType::WATER);
    }
    SetBGMText();
    engine::AudioMixer::Shared().SetMasterVolume(1.0f);
    PlayClickSound();
}

void Options::OnClickWater() {
    const bool on = !DataManager::waterSound();
    DataManager::set_waterSound(on);
    if (on) {
        PlayLooping(SoundType::WATER);
    } else {
        // Stops the water alone, so the music plays on.
        SoundManager::Stop(SoundType::WATER);
    }
    SetWaterText();
    engine::AudioMixer::Shared().SetMasterVolume(1.0f);
    PlayClickSound();
}

void Options::OnClickLanguage() {
    // Stored first, because the refresh that follows reads the language from DataManager;
    // UIManager is then told so that it can follow too.
    DataManager::set_language(std::string(LanguageHelper::GetNextLanguage(DataManager::language())));
    OnLanguageChanged();
    if (UIManager* ui = UIManager::instance()) {
        ui->OnLanguageChanged();
    }
    PlayClickSound();
}

void Options::OnClickDate() {
    // Counts downwards: from 0 to -1 (off), then to the last format, 5, and on to 4. OnClickTime
    // does the same with 3 as its last format.
    const int next = DataManager::date_format() - 1;
    DataManager::set_date_format(next < -1 ? LAST_DATE_FORMAT : next);
    RefreshClockRows();
    PlayClickSound();
}

void Options::OnClickTime() {
    const int next = DataManager::time_format() - 1;
    DataManager::set_time_format(next < -1 ? LAST_TIME_FORMAT : next);
    RefreshClockRows();
    PlayClickSound();
}

void Options::OnClickAutoFeed() {
    DataManager::set_AutoFeed(DataManager::AutoFeed() == AUTO_FEED_ON ? AUTO_FEED_OFF : AUTO_FEED_ON);
    SetAutoFeedText();
    PlayClickSound();
}

void Options::OnClickSleep() {
    const bool never = !DataManager::NeverSleep();
    DataManager::set_NeverSleep(never);
    // Applied to the device at once as well as stored, so the choice takes effect without a
    // restart.
    engine::Screen::set_sleepTimeout(never ? engine::SleepTimeout::NeverSleep
                                           : engine::SleepTimeout::SystemSetting);
    SetSleepText();
    PlayClickSound();
}

void Options::OnClickOrientation() {
    AnalyticsManager::Log("OnClickOrientation");
    // Stored before SetOrientation, which is given no value. The remainder wraps 2 back to 0, auto
    // rotate.
    DataManager::set_Orientation((DataManager::Orientation() + 1) % ORIENTATION_COUNT);
    if (main) {
        main->SetOrientation();
    }
    SetOrientationText();
    PlayClickSound();
}

// A link that cannot be opened leaves a warning and nothing else. The URL is kept out of the
// message; the contact link carries the player's facts in it.
void Options::OpenLink(const std::string& url) {
    if (!engine::Application::OpenURL(url)) {
        engine::Log::Warning(TAG, "the link was not opened");
    }
}

void Options::OnClickFAQ() {
    AnalyticsManager::Log("ClickFAQ");
    const auto& pages = platform::BuildSettings::Current().faqPages;
    auto page = pages.find(DataManager::language());
    // A language without its own page falls back to the English one; if that is missing too, the
    // press just makes its click.
    if (page == pages.end()) {
        page = pages.find("en");
    }
    if (page != pages.end()) {
        OpenLink(page->second);
    }
    PlayClickSound();
}

void Options::OnClickContact() {
    const DateTime today = TrustedClock::currentDate().Date();
    // Compares dates without their time of day and counts the first day as 1: a tank started on
    // the 3rd is at day 3 on the 5th. The max below keeps the count at 1 when the clock stands
    // before the start date.
    const int days = (today - DataManager::start_time().Date()).Days() + 1;
    ContactFacts facts{.appVersion = engine::Application::version(),
                       .deviceModel = engine::Device::deviceModel(),
                       .screenWidth = engine::Screen::width(),
                       .screenHeight = engine::Screen::height(),
                       .operatingSystem = engine::Device::operatingSystem(),
                       .systemLanguage = engine::Device::systemLanguage(),
                       .days = std::max(days, 1),
                       .gold = DataManager::UserGold(),
                       .rewardWatchCount = DataManager::reward_watch_count(),
                       .rewardMaxCount = DataManager::RewardMaxCount,
                       .clockSucceeded = TrustedClock::succeeded(),
                       .analyticsId = AnalyticsManager::id()};
    OpenLink(ContactMailLink(platform::BuildSettings::Current().supportMail,
                             LanguageHelper::GetText(TextType::OptionsMailTitle), ContactMailBody(facts)));
    PlayClickSound();
}

void Options::OnClickMoreApps() {
    AnalyticsManager::Log("ClickMoreApps");
    OpenLink(platform::BuildSettings::Current().makerAppsUrl);
    PlayClickSound();
}

void Options::OnClickHelpToTranslate() {
    AnalyticsManager::Log("ClickHelpToTranslate");
    OpenLink(platform::BuildSettings::Current().translationUrl);
    PlayClickSound();
}

void Options::OnClickDataTransfer() {
    AnalyticsManager::Log("ClickDataTransfer");
    // The callback may be unset, or may return false when it showed no dialog; the empty check has
    // to come first, since calling an empty std::function throws.
    if (!showDataTransferPopup || !showDataTransferPopup()) {
        engine::Log::Info(TAG, "there is no data transfer dialog in this scene yet");
    }
    PlayClickSound();
}

} // namespace game
