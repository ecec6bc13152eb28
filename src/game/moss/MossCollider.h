#pragma once

#include "engine/core/Component.h"

namespace game {

// Seam for the moss patches until the moss grid arrives: the count of live patches stays 0.
class MossCollider : public engine::Component {
public:
    static inline int mossCount = 0;
};

} // namespace game
