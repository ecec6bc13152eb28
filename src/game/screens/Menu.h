#pragma once

#include "engine/core/Component.h"

namespace game {

// The main menu. Only the face the shop calls exists so far.
class Menu : public engine::Component {
public:
    void OnScreenRotation() {}
    void ShowNewBadge() {}
};

} // namespace game
