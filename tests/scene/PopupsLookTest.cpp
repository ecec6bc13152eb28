/*
 * Drives one run of the app per language and screen shape from a fixed timetable. Steps lists the
 * calls that open the popups, and Timings turns their delays into absolute times, which the test
 * uses for screenshots, the scripted back key and the length of the run, and PopupProbe for
 * opening and checking. The probe opens a step in Update, measures it in LateUpdate once it is
 * due, and collects faults in a list owned by the test, which reports them after the run. The
 * steps share one app and its state, so their order matters.
 */
#include "ScreensLookFixture.h"
#include "app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/backup/CloudSaveManager.h"
#include "game/core/DataManager.h"
#include "game/screens/PopupWindow.h"
#include "game/screens/Shop.h"
#include "game/screens/UIManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "platform/storage/SaveStore.h"
#include "scene/MainScene.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

// Opens every popup of the app in turn, headless, in each language held upright and sideways, through
// the same calls the game makes, and checks each once it has fully appeared: the message lies inside
// its window and above its buttons, the window inside the screen, and the menu is out of the way. Set
// NERILO_SCREENS_DIR to keep a screenshot of each.
namespace scene {
namespace {

namespace fs = std::filesystem;
using game::LanguageHelper;
using game::TextType;
using game::UIManager;

// Seconds from a popup's Show to the moment it stands still: its fade (0.3 s) after its delay, with
// room for the growth (0.2 s) and a frame.
constexpr double SETTLE_SECONDS = 0.6;
// The first-run instruction opens by itself at start-up.
constexpr double FIRST_STEP_SECONDS = 1.5;
// Must stay below FIRST_STEP_SECONDS, since the first step replaces the instruction. Its check at
// 1.4 s and its screenshot at 1.45 s both come before 1.5 s.
constexpr double START_MESSAGE_READY = 1.4;

// One popup to open. The name labels its faults and its screenshot file.
struct Step {
    const char* name;
    double delay; // the popup's own delay after the step's call
    std::function<void(engine::Scene&)> open;
};

// There is a single popup window, so the steps press OK or Cancel on whatever the step before left
// open.
game::PopupWindow& Popup() {
    return *game::PopupWindow::instance();
}

game::Shop& ShopOf(engine::Scene& scene) {
    return *scene.Find("Canvas/shopPanel")->GetComponent<game::Shop>();
}

void Message(const std::string& text) {
    UIManager::instance()->ShowMessage(text, 0.0f, game::CloudSaveManager::MESSAGE_HEIGHT, nullptr);
}

// The order is part of the script. The shop opened for the reward stays open for the purchases,
// each confirmation is answered by the step after it, and the gold is taken away once both
// purchases are done. Moving a step changes what the next ones find on the screen.
std::vector<Step> Steps() {
    // Holds the function, not its result. The list is built before the app creates the scene, so
    // the manager must be looked up when a step runs.
    UIManager* (*ui)() = &UIManager::instance;
    return {
        {"whatsnew", 0.0,
         [ui](engine::Scene&) {
             ui()->ShowMessage(LanguageHelper::GetText(TextType::WhatsNew), 0, 776, nullptr);
         }},
        {"cleanup-bonus", 1.5, [ui](engine::Scene&) { ui()->ShowCleanUpBonus(); }},
        {"cleanup", 1.5, [ui](engine::Scene&) { ui()->ShowCleanUpBonus(); }},
        {"feed-bonus", 1.0, [ui](engine::Scene&) { ui()->ShowFeedBonus(); }},
        {"special-bonus", 1.0, [ui](engine::Scene&) { ui()->ShowSpecialBonus(); }},
        // Over the shop, whose thumbnails the purchase questions then show.
        {"reward-earned", 0.0,
         [ui](engine::Scene&) {
             ui()->OnClickShop(false);
             ui()->ShowRewardEarnedPopup();
         }},
        {"purchase-confirm", 0.0, [](engine::Scene& scene) { ShopOf(scene).OnClickFish(3); }},
        {"purchased-fish", 0.3, [](engine::Scene&) { Popup().OnClickOK(); }},
        {"cleaner-confirm", 0.0, [](engine::Scene& scene) { ShopOf(scene).OnClickAddCleanerButton(); }},
        {"purchased-cleaner", 0.3, [](engine::Scene&) { Popup().OnClickOK(); }},
        {"not-enough-gold", 0.0,
         [](engine::Scene& scene) {
             // Emptying the purse has to follow the two purchases, which are paid from the gold
             // the test put into the save.
             game::DataManager::set_UserGold(0);
             ShopOf(scene).OnClickFish(4);
         }},
        // The script presses the back key on the main screen just after this step.
        {"quit", 0.1,
         [ui](engine::Scene&) {
             // Dismisses the last shop message and closes the shop, so that the scripted back key
             // reaches the main screen. The popup is opened by that key, not by this call, hence
             // the delay of 0.1 s.
             Popup().OnClickOK();
             ui()->OnClickShopClose(false);
         }},
        {"save-error", 0.0,
         [](engine::Scene&) {
             // Cancels the quit question so that the app keeps running. The popup expected next
             // comes from the logged exception; nothing here opens it directly.
             Popup().OnClickCancel();
             engine::Log::Exception("SaveStore", std::string("disk I/O error writing ") +
                                                     std::string(platform::SaveStore::FILE_NAME));
         }},
        {"fresh-tank", 0.0,
         [](engine::Scene&) {
             // The inserted path has a line break of its own, so the message grows by more than
             // the translated text.
             Message(game::Format(LanguageHelper::GetText(TextType::MessageFreshTank),
                                  "/home/someone/.local/share/nerilo/\nnerilo_save.db.broken"));
         }},
        {"backup-completed", 0.0,
         [](engine::Scene&) {
             Message(game::CloudSaveManager::BackupCompletedMessage("K7Q2ZD9XW4M3RT8PB6A"));
         }},
        {"restore-completed", 0.0,
         [](engine::Scene&) { Message(LanguageHelper::GetText(TextType::RestoreCompleted)); }},
        {"data-not-found", 0.0,
         [](engine::Scene&) { Message(LanguageHelper::GetText(TextType::DataNotFound)); }},
        {"server-unreachable", 0.0,
         [](engine::Scene&) {
             Message(game::CloudSaveManager::FailureMessage(
                 true, "Failed to connect to 127.0.0.1 port 8443 after 0 ms: Couldn't connect to server"));
         }},
        {"transfer-failed", 0.0,
         [](engine::Scene&) {
             Message(
                 game::CloudSaveManager::FailureMessage(false, "The downloaded file is not a save file-10"));
         }},
    };
}

// When each step opens its popup and when that popup stands still.
struct Timing {
    // Both are seconds since the start of the app, on the clock the probe reads.
    double open;
    double ready;
};

std::vector<Timing> Timings(const std::vector<Step>& steps) {
    std::vector<Timing> timings;
    double at = FIRST_STEP_SECONDS;
    for (const Step& step : steps) {
        timings.push_back({at, at + step.delay + SETTLE_SECONDS});
        at += step.delay + SETTLE_SECONDS + 0.1;
    }
    return timings;
}

// Whether `inner` lies within `outer` (screen pixels), to a hair.
bool Within(const engine::ui::Rect& inner, const engine::ui::Rect& outer) {
    // Half a pixel absorbs rounding in the layout: an edge 0.4 outside still passes, one 0.6
    // outside does not.
    constexpr float HAIR = 0.5f;
    return inner.min.x >= outer.min.x - HAIR && inner.min.y >= outer.min.y - HAIR &&
           inner.max.x <= outer.max.x + HAIR && inner.max.y <= outer.max.y + HAIR;
}

// Runs the steps and notes what does not fit. Step -1 is the first-run instruction.
class PopupProbe : public engine::Component {
public:
    // _timings is computed from _steps, and members are initialised in the order they are
    // declared, so _steps must stay declared before it. The fault list is held by reference and
    // has to outlive the probe.
    PopupProbe(std::vector<Step> steps, std::vector<std::string>& faults)
        : _steps(std::move(steps)), _timings(Timings(_steps)), _faults(faults) {}

