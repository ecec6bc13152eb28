/*
 * Keeps both bones' Euler angles on waking, then in each late update replaces y with a sine of
 * real time and writes x and z back unchanged.
 */
#include "game/anim/PlatyBone.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace game {

void PlatyBone::Awake() {
    if (engine::GameObject* left = boneL.get()) {
        rot2 = left->transform().localEulerAngles();
    }
    if (engine::GameObject* right = boneR.get()) {
        rot3 = right->transform().localEulerAngles();
    }
}

void PlatyBone::LateUpdate() {
    const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
    if (engine::GameObject* left = boneL.get()) {
        // The rest y is not added, so the swing is centred on 0: from -10 to 10 by default.
        left->transform().set_localEulerAngles({rot2.x, range * std::sin(now * 10.0f + 1.57f), rot2.z});
    }
    if (engine::GameObject* right = boneR.get()) {
        right->transform().set_localEulerAngles({rot3.x, range * std::sin(now * 10.0f), rot3.z});
    }
}

} // namespace game
