#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class CapsuleCollider;
}

namespace game {

class FishLook;

// The kind of a flocking fish: picks its material and scales its body and colliders by its type id.
class FishType : public engine::Component {
public:
    // Body scale of a fish type id.
    [[nodiscard]] static float ScaleOf(int fish_type);

    void SetFishType(int fish_type);
    [[nodiscard]] int id() const { return _id; }

    // Scene references: one material per fish type id served by this template, and the body renderer.
    std::vector<int> fishMaterials;
    engine::Handle<FishLook> sm;
    // The separation capsule, once the appearance step has scaled it.
    engine::Handle<engine::CapsuleCollider> cc;

private:
    int _id = 0;
};

} // namespace game
