#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"
#include "game/common/Event.h"
#include "game/moss/MossView.h"
#include "game/screens/OpenScreens.h"
#include "game/screens/PopupWindow.h"
#include "game/sim/TankView.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
class Camera;
class GameObject;
namespace ui {
class Canvas;
class CanvasGroup;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class HandInstruction;
class Main;

// What the scene hands the controller: its objects, pictures and templates.
struct UIManagerRefs {
    engine::Handle<engine::GameObject> cleanParticle;
    engine::Handle<engine::GameObject> shrimpPlane;
    engine::Handle<engine::ui::Canvas> canvasScaler;
    engine::Handle<Main> main;
    engine::Handle<engine::GameObject> bg;
    engine::Handle<engine::ui::RectTransform> rawImageRT;
    engine::Handle<engine::GameObject> chargingMark;
    engine::Handle<engine::ui::RectTransform> batteryRT;
    engine::Handle<engine::ui::Text> status1;
    engine::Handle<engine::ui::Text> status2;
    engine::Handle<engine::ui::Text> status3;
    engine::Handle<engine::ui::Text> status4;
    engine::Handle<engine::GameObject> statusPanel;
    engine::Handle<engine::GameObject> clockPanel;
    engine::Handle<engine::GameObject> menuPanel;
    engine::Handle<engine::GameObject> shopPanel;
    engine::Handle<engine::GameObject> optionsPanel;
    engine::Handle<engine::ui::Text> promptText;
    engine::Handle<engine::ui::Text> netErrorText;
    engine::Handle<HandInstruction> hand;
    engine::Handle<engine::ui::RectTransform> handContainer;
    engine::Handle<engine::GameObject> canvasTF;
    // Templates: fish food, sinking food and the tap ripple.
    std::string food;
    std::string shrimpFood;
    std::string ripple;
};

// Runs the main screen: the start-up sequence, the frame loop (rotation, clock mode, feeding, menu and
// status panel, gold counter, status texts, prompts, back key), the screen switches, the layout for
// the screen's shape and the rotation event. There is one, reachable through instance(); it is also the
// tank view the animals read and the moss view the glass reads.
class UIManager : public engine::Component, public ITankView, public IMossView {
public:
    explicit UIManager(UIManagerRefs refs);
    ~UIManager() override;

    [[nodiscard]] static UIManager* instance() { return _instance.get(); }
    // Start-up has passed its first two counted frames.
    [[nodiscard]] static bool IsInited() { return resolutionChanged > 1; }

    // The feeding prompt is held back while the user scrubs.
    static inline bool avoidPrompt = false;
    // Start-up frame counter: 0, 1, then 2 for good.
    static inline int resolutionChanged = 0;
    static inline bool isPortrait = true;
    // The screen is more elongated than the reference shape of its orientation.
    static inline bool isLongScreen = true;
    // Sideways limit of sinking food, world units.
    static inline float foodMaxX = 1.05f;
    // Canvas height in canvas units.
    static inline float canvasHeight = 1920.0f;
    // Safe-area margins in canvas units.
    static inline float leftMargin = 0.0f;
    static inline float rightMargin = 0.0f;
    static inline float topMargin = 0.0f;
    static inline float bottomMargin = 0.0f;

    float autoFeedInterval = 10.0f;
    int autoFeedCount = 0;
    int autoFeedTabCount = 0;
    float prevTime = 0.0f;
    // Render pixels per native display pixel, and native display pixels per canvas unit.
    float screenScale = 1.0f;
    float canvasScale = 1.0f;
    bool showCleanupPrompt = false;
    bool showFeedPrompt = false;
    // Real time of the last pointer press.
    float mouseDownTime = 0.0f;
    int prevWidth = 0;
    // Scale of the background picture, and the screen's width / height.
    float scale = 1.0f;
    float aspectRatio = 1.0f;
    int promptStatus = 0;
    bool promptShowed = false;
    std::string promptMessage;
    // Size of the full battery bar.
    glm::vec2 sizeVec{76.0f, 32.0f};
    // Real time of the last clock-mode switch.
    float prevMenuClickTime = 0.0f;

    void ShowMenu();
    void HideMenu();
    void ShowStatus();
    void HideStatus();
    // After the tutorial, the menu and the status panel hide 8 s after the last release.
    void RestartHideMenuTimer();

    void OnClickShop(bool byUser);
    void OnClickShopClose(bool byUser);
    void OnClickOptions(bool byUser);
    void OnClickOptionsClose(bool byUser);
    // The two purchase confirmations the shop's buttons start; `callback` runs after a purchase.
    void ShowPurchaseConfirmPopup(int fish_id, std::function<void()> callback,
                                  std::shared_ptr<const engine::Texture> thumbnail, float posY,
                                  float maskHeight);
    void ShowCleanerConfirmPopup(std::function<void()> callback,
                                 std::shared_ptr<const engine::Texture> thumbnail);
    // Moves the last press 2 s into the past, so that the release in progress is not a tap on the water.
    void SetMouseDownTime();
    // Re-reads the texts of the main screen.
    void OnLanguageChanged();
    // The back key: the topmost open screen's own action (the popup's button, a dialog's cancel, the
    // screen's close), else the quit question, or out of the clock mode.
    void CheckBackButton();
    // The screens over the main screen, topmost first; the scene adds its dialogs.
    [[nodiscard]] OpenScreens& screens() { return _screens; }
    // The one-button message popup.
    void ShowMessage(const std::string& message, float delay, float windowHeight,
                     PopupWindow::EndCallback end_callback);

