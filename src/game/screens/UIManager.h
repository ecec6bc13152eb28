#pragma once

namespace game {

// The main screen controller, as far as the moss on the glass needs it. Only the layout values and the
// flag that holds the feeding prompt back exist here; there is no controller yet, so `instance` finds
// none and the cleaning popup does not appear.
class UIManager {
public:
    [[nodiscard]] static UIManager* instance() { return nullptr; }

    // The cleaning popup and bonus.
    void ShowCleanUpBonus() {}

    static inline bool isPortrait = true;
    static inline bool isLongScreen = false;
    // Height of the screen canvas in canvas units.
    static inline float canvasHeight = 1920.0f;
    // The feeding prompt is held back while the user scrubs moss.
    static inline bool avoidPrompt = false;
};

} // namespace game
