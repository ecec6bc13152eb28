#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/screens/PopupWindow.h"

#include <string>

namespace engine {
class GameObject;
}

namespace game {

// What the scene hands the controller.
struct UIManagerRefs {
    engine::Handle<engine::GameObject> canvasTF;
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
    // The back key: the popup's own action, else the quit question.
    void CheckBackButton();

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
