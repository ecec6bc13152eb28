#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/screens/PopupWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Texture;
} // namespace engine

namespace game {

// What the scene hands the controller.
struct UIManagerRefs {
    engine::Handle<engine::GameObject> canvasTF;
    engine::Handle<engine::GameObject> shopPanel;
    engine::Handle<engine::GameObject> optionsPanel;
};

// Runs the main screen: start-up, the frame loop of input, menus, gold counter, status and back key,
// and the one-button message popup. There is one, reachable through instance().
class UIManager : public engine::Component {
public:
    explicit UIManager(UIManagerRefs refs);
    ~UIManager() override;

    [[nodiscard]] static UIManager* instance() { return _instance.get(); }
    // Start-up has passed its first two counted frames.
    [[nodiscard]] static bool IsInited() { return resolutionChanged > 1; }

    // Start-up frame counter: 0, 1, then 2 for good.
    static inline int resolutionChanged = 0;
    // The safe area's top and bottom margins in canvas units.
    static inline float topMargin = 0.0f;
    static inline float bottomMargin = 0.0f;

    // Layout values of the last layout pass. The tank's layout stand-in sets them until the controller
    // lays the screen out itself.
    static inline bool isPortrait = true;
    static inline bool isLongScreen = false;
    // Height of the screen canvas in canvas units.
    static inline float canvasHeight = 1920.0f;
    // The feeding prompt is held back while the user scrubs moss.
    static inline bool avoidPrompt = false;

    // The cleaning popup and bonus. There is no cleaning popup yet: this does nothing.
    void ShowCleanUpBonus() {}

    // Real time of the last pointer press.
    float mouseDownTime = 0.0f;

    // Moves the last press 2 s into the past, so that the release in progress is not a tap on the water.
    void SetMouseDownTime();
    // The one-button message popup.
    void ShowMessage(const std::string& message, float delay, float windowHeight,
                     PopupWindow::EndCallback end_callback);
    // The back key: the popup's own action, else it closes the options screen or the shop, else the
    // quit question.
    void CheckBackButton();

    // The switches to the shop and the options screen and back; the user's presses pass byUser.
    void OnClickShop(bool byUser);
    void OnClickShopClose(bool byUser);
    void OnClickOptions(bool byUser);
    void OnClickOptionsClose(bool byUser);
    // Re-reads the texts of the main screen after a change of language.
    void OnLanguageChanged() {}

    // The two purchase confirmations the shop's buttons start; `callback` runs after a purchase.
    void ShowPurchaseConfirmPopup(int fish_id, std::function<void()> callback,
                                  std::shared_ptr<const engine::Texture> thumbnail, float posY,
                                  float maskHeight);
    void ShowCleanerConfirmPopup(std::function<void()> callback,
                                 std::shared_ptr<const engine::Texture> thumbnail);

    void Start() override;
    void Update() override;

private:
    engine::Routine OnStart();
    // The first-run instruction or the what's-new message, as the stored state asks.
    void ShowStartMessage();

    static inline engine::Handle<UIManager> _instance;
    UIManagerRefs _refs;
};

} // namespace game
