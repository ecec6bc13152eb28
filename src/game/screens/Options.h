#pragma once

#include "engine/core/Component.h"

namespace game {

// The options screen on its panel. Its contents are not built yet; it tells the main screen whether it
// is open.
class Options : public engine::Component {
public:
    static inline bool isActive = false;

    void OnEnable() override { isActive = true; }
    void OnDisable() override { isActive = false; }
};

} // namespace game