    // Opens at most one step per frame, in list order.
    void Update() override {
        const double now = engine::Time::realtimeSinceStartup();
        if (_next < _steps.size() && now >= _timings[_next].open) {
            _steps[_next].open(scene());
            ++_next;
        }
    }
    void LateUpdate() override {
        const double now = engine::Time::realtimeSinceStartup();
        if (_checked < 0 && now >= START_MESSAGE_READY) {
            Check("instruction");
            _checked = 0;
        }
        // The test for zero or more has to come first: -1 converted to size_t would be a huge
        // index. Once the instruction is checked, _checked is the index of the next step to
        // measure.
        if (_checked >= 0 && static_cast<size_t>(_checked) < _steps.size() &&
            now >= _timings[_checked].ready) {
            Check(_steps[_checked].name);
            ++_checked;
        }
    }

private:
    void Check(const std::string& name) {
        game::PopupWindow& popup = Popup();
        const game::PopupWindowParts& parts = popup.parts();
        // A popup that is closed or still fading has no final layout, so this is noted as the one
        // fault and the measurements are skipped. The later checks do not return, so one popup can
        // add several faults.
        if (!popup.isActive() || parts.cg->alpha < 0.99f) {
            _faults.push_back(name + ": the popup is not open");
            return;
        }
        const engine::ui::RectTransform& window = *parts.window;
        const engine::ui::RectTransform& area = parts.txt->rectTransform();
        const float needed = parts.txt->preferredHeight();
        // Compares heights in the text's own layout units, with one unit of slack, whereas the
        // checks below use screen pixels.
        if (needed > area.rect().height() + 1.0f) {
            _faults.push_back(name + ": the message needs " + std::to_string(needed) + " of " +
                              std::to_string(area.rect().height()) + ": " + parts.txt->text());
        }
        const engine::ui::Rect windowRect = window.screenRect();
        const engine::ui::Rect areaRect = area.screenRect();
        if (!Within(areaRect, windowRect)) {
            _faults.push_back(name + ": the text area leaves the window");
        }
        const engine::ui::Rect screen{
            {0.0f, 0.0f},
            {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}};
        if (!Within(windowRect, screen)) {
            _faults.push_back(name + ": the window leaves the screen");
        }
        // Screen y grows upwards, so a button's top edge must not rise above the bottom edge of
        // the text. With the text ending at 300, a button top at 300.4 passes and one at 301 is a
        // fault. Hidden buttons are left out.
        for (engine::GameObject* button :
             {&parts.btnOK->gameObject(), &parts.btnCancel->gameObject(), parts.btnReward.get()}) {
            const auto* rt = button->GetComponent<engine::ui::RectTransform>();
            if (button->activeInHierarchy() && rt->screenRect().max.y > areaRect.min.y + 0.5f) {
                _faults.push_back(name + ": the text area overlaps " + button->name());
            }
        }
        if (engine::GameObject* menu = scene().Find("Canvas/menu");
            menu != nullptr && menu->activeInHierarchy()) {
            _faults.push_back(name + ": the menu shows beside the popup");
        }
    }

