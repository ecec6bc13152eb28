/*
 * Advances a wrapped phase by speed times frame time and stores its sine as the swing.
 */
#include "game/sim/TailAnimation.h"

#include "engine/core/Time.h"
#include "game/sim/SteeringMath.h"

#include <cmath>

namespace game {

void TailAnimation::LateUpdate() {
    _phase = steering::AdvancePhase(_phase, _speed * engine::Time::deltaTime());
    _swing = std::sin(_phase);
}

} // namespace game
