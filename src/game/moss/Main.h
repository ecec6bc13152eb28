#pragma once

#include "engine/core/Component.h"

namespace game {

// Seam for the scene's main component until the moss grid arrives: the trusted clock's moss duty calls
// DrawMoss, which grows nothing yet.
class Main : public engine::Component {
public:
    void DrawMoss(int count) { (void)count; }
};

} // namespace game
