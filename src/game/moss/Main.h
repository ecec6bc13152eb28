#pragma once

#include "engine/core/Component.h"

namespace game {

// The scene's main component. Only the face the options screen calls exists so far, and it does nothing
// yet: the background and the orientation setting are applied by the tank's own layout.
class Main : public engine::Component {
public:
    void UpdateBG() {}
    void SetOrientation() {}
};

} // namespace game