    // How the main screen fits a screen of `width` x `height` pixels held in portrait or landscape.
    struct ScreenFit {
        float fieldOfView = 20.0f; ///< the camera's vertical field of view, degrees
        glm::vec2 referenceResolution{1080.0f, 1920.0f};
        float matchWidthOrHeight = 0.0f;
        float scale = 1.0f; ///< of the background picture
        bool isLongScreen = true;
        float canvasHeight = 1920.0f;
    };
    [[nodiscard]] static ScreenFit FitFor(float width, float height, bool portrait);

    // Portrait when the screen is narrower than tall, else landscape-left.
    engine::ScreenOrientation getOrientation() const;
    // Camera, canvas and background for the current screen.
    void UpdateFov();
    void CulcScreenSize();
    // Safe-area margins and the header elements' places.
    void UpdateHeaderPosition();
    // The layout routine, started at start-up and after every turn.
    engine::Routine UpdateView();

    // The daily bonuses and their popups.
    void OnClickCleanup();
    void ShowCleanUpBonus() override;
    void ShowFeedBonus() override;
    void ShowSpecialBonus();
    void ShowRewardEarnedPopup();
    void ShowReviewPopup();
    // The prompt line: 1 the cleaning prompt, 2 the feeding prompt.
    void ShowPrompt(int pstatus);
    void HidePrompt();
    void UpdatePromptMessage();
    // Whether a drop is sinking food for the floor animals rather than fish food.
    bool CoryTabAvailable(bool isAutoFeed);

    static constexpr int CLEANUP_BONUS = 300;
    static constexpr int FEED_BONUS = 300;
    static constexpr int SPECIAL_BONUS = 800;
    static constexpr int REWARD_BONUS = 200;

    void OnClickMenuClock(bool byUser);
    // Shows the clock, or the menu and the status panel, as the stored mode says.
    void OnClockModeChanged();
    void ShowClock();
    void HideClock();
    void UpdateBatteryText();

    // A screen lies over the main screen: the popup window, a dialog, the shop or the options screen.
    [[nodiscard]] bool IsOverlayOpen() const;

    // The tank view.
    [[nodiscard]] bool IsPortraitView() const override { return isPortrait; }
    [[nodiscard]] float FoodLimitX() const override { return foodMaxX; }
    [[nodiscard]] bool IsPlainView() const override;
    int SubscribeScreenRotation(RotationHandler handler) override;
    void UnsubscribeScreenRotation(int id) override;

    // The moss view.
    [[nodiscard]] bool IsLongScreen() const override { return isLongScreen; }
    [[nodiscard]] float CanvasHeight() const override { return canvasHeight; }
    void HoldBackPrompt() override { avoidPrompt = true; }
    void ShowSaveError() override;

    void Start() override;
    void Update() override;

private:
    engine::Routine OnStart();
    // The first-run instruction or the what's-new message, as the stored state asks.
    void ShowStartMessage();
    void PlayMusicAndWater();
    void AutoFeed();
    void FeedByTap();
    void DecidePrompt(int cleanness, int satiety);
    void SecondFrame();
    void DetectRotation();
    void UpdateStatusTexts();
    void FireScreenRotation();
    // The shop and the options screen cover the menu and the status panel while open.
    void OpenScreen(engine::GameObject* screen, const char* event, bool byUser);
    void CloseScreen(engine::GameObject* screen, const char* event, bool byUser);
    void CountGold();
    // The popup, the options screen and the shop, in the order they stack.
    void AddOwnScreens();

    static inline engine::Handle<UIManager> _instance;
    UIManagerRefs _refs;
    engine::Handle<engine::ui::RectTransform> _statusRT;
    engine::Handle<engine::ui::RectTransform> _menuRT;
    engine::Handle<engine::ui::CanvasGroup> _statusCG;
    engine::Handle<engine::ui::CanvasGroup> _menuCG;
    engine::Handle<engine::ui::CanvasGroup> _clockCG;
    engine::Handle<engine::ui::RectTransform> _netErrorRT;
    engine::Handle<engine::Camera> _mainCamera;
    engine::TweenHandle _clockCGTween;
    engine::TweenHandle _statusCGTween;
    engine::TweenHandle _menuCGTween;
    engine::TweenHandle _promptTween;

    Event<> _onScreenRotation;
    OpenScreens _screens;
};

} // namespace game