    std::vector<Step> _steps;
    std::vector<Timing> _timings;
    std::vector<std::string>& _faults;
    size_t _next = 0;
    int _checked = -1;
};

using PopupsLookTest = ScreensLookFixture;

TEST_P(PopupsLookTest, EveryPopupFitsItsWindowAndTheScreen) {
    const Look look = GetParam();
    const std::string name = NameOf(look);
    const fs::path data = _folder / ("popups-data-" + name);
    // Clears what an earlier run saved, so that the app finds a first run and shows the
    // instruction.
    fs::remove_all(data);
    fs::create_directories(data);
    // A first run with gold to spend.
    platform::SaveStore::OpenDefault(data);
    game::DataManager::Reload();
    game::DataManager::set_language(look.language);
    game::DataManager::set_UserGold(1234567);
    // Written and closed before the app starts, because the app is pointed at the same folder
    // below.
    platform::SaveStore::Default().Close();

    const std::vector<Step> steps = Steps();
    // The probe computes the same times from the same steps, so the screenshots and the back key
    // match what it opens.
    const std::vector<Timing> timings = Timings(steps);
    app::Options options;
    options.headless = true;
    options.virtualTime = true;
    options.seed = 1;
    options.width = look.width;
    options.height = look.height;
    options.dataDir = data.string();
    // Runs a little past the last step, so that its check and its screenshot at 0.05 s after ready
    // still happen.
    options.seconds = timings.back().ready + 0.2;
    options.screenshotsAt.push_back(
        {START_MESSAGE_READY + 0.05, (_folder / ("popup-" + name + "-00-instruction.png")).string()});
    for (size_t i = 0; i < steps.size(); ++i) {
        // Two digits keep the files in step order when sorted: index 0 gives 01 and index 9 gives
        // 10, while 00 belongs to the instruction.
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        options.screenshotsAt.push_back(
            {timings[i].ready + 0.05,
             (_folder / ("popup-" + name + "-" + number + "-" + steps[i].name + ".png")).string()});
    }
    // The back key is timed by this index, so the name is checked: a step inserted earlier in the
    // list would otherwise send the key to another popup.
    const size_t quit = 11;
    ASSERT_STREQ(steps[quit].name, "quit");
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the app reads it. The quit step opens at about 14.8 s, which puts the key at 14.85.
    std::ofstream(data / "script.txt") << timings[quit].open + 0.05 << " back\n";
    options.script = (data / "script.txt").string();

    std::vector<std::string> faults;
    const int code = app::Run(options, [&](engine::Scene& scene) {
        BuildMainScene(scene);
        scene.CreateObject("probe").AddComponent<PopupProbe>(steps, faults);
    });
    // Stands before the assertion, which returns on failure, so the reload happens after a failed
    // run as well.
    game::DataManager::Reload();
    ASSERT_EQ(code, 0);
    for (const std::string& fault : faults) {
        // A non-fatal failure per fault, so that one run reports every popup that does not fit.
        ADD_FAILURE() << fault;
    }
}

// Five languages, first upright and then sideways, make ten runs; the name of the look keeps their
// folders and screenshots apart.
INSTANTIATE_TEST_SUITE_P(Languages, PopupsLookTest,
                         testing::Values(Look{"ja", 540, 960}, Look{"en", 540, 960}, Look{"ko", 540, 960},
                                         Look{"fr", 540, 960}, Look{"zh-Hant", 540, 960},
                                         Look{"ja", 960, 540}, Look{"en", 960, 540}, Look{"ko", 960, 540},
                                         Look{"fr", 960, 540}, Look{"zh-Hant", 960, 540}),
                         ScreensLookFixture::ParamName);

} // namespace
} // namespace scene
