#pragma once

#include "engine/core/Object.h"
#include "game/common/DateTime.h"
#include "game/screens/ScreenPanel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class Main;

// The options screen: a scrolled list of rows, one per setting. Every click takes effect at once and is
// stored; the fish counts are applied to the tank when the screen closes. Lives on the panel object,
// which the main screen shows and hides.
class Options : public ScreenPanel {
public:
    static constexpr std::string_view NEW_LINE_STRING = "\n";
    static constexpr std::string_view CAUTION_STATEMENT = "-----------------\n";

    // True while the screen is shown.
    static inline bool isActive = false;

    Options() : ScreenPanel(isActive) {}

    // The text of the time row for `time` in time format `format` (the device's local time).
    [[nodiscard]] static std::string TimeText(int format, DateTime time);

    void OnClickBG();
    void OnClickBGM();
    void OnClickLanguage();
    void OnClickDate();
    void OnClickTime();
    void OnClickAutoFeed();
    void OnClickWater();
    void OnClickSleep();
    void OnClickOrientation();
    void OnClickFAQ();
    void OnClickContact();
    void OnClickMoreApps();
    void OnClickHelpToTranslate();
    void OnClickDataTransfer();

    void OnLanguageChanged();
    void SetBGText();
    void SetBGMText();
    void SetWaterText();
    void SetAutoFeedText();
    void SetSleepText();
    void SetOrientationText();

    // Scene references.
    engine::Handle<Main> main;
    engine::Handle<engine::ui::Text> bgButtonText;
    engine::Handle<engine::ui::Text> bgmButtonText;
    engine::Handle<engine::ui::Text> languageButtonText;
    engine::Handle<engine::ui::Text> dateButtonText;
    engine::Handle<engine::ui::Text> timeButtonText;
    engine::Handle<engine::ui::Text> autoFeedButtonText;
    engine::Handle<engine::ui::Text> waterButtonText;
    engine::Handle<engine::ui::Text> sleepButtonText;
    engine::Handle<engine::ui::Text> orientationButtonText;
    engine::Handle<engine::ui::Text> moreAppsButtonText;
    engine::Handle<engine::ui::Text> helpTranslateButtonText;
    engine::Handle<engine::ui::Text> transferButtonText;
    engine::Handle<engine::ui::Text> fishHeaderText;
    engine::Handle<engine::ui::Text> fishHeaderText2;
    engine::Handle<engine::ui::RectTransform> fishHeaderBG;
    // Opens the backup dialog; the scene binds it. It reports false when there is no dialog to open.
    std::function<bool()> showDataTransferPopup;

    // The fish counts when the screen opened.
    std::vector<std::int32_t> prev_fish_num_list;
    // The clock preview of the time and date rows.
    DateTime now;
    std::string coron = ":";

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RefreshClockRows();
    [[nodiscard]] engine::ui::Text* RowText(const std::string& path) const;
    static void OpenLink(const std::string& url);
};

} // namespace game
