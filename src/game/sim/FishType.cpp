/*
 * Gives a newly spawned fish its look: SetFishType picks the material for the type id and applies
 * that kind's scale to the body node and the two capsules.
 */
#include "game/sim/FishType.h"

#include "content/fish/FishKinds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/sim/FishLook.h"

#include <algorithm>

namespace game {
namespace {

// Multiplies the capsule's present values, so a second call compounds: radius 0.1 scaled twice by
// 0.5 ends at 0.025. A fish should therefore get its type only once.
void ScaleCapsule(engine::CapsuleCollider& capsule, float x) {
    capsule.set_center(capsule.center() * x);
    capsule.set_radius(capsule.radius() * x);
    capsule.set_height(capsule.height() * x);
}

} // namespace

float FishType::ScaleOf(int fish_type) {
    return content::FishKindOf(fish_type).scale;
}

void FishType::SetFishType(int fish_type) {
    // Clamps to the last material: with 5 materials, id 7 becomes 4. An empty list gives -1, and
    // the fish then keeps the requested id but stays unscaled.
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
