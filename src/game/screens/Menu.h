#pragma once

#include "engine/core/Component.h"

namespace game {

// Seam for the main menu until the main screen arrives: its layout pass does nothing yet.
class Menu : public engine::Component {
public:
    void OnScreenRotation() {}
};

} // namespace game
