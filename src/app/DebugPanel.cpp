/*
 * Builds a sheet of cheats for developers on a canvas of its own, with a text about the current
 * state, a status line and one button for each row of a fixed table. A tap goes by name through
 * Run, which finds the row, runs its function and marks the text as out of date; the next Update
 * rewrites it while the sheet is open. The cheats act directly on the live game state and
 * services, so what they change is the player's real data. AddTo has to build the widgets first,
 * since the other methods reach them through pointers that they check before use.
 */
#include "app/DebugPanel.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GDPRManager.h"
#include "game/services/MyReviewManager.h"
#include "game/services/NotificationsManager.h"
#include "platform/storage/SaveStore.h"
#include "scene/ScreenWidgets.h"

#include <algorithm>

namespace app {
namespace {

using engine::ui::TextAnchor;
using game::DataManager;
using game::DateTime;
using game::TimeSpan;
using scene::ScreenPalette;

// Under the frame-rate counter, over everything of the game.
constexpr int PANEL_SORTING_ORDER = 9000;
// Two columns and the gap take 470 + 16 + 470 = 956 of the canvas's 1080 units of width, so wider
// buttons soon run out of room.
constexpr float BUTTON_WIDTH = 470.0f;
constexpr float BUTTON_HEIGHT = 96.0f;
constexpr float BUTTON_GAP = 16.0f;
constexpr double REFRESH_SECONDS = 0.5;

// TimeSpan counts ticks, 10,000,000 to the second: 12 hours make 432,000,000,000.
TimeSpan Hours(double hours) {
    return TimeSpan(static_cast<std::int64_t>(hours * 3600.0 * 1e7));
}

// The save file of a tank well into its life: every kind of animal, gold, moss on half the glass.
void LoadTestSave() {
    DataManager::set_tutorial_status(3);
    DataManager::set_UserGold(25000);
    for (int type = 0; type < DataManager::FISH_TYPE_NUM; ++type) {
        // Tops each kind up to two and takes none away: a maximum of 1 gains 1, one of 3 stays.
        // The maximum is raised first, so that the number shown stays within it.
        const int wanted = 2 - DataManager::GetFishMax(type);
        if (wanted > 0) {
            DataManager::AddFishMax(type, wanted);
        }
        const int shown = 2 - DataManager::GetFishNum(type);
        if (shown > 0) {
            DataManager::AddFishNum(type, shown);
        }
    }
    std::vector<bool> moss(DataManager::MOSS_CELL_NUM, false);
    for (size_t i = 0; i < moss.size(); i += 2) {
        moss[i] = true;
    }
    DataManager::set_mossExistList(moss);
    DataManager::set_satiety_rate(40);
}

// The tank's first day one day earlier. The game state keeps the first start date it is given, so the
// key is written as the game state stores it and read again.
void MoveStartBack() {
    const DateTime earlier = DataManager::start_time() - TimeSpan(TimeSpan::TICKS_PER_DAY);
    platform::SaveStore::Default().Save("start_time", std::to_string(earlier.ToBinary()));
    DataManager::Reload();
}

} // namespace

// The table is built on the first call and shared from then on. A row's position decides where its
// button goes. Its name is both the button's object name and the key Run looks for, so names must
// differ: with two alike only the first would run. The functions capture nothing and get the panel
// as an argument.
const std::vector<DebugPanel::Cheat>& DebugPanel::Cheats() {
    static const std::vector<Cheat> cheats = {
        {"debugAddGold", "+1000 gold",
         [](DebugPanel&) { DataManager::set_UserGold(DataManager::UserGold() + ADD_GOLD); }},
        {"debugSetGold", "Gold = 99999", [](DebugPanel&) { DataManager::set_UserGold(SET_GOLD); }},
        {"debugClearData", "Clear all data",
         [](DebugPanel& panel) {
             const double now = engine::Time::realtimeSinceStartup();
             // A negative time means not armed. The first tap only arms and asks; a second one
             // within CONFIRM_SECONDS clears, and a later one counts as a first tap again.
             if (panel._clearArmedAt < 0.0 || now - panel._clearArmedAt > CONFIRM_SECONDS) {
                 panel._clearArmedAt = now;
                 panel.Say("Tap \"Clear all data\" again to clear everything");
                 return;
             }
             // Disarmed before clearing, so that a further tap has to be confirmed anew.
             panel._clearArmedAt = -1.0;
             DataManager::ClearAllData();
             DataManager::Reload();
             panel.Say("All data cleared");
         }},
        {"debugTestSave", "Load test save", [](DebugPanel&) { LoadTestSave(); }},
        {"debugStartBack", "Start date -1 day", [](DebugPanel&) { MoveStartBack(); }},
        {"debugSatiety", "Satiety -20",
         [](DebugPanel&) {
             // The floor keeps satiety from going negative: 10 less a step of 20 gives 0.
             DataManager::set_satiety_rate(std::max(0, DataManager::satiety_rate() - SATIETY_STEP));
         }},
        {"debugMoss", "Age moss 12 h",
         [](DebugPanel&) {
             // Places no moss itself; it only makes the last moss time lie further back.
             DataManager::set_last_moss_time(DataManager::last_moss_time() - Hours(MOSS_AGE_HOURS));
         }},
        {"debugResetConsent", "Reset consent", [](DebugPanel&) { game::GDPRManager::GDPRReset(); }},
        {"debugReview", "Request review", [](DebugPanel&) { game::MyReviewManager::RequestReview(); }},
        {"debugNotify", "Notification permission",
         [](DebugPanel&) {
             if (game::NotificationsManager* notifications = game::NotificationsManager::instance()) {
                 notifications->ShowAuthorization();
                 notifications->StartRoutine(notifications->RequestAuthorization());
             }
         }},
        {"debugFps", "Frame rate",
         [](DebugPanel& panel) {
             // The callback may be empty, and calling an empty std::function throws.
             if (panel._toggleFrameRate) {
                 panel._toggleFrameRate();
             }
         }},
    };
    return cheats;
}

// Reads the live state on each call and keeps nothing. An empty transfer code or install id gets a
// placeholder, so that a missing value can be told from a text that failed to show.
std::string DebugPanel::Describe() {
    const std::string& code = DataManager::transferCode();
    return engine::Concat(
        "transfer code: ", code.empty() ? "(none)" : code,
        "\ninstall id: ", game::AnalyticsManager::id().empty() ? "(not yet)" : game::AnalyticsManager::id(),
        "\ndevice: ", engine::Device::deviceModel(), ", ", engine::Device::operatingSystem(),
        "\nfeed date: ", DataManager::feed_date().ToString(),
        "\nfeed bonus date: ", DataManager::feed_bonus_date().ToString(),
        "\nstart date: ", DataManager::start_time().ToString(), "\ngold: ", DataManager::UserGold(),
        " (shown ", static_cast<long long>(DataManager::UserGoldView), "), satiety ",
        DataManager::satiety_rate(), ", rewarded views today ", DataManager::reward_watch_count(), "/",
        DataManager::RewardMaxCount);
}

// The panel is a component of the canvas object made here, and the buttons sit under that same
// object. Their handlers keep a plain pointer to the panel, so the buttons must not outlive it.
DebugPanel& DebugPanel::AddTo(engine::Scene& scene, std::function<void()> toggleFrameRate) {
    engine::GameObject& canvasObject = scene.CreateObject("DebugCanvas");
    canvasObject.AddComponent<engine::ui::RectTransform>();
    auto& canvas = canvasObject.AddComponent<engine::ui::Canvas>();
    // Matching the width makes the canvas 1080 units wide in any window while its height varies.
    // That is why the buttons are placed from the centre across and from the top down.
    canvas.referenceResolution = {1080.0f, 1920.0f};
    canvas.matchWidthOrHeight = engine::ui::Canvas::MATCH_WIDTH;
    canvas.sortingOrder = PANEL_SORTING_ORDER;

    auto& panel = canvasObject.AddComponent<DebugPanel>();
    panel._toggleFrameRate = std::move(toggleFrameRate);
    DebugPanel* self = &panel;

    // Hangs on the canvas and not on the sheet, so it stays usable while the sheet is closed.
    engine::ui::Button& toggle =
        scene::AddButton(canvasObject, "debugToggle", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                         {16.0f, 16.0f}, {110.0f, 70.0f}, {0.0f, 0.0f, 0.0f, 0.35f}, 30.0f);
    toggle.transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>()->set_text("DBG");
    toggle.onClick.push_back([self] { self->Toggle(); });

    engine::GameObject& sheet =
        scene::AddStretched(canvasObject, "debugPanel", 20.0f, 110.0f, 20.0f, 120.0f).gameObject();
    scene::AddCard(sheet, {0.02f, 0.04f, 0.06f, 0.97f});
    panel._panel = &sheet;
    engine::ui::Text& info = scene::AddLabel(sheet, "debugInfo", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f},
                                             {0.0f, -30.0f}, {-60.0f, 520.0f}, 34.0f, TextAnchor::UpperLeft);
    // Values such as the device name are shown as they are, even if they contain something that
    // looks like a markup tag.
    info.set_richText(false);
    panel._info = &info;
    panel._status =
        &scene::AddLabel(sheet, "debugStatus", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 20.0f},
                         {-60.0f, 60.0f}, 34.0f, TextAnchor::MiddleCenter, ScreenPalette::GOLD_TEXT);
    const std::vector<Cheat>& cheats = Cheats();
    for (size_t i = 0; i < cheats.size(); ++i) {
        // Even rows of the table go left, odd ones right: x is -243 or 243, half of 470 + 16. Each
        // pair lies 112 units lower, so entries 0 and 1 are at y -580 and entry 2 at -692. The
        // info text ends at -550, just above them.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (BUTTON_WIDTH + BUTTON_GAP) * 0.5f;
        const float y = -580.0f - static_cast<float>(i / 2) * (BUTTON_HEIGHT + BUTTON_GAP);
        engine::ui::Button& button =
            scene::AddButton(sheet, cheats[i].name, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {x, y},
                             {BUTTON_WIDTH, BUTTON_HEIGHT}, ScreenPalette::ACCENT, 34.0f);
        button.transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>()->set_text(
            cheats[i].label);
        const std::string name = cheats[i].name;
        // Goes through Run instead of calling the row's function, so a tap also sets the status
        // line and renews the info text.
        button.onClick.push_back([self, name] { self->Run(name); });
    }
    // The sheet starts closed; Toggle opens it.
    sheet.SetActive(false);
    return panel;
}

