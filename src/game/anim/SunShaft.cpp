/*
 * Each update places the object at its start position plus an offset, so the movement never
 * accumulates.
 */
#include "game/anim/SunShaft.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace game {

void SunShaft::Start() {
    startPos = transform().position();
}

void SunShaft::Update() {
    offset.x = std::sin(radian) * distance;
    transform().set_position(startPos + offset);
    radian += speed;
}

} // namespace game
