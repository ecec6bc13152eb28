/*
 * Sinks a flake a little each frame with a sine sway and destroys it below the manager's floor
 * height.
 */
#include "game/sim/Food.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/sim/BoidsManager.h"

#include <algorithm>
#include <cmath>

namespace game {

void Food::Start() {
    maxSpeed = engine::R(0.0025f, 0.0035f);
    sinValue = engine::R(0.0f, 6.28f);
}

void Food::Update() {
    // Gains 0.0001 per frame, so a limit of 0.003 is reached after about 30 frames.
    speed = std::min(maxSpeed, speed + 0.0001f);
    pos = transform().position();
    pos.x += xSpeed * 0.0005f;
    pos.y -= speed;
    sinValue += 0.03f;
    xSpeed = std::sin(sinValue);
    transform().set_position(pos);
    const BoidsManager* manager = BoidsManager::instance();
    if (manager != nullptr && pos.y < manager->GetShrimpPlaneY()) {
        scene().Destroy(gameObject());
    }
}

} // namespace game
