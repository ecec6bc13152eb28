/*
 * Starts the main screen, runs its frame loop and fades its menu and status panel in and out. The
 * constructor resets the static state that other classes read and installs the object as tank and
 * moss view; Start then lowers the render resolution. Update waits for the consent step and two
 * counted frames, after which SecondFrame launches the layout and OnStart, which shows the start
 * message and fills the tank. From then on each frame handles rotation first, then input, feeding,
 * gold and texts, and the back key last. The tutorial status decides which messages appear and
 * whether the panels may hide.
 */
#include "game/screens/UIManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/screens/Fades.h"
#include "game/services/AdControl.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GDPRManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/sim/BoidsManager.h"
#include "game/sound/SoundManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "game/time/TimeServer.h"

#include <cmath>
#include <functional>

namespace game {
namespace {

constexpr const char* TAG = "UIManager";
constexpr float START_MESSAGE_DELAY = 0.3f;
constexpr float WHATS_NEW_HEIGHT = 776.0f;
constexpr float INSTRUCTION_HEIGHT = 800.0f;
constexpr float FRESH_TANK_HEIGHT = 800.0f;
constexpr float MENU_SHOW_FROM = 0.1f;
constexpr float MENU_SHOW_SECONDS = 0.225f;
constexpr float MENU_SHOW_DELAY = 0.1f;
constexpr float MENU_HIDE_SECONDS = 0.2f;
constexpr float HIDE_MENU_AFTER = 8.0f;
// The render resolution's shorter side at most: enough for a phone held at arm's length.
constexpr int MAX_RENDER_SHORT_SIDE = 750;

float RealTime() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Gives null when the root, the path or the text component is missing. SetText ignores null, so a
// label absent from the scene is skipped and the others still get their text.
engine::ui::Text* TextAt(engine::GameObject* root, std::string_view path) {
    engine::Transform* found = root != nullptr ? root->transform().Find(path) : nullptr;
    return found != nullptr ? found->gameObject().GetComponent<engine::ui::Text>() : nullptr;
}

// The first object named `name` at or below `root`, active or not.
engine::Transform* FindDeep(engine::Transform& root, std::string_view name) {
    // Depth first in child order: a match deep inside an earlier child wins over a direct child
    // further on. The name of `root` itself is not compared.
    for (engine::Transform* child : root.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
        if (engine::Transform* found = FindDeep(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->set_text(value);
    }
}

} // namespace

UIManager::UIManager(UIManagerRefs refs) : _refs(std::move(refs)) {
    _instance = this;
    // A new scene is a new run of the main screen.
    avoidPrompt = false;
    // These fields are static and outlive the object, so values of the previous scene would
    // remain. Going back to 0 makes IsInited() false until Update has counted its two frames
    // again.
    resolutionChanged = 0;
    isPortrait = true;
    isLongScreen = true;
    foodMaxX = 1.05f;
    canvasHeight = 1920.0f;
    leftMargin = rightMargin = topMargin = bottomMargin = 0.0f;
    TankView::Install(this);
    MossView::Install(this);
    AddOwnScreens();

    _mainCamera = engine::Camera::main();
    // The components are looked up once and kept as handles; a panel missing from the scene just
    // leaves its handles empty.
    if (engine::GameObject* status = _refs.statusPanel.get()) {
        _statusRT = status->GetComponent<engine::ui::RectTransform>();
        _statusCG = status->GetComponent<engine::ui::CanvasGroup>();
    }
    if (engine::GameObject* menu = _refs.menuPanel.get()) {
        _menuRT = menu->GetComponent<engine::ui::RectTransform>();
        _menuCG = menu->GetComponent<engine::ui::CanvasGroup>();
    }
    if (engine::GameObject* clock = _refs.clockPanel.get()) {
        _clockCG = clock->GetComponent<engine::ui::CanvasGroup>();
    }
    if (engine::ui::Text* netError = _refs.netErrorText.get()) {
        // The handle is to the text's parent, not to the text itself.
        _netErrorRT = netError->rectTransform().parentRectTransform();
    }
}

UIManager::~UIManager() {
    // A newer controller may have installed itself before this one is destroyed. The comparison
    // keeps the old one from removing the new one's view.
    if (TankView::Current() == this) {
        TankView::Install(nullptr);
    }
    if (MossView::Current() == this) {
        MossView::Install(nullptr);
    }
    for (engine::TweenHandle* tween : {&_clockCGTween, &_statusCGTween, &_menuCGTween}) {
        tween->Kill();
    }
}

bool UIManager::IsPlainView() const {
    return !IsOverlayOpen() && !DataManager::isClockMode() && !AdControl::rewardShowing();
}

int UIManager::SubscribeScreenRotation(RotationHandler handler) {
    return _onScreenRotation.Subscribe(std::move(handler));
}

void UIManager::UnsubscribeScreenRotation(int id) {
    _onScreenRotation.Unsubscribe(id);
}

void UIManager::FireScreenRotation() {
    _onScreenRotation.Fire();
}

void UIManager::Start() {
    engine::DisplayMode display = engine::Screen::currentResolution();
    engine::Log::Info(TAG, engine::Concat("resolution ", display.width, " x ", display.height, " @ ",
                                          display.refreshRate, "Hz"));
    glm::ivec2 lowered =
        engine::Screen::LoweredResolution(display.width, display.height, MAX_RENDER_SHORT_SIDE);
    engine::Screen::SetResolution(lowered.x, lowered.y);
    OnLanguageChanged();
    UpdateFov();
}

void UIManager::Update() {
    // No start-up frame is counted until consent is settled, and the whole loop also pauses
    // whenever that dialog is showing again.
    if (!GDPRManager::Initialized || GDPRManager::IsShowing) {
        return;
    }
    // The first pass goes from 0 to 1, the second runs SecondFrame and goes from 1 to 2, the third
    // enters the normal loop. SecondFrame therefore runs once per controller, with IsInited()
    // still false.
    if (resolutionChanged < 2) {
        if (resolutionChanged == 1) {
            SecondFrame();
        }
        ++resolutionChanged;
        return;
    }
    DetectRotation();
    // The release that switched the clock on must not switch it off again. After a switch at 10.0
    // s, a release at 10.1 s is ignored and one at 10.4 s leaves the mode; the return keeps that
    // release from also dropping food.
    if (DataManager::isClockMode() && RealTime() - prevMenuClickTime >= 0.3f &&
        engine::Input::GetMouseButtonUp()) {
        OnClickMenuClock(true);
        return;
    }
    AutoFeed();
    if (engine::Input::GetMouseButtonDown()) {
        // Recorded even under an open screen, since FeedByTap measures the next release against
        // it.
        mouseDownTime = RealTime();
        if (!IsOverlayOpen()) {
            ShowMenu();
            ShowStatus();
        }
    }
    if (engine::Input::GetMouseButtonUp()) {
        RestartHideMenuTimer();
    }
    // Comes after the press handling, so a press and release within one frame are measured from
    // the new press time, not from the previous one.
    FeedByTap();
    CountGold();
    if (DataManager::isClockMode()) {
        UpdateBatteryText();
    } else {
        UpdateStatusTexts();
    }
    CheckBackButton();
}

void UIManager::SecondFrame() {
    // DetectRotation compares against this width; storing it here keeps the first normal frame
    // from taking the start-up size for a turn.
    prevWidth = engine::Screen::width();
    // The trusted clock sits on this object.
    if (TimeServer* clock = GetComponent<TimeServer>()) {
        clock->SyncDate();
    }
    isPortrait = getOrientation() == engine::ScreenOrientation::Portrait;
    engine::Log::Info(TAG, engine::Concat("resolutionChanged isPortrait=", isPortrait ? "True" : "False"));
    StartRoutine(UpdateView());
    StartRoutine(OnStart());
}

void UIManager::DetectRotation() {
    // A turn swaps width and height, so the width alone reveals it: 750 x 1624 becomes 1624 x 750.
    if (engine::Screen::width() == prevWidth) {
        return;
    }
    prevWidth = engine::Screen::width();
    const engine::ScreenOrientation o = getOrientation();
    const engine::ScreenOrientation reported = engine::Screen::orientation();
    engine::Log::Info(TAG, engine::Concat("NEW_ORIENTATION ", engine::ToString(o),
                                          " original=", engine::ToString(reported)));
    isPortrait = o == engine::ScreenOrientation::Portrait;
    if (isPortrait) {
        engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
    } else {
        // getOrientation() judges by shape and knows only landscape-left. The reported orientation
        // is consulted to keep a device held landscape-right from being flipped; any other report
        // becomes landscape-left.
        engine::Screen::set_orientation(reported == engine::ScreenOrientation::LandscapeRight
                                            ? engine::ScreenOrientation::LandscapeRight
                                            : engine::ScreenOrientation::LandscapeLeft);
    }
    // Must follow the update of `isPortrait`, because the layout is for the new orientation.
    StartRoutine(UpdateView());
}

engine::Routine UIManager::OnStart() {
    // Lets a frame pass after UpdateView was started, before the panels and messages are set up.
    co_await engine::NextFrame();
    OnClockModeChanged();
    // The user learns first that the tank is new, or that a newer version's tank was left alone, and
    // which file this run keeps; the usual start message follows when this one closes.
    const auto tellThenStart = [this](TextType text, const std::filesystem::path& file) {
        // The folder and the file name on lines of their own: a path has no spaces to wrap at.
        const std::string where = (file.parent_path() / "").string() + "\n" + file.filename().string();
        ShowMessage(Format(LanguageHelper::GetText(text), where), START_MESSAGE_DELAY, FRESH_TANK_HEIGHT,
                    [](PopupWindow::CLOSE_TYPE) {
                        if (UIManager* ui = instance()) {
                            ui->ShowStartMessage();
                        }
                    });
    };
    // At most one of the two notices is shown, and a tank set aside takes precedence.
    // ShowStartMessage then runs from the notice's closing, because both use the same popup.
    if (const std::optional<std::filesystem::path> aside = DataManager::SetAsideSaveFile()) {
        tellThenStart(TextType::MessageFreshTank, *aside);
    } else if (const std::optional<std::filesystem::path> own = DataManager::SaveFileBesideNewer()) {
        tellThenStart(TextType::MessageNewerSave, *own);
    } else {
        ShowStartMessage();
    }
    // Nothing from here on waits for the message to close; the tank fills behind it.
    RemoteConfigManager::Init();
    if (BoidsManager* manager = BoidsManager::instance()) {
        // The index is the fish id and the value how many there are: {2, 0, 1} creates two fish of
        // id 0, none of id 1 and one of id 2.
        const std::vector<int>& counts = DataManager::fish_num_list();
        for (size_t id = 0; id < counts.size(); ++id) {
            for (int n = counts[id]; n > 0; --n) {
                manager->CreateFish(static_cast<int>(id));
            }
        }
    }
    PlayMusicAndWater();
    if (engine::GameObject* background = _refs.bg.get()) {
        background->SetActive(true);
    }
    if (Main* main = _refs.main.get()) {
        main->ShowBubble();
    }
}

void UIManager::ShowStartMessage() {
    const std::string& version = engine::Application::version();
    // Any difference counts, not only a higher number. The version is stored as soon as the
    // message is requested, so the next start does not repeat it.
    if (DataManager::tutorial_status() != 0 && version != DataManager::whatsNewVersion()) {
        ShowMessage(LanguageHelper::GetText(TextType::WhatsNew), START_MESSAGE_DELAY, WHATS_NEW_HEIGHT,
                    nullptr);
        DataManager::set_whatsNewVersion(version);
        DataManager::set_reward_watch_count(0);
    }
    if (DataManager::tutorial_status() == 0) {
        // The status leaves 0 only when the instruction closes, so quitting before that shows it
        // again at the next start.
        ShowMessage(LanguageHelper::GetText(TextType::Instruction), START_MESSAGE_DELAY, INSTRUCTION_HEIGHT,
                    [](PopupWindow::CLOSE_TYPE) { DataManager::set_tutorial_status(1); });
        // A first run marks its version as known; otherwise the what's-new message would greet the
        // new user at the second start.
        DataManager::set_whatsNewVersion(version);
    }
}

void UIManager::PlayMusicAndWater() {
    SoundManager* sound = SoundManager::instance();
    if (sound == nullptr) {
        return;
    }
    // The music and the water are made as they play: starting them never waits.
    if (const std::optional<SoundType> track = MusicTrack(DataManager::BGM())) {
        sound->Play(*track, true, 1.0f, true, 0.0f);
    }
    if (DataManager::waterSound()) {
        sound->Play(SoundType::WATER, true, 1.0f, true, 0.0f);
    }
}

void UIManager::CountGold() {
    // The count pauses under a popup or a video, so the gold earned there runs up once the main
    // screen is back in sight.
    if (AdControl::rewardShowing() || IsOverlayOpen()) {
        return;
    }
    const double gold = DataManager::UserGold();
    // Steps need not land exactly on the total, so the last fraction is closed at once: 499.4
    // shown of 500 becomes 500.
    if (std::abs(DataManager::UserGoldView - gold) < 1.0) {
        DataManager::UserGoldView = gold;
    } else {
        DataManager::UserGoldView += DataManager::UserGoldViewStep;
    }
}

void UIManager::ShowMenu() {
    // Cancelled before the early return, so that a menu already on show also loses its pending
    // hide and stays while the finger is down.
    CancelInvoke("HideMenu");
    engine::GameObject* menu = _refs.menuPanel.get();
    if (menu == nullptr || menu->activeSelf()) {
        return;
    }
    FadeGroupIn(_menuCGTween, menu, _menuCG, MENU_SHOW_FROM, MENU_SHOW_SECONDS, MENU_SHOW_DELAY);
}

void UIManager::HideMenu() {
    FadeGroup(_menuCGTween, _menuCG, 0.0f, MENU_HIDE_SECONDS);
}

void UIManager::ShowStatus() {
    // The status panel has a timer of its own, cancelled by its own name.
    CancelInvoke("HideStatus");
    engine::GameObject* status = _refs.statusPanel.get();
    if (status == nullptr || status->activeSelf()) {
        return;
    }
    FadeGroupIn(_statusCGTween, status, _statusCG, MENU_SHOW_FROM, MENU_SHOW_SECONDS, MENU_SHOW_DELAY);
}

void UIManager::HideStatus() {
    FadeGroup(_statusCGTween, _statusCG, 0.0f, MENU_HIDE_SECONDS);
}

void UIManager::RestartHideMenuTimer() {
    // Up to status 2 the tutorial needs the buttons in reach, so no hiding is scheduled.
    if (DataManager::tutorial_status() <= 2) {
        return;
    }
    // Without the cancel an earlier timer would still fire: after releases at 0 s and 5 s the
    // panels hide at 13 s, not at 8 s. The names must match those ShowMenu and ShowStatus cancel.
    CancelInvoke("HideMenu");
    CancelInvoke("HideStatus");
    Invoke("HideMenu", HIDE_MENU_AFTER, [this] { HideMenu(); });
    Invoke("HideStatus", HIDE_MENU_AFTER, [this] { HideStatus(); });
}

void UIManager::SetMouseDownTime() {
    // FeedByTap accepts a release less than TAP_SECONDS, 1 s, after its press. Two seconds back is
    // past that limit, and the next real press overwrites the value.
    mouseDownTime = RealTime() - 2.0f;
}

void UIManager::OnLanguageChanged() {
    engine::GameObject* canvas = _refs.canvasTF.get();
    // The paths are object names below the canvas; renaming an object in the scene leaves its
    // label untouched here.
    SetText(TextAt(canvas, "menu/cleanup/Text"), LanguageHelper::GetText(TextType::BtnCleanup));
    SetText(TextAt(canvas, "menu/shop/Text"), LanguageHelper::GetText(TextType::BtnShop));
    SetText(TextAt(canvas, "menu/clock/Text"), LanguageHelper::GetText(TextType::BtnClock));
    SetText(TextAt(canvas, "menu/options/Text"), LanguageHelper::GetText(TextType::BtnOptions));
    if (engine::GameObject* status = _refs.statusPanel.get()) {
        const TextType labels[] = {TextType::StatusText1, TextType::StatusText2, TextType::StatusText3,
                                   TextType::StatusText4};
        for (int i = 0; i < 4; ++i) {
            // The labels are numbered from 1 and the array from 0, so StatsText_1 gets
            // StatusText1. They are searched by name at any depth of the panel.
            engine::Transform* label = FindDeep(status->transform(), "StatsText_" + std::to_string(i + 1));
            if (label != nullptr) {
                SetText(label->gameObject().GetComponent<engine::ui::Text>(),
                        LanguageHelper::GetText(labels[i]));
            }
        }
    }
    SetText(_refs.netErrorText.get(), LanguageHelper::GetText(TextType::MessageNetError));
    // The prompt line depends on which prompt is up, so its text is chosen again instead of being
    // set here.
    UpdatePromptMessage();
}

} // namespace game
