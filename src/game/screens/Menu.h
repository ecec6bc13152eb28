#pragma once

#include "engine/core/Component.h"

namespace game {

// Seam for the main menu until the main screen arrives: its layout pass and its badge do nothing yet.
class Menu : public engine::Component {
public:
    void OnScreenRotation() {}
    void ShowNewBadge() {}
};

} // namespace game
