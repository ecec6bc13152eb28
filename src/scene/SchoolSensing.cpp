/*
 * Resizes the awareness spheres of all listed fish when their number has changed, and does nothing
 * in frames where it has not.
 */
#include "scene/SchoolSensing.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/sim/BoidsManager.h"
#include "scene/TankTemplates.h"

#include <algorithm>
#include <cmath>

namespace scene {

// The box of 3.15 units holds 500 fish at full size. With 4000 the crowding is 8 times that, the
// cube root is 2 and the radius halves. The lower limit of 1 keeps the radius from growing in
// emptier tanks.
float SchoolSensing::AwarenessRadius(float templateRadius, int fishCount, float boxVolume) {
    const float crowding = static_cast<float>(fishCount) / boxVolume;
    return templateRadius / std::cbrt(std::max(crowding / FULL_SIZE_CROWDING, 1.0f));
}

void SchoolSensing::LateUpdate() {
    const int fishCount = game::BoidsManager::fishCount();
    if (fishCount == _sizedFor) {
        return;
    }
    _sizedFor = fishCount;
    const float radius = AwarenessRadius(templateRadius, fishCount, boxVolume);
    for (const engine::Handle<engine::GameObject>& fish : game::BoidsManager::fishList) {
        engine::GameObject* root = fish.get();
        // Fish that are gone or have no awareness node are passed over.
        engine::Transform* awareness = root != nullptr ? root->transform().Find(AWARENESS_NODE) : nullptr;
        if (awareness == nullptr) {
            continue;
        }
        if (auto* volume = awareness->gameObject().GetComponent<engine::SphereCollider>()) {
            volume->set_radius(radius);
        }
    }
}

} // namespace scene
