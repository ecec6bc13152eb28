#include "game/sim/FishType.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/sim/FishLook.h"

#include <algorithm>

namespace game {
namespace {

void ScaleCapsule(engine::CapsuleCollider& capsule, float x) {
    capsule.set_center(capsule.center() * x);
    capsule.set_radius(capsule.radius() * x);
    capsule.set_height(capsule.height() * x);
}

} // namespace

float FishType::ScaleOf(int fish_type) {
    switch (fish_type) {
    case 1:
    case 2:
    case 32:
        return 1.05f;
    case 3:
        return 0.9f;
    case 6:
    case 7:
    case 8:
        return 0.8f;
    case 9:
    case 10:
    case 19:
    case 20:
    case 21:
    case 22:
    case 29:
    case 30:
        return 1.4f;
    case 23:
        return 0.7f;
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
        return 1.2f;
    default:
        return 1.0f;
    }
}

void FishType::SetFishType(int fish_type) {
    _id = std::min(fish_type, static_cast<int>(fishMaterials.size()) - 1);
    if (_id < 0) {
        engine::Log::Error("FishType", "no materials on the template");
        _id = fish_type;
        return;
    }
    FishLook* look = sm.get();
    if (look != nullptr) {
        look->SetMaterial(fishMaterials[static_cast<size_t>(_id)]);
    }
    const float x = ScaleOf(_id);
    if (look != nullptr) {
        look->transform().set_localScale({x, x, x});
    }
    if (auto* body = GetComponent<engine::CapsuleCollider>()) {
        ScaleCapsule(*body, x);
    }
    if (engine::Transform* node = transform().Find("SeparationBound")) {
        if (auto* separation = node->gameObject().GetComponent<engine::CapsuleCollider>()) {
            ScaleCapsule(*separation, x);
            cc = separation;
        }
    }
}

} // namespace game
