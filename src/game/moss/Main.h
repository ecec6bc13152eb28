#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"
#include "game/core/DataManager.h"

namespace game {

// The scene's main component: the background, the bubbles, the moss on the glass and the orientation
// setting. The moss and its background are not built yet, so the moss calls do nothing; the
// orientation setting already applies.
class Main : public engine::Component {
public:
    static Main* instance() { return _instance.get(); }

    Main() { _instance = this; }

    void UpdateBG() {}
    void RestoreMoss() {}
    void ShowBubble() {}
    // Grows `count` moss patches; the trusted clock calls it as real time passes.
    void DrawMoss(int count) { (void)count; }
    // Applies the stored `Orientation`: 0 follows the device, 1 holds landscape, 2 holds portrait.
    void SetOrientation() {
        using engine::Screen;
        using engine::ScreenOrientation;
        switch (DataManager::Orientation()) {
        case 1:
            Screen::set_orientation(Screen::orientation() == ScreenOrientation::LandscapeRight
                                        ? ScreenOrientation::LandscapeRight
                                        : ScreenOrientation::LandscapeLeft);
            break;
        case 2:
            Screen::set_orientation(ScreenOrientation::Portrait);
            break;
        default:
            Screen::set_orientation(ScreenOrientation::AutoRotation);
            break;
        }
    }

private:
    static inline engine::Handle<Main> _instance;
};

} // namespace game
