/*
 * Looks up one bone by path on waking and, if it exists, sets its y angle from a sine of real
 * time.
 */
#include "game/anim/RamireziBone.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace game {

void RamireziBone::Awake() {
    if (engine::Transform* bone = transform().Find(baseBone + "/BoneMouth_(1)")) {
        mouthBone = bone->gameObject();
        rot1 = bone->localEulerAngles();
    }
}

void RamireziBone::LateUpdate() {
    if (engine::GameObject* bone = mouthBone.get()) {
        const auto now = static_cast<float>(engine::Time::realtimeSinceStartup());
        // Stays within 3 degrees of the base: -151 to -145 by default.
        bone->transform().set_localEulerAngles({rot1.x, mouseRotBase + std::sin(now * 10.0f) * 3.0f, rot1.z});
    }
}

} // namespace game
