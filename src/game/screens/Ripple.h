#pragma once

#include "engine/core/Component.h"

namespace game {

// The ring that spreads where a tap dropped food: it grows to full size and fades out in 0.5 s, then
// removes its object.
class Ripple : public engine::Component {
public:
    static constexpr float SECONDS = 0.5f;

    void Start() override;
};

} // namespace game