void DebugPanel::Toggle() {
    if (engine::GameObject* sheet = _panel.get()) {
        sheet->SetActive(!sheet->activeSelf());
        // Makes the next Update rewrite the text at once, so a sheet just opened does not show old
        // values for up to half a second.
        _refreshedAt = -1.0;
    }
}

bool DebugPanel::shown() const {
    const engine::GameObject* sheet = _panel.get();
    return sheet != nullptr && sheet->activeSelf();
}

// Returns false for an unknown name and then changes nothing.
bool DebugPanel::Run(const std::string& name) {
    const std::vector<Cheat>& cheats = Cheats();
    auto cheat = std::find_if(cheats.begin(), cheats.end(), [&](const Cheat& c) { return c.name == name; });
    if (cheat == cheats.end()) {
        return false;
    }
    // The clearing cheat writes its own status, which depends on whether the tap armed it or
    // cleared the data.
    if (name != "debugClearData") {
        Say(cheat->label);
    }
    cheat->run(*this);
    _refreshedAt = -1.0;
    return true;
}

void DebugPanel::Say(const std::string& line) {
    if (engine::ui::Text* status = _status.get()) {
        status->set_text(line);
    }
}

void DebugPanel::Update() {
    const double now = engine::Time::realtimeSinceStartup();
    // A closed sheet builds no text. An open one refreshed at 10.0 s is due again from 10.5 s, or
    // on the next call once a cheat has set the time back to -1.
    if (shown() && (_refreshedAt < 0.0 || now - _refreshedAt >= REFRESH_SECONDS)) {
        _refreshedAt = now;
        Refresh();
    }
}

void DebugPanel::Refresh() {
    if (engine::ui::Text* info = _info.get()) {
        info->set_text(Describe());
    }
}

} // namespace app
