#pragma once

namespace game {

// What the glass reads of the main screen and asks of it: the screen's shape, the clean-glass bonus,
// holding back the feeding prompt while a wipe cleans the last patch, and the save-error message. The main
// screen controller serves it.
class IMossView {
public:
    virtual ~IMossView() = default;

    [[nodiscard]] virtual bool IsPortraitView() const = 0;
    // The screen is more elongated than the reference shape of its orientation.
    [[nodiscard]] virtual bool IsLongScreen() const = 0;
    // In canvas units.
    [[nodiscard]] virtual float CanvasHeight() const = 0;
    // The last patch has been wiped away.
    virtual void ShowCleanUpBonus() = 0;
    // The feeding prompt waits: the user is scrubbing.
    virtual void HoldBackPrompt() = 0;
    // The save file fails: the message whose button quits, unless a popup is open.
    virtual void ShowSaveError() = 0;
};

// The moss view the glass talks to: the main screen of the running scene, or none (a glass without a
// screen, as tools and tests may build), which is held in portrait on a long screen 1920 units tall.
class MossView {
public:
    [[nodiscard]] static IMossView* Current() { return _installed; }
    // nullptr: no screen.
    static void Install(IMossView* view) { _installed = view; }

    [[nodiscard]] static bool IsPortrait() { return _installed == nullptr || _installed->IsPortraitView(); }
    [[nodiscard]] static bool IsLongScreen() { return _installed == nullptr || _installed->IsLongScreen(); }
    [[nodiscard]] static float CanvasHeight() {
        return _installed != nullptr ? _installed->CanvasHeight() : NO_SCREEN_CANVAS_HEIGHT;
    }

    static constexpr float NO_SCREEN_CANVAS_HEIGHT = 1920.0f;

private:
    static inline IMossView* _installed = nullptr;
};

} // namespace game
