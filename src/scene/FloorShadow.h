#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace scene {

// The soft shadow an animal of the floor casts on the sand: it lies flat on the floor right below the
// animal's body node (its parent), turned with the animal's heading, and shrinks away as the animal
// rises off the sand.
class FloorShadow : public engine::Component {
public:
    // Above this height over the floor an animal casts no shadow.
    static constexpr float FADE_HEIGHT = 0.3f;

    // `length` and `width`: the shadow's size below an animal on the sand, in the parent's units.
    FloorShadow(float length, float width) : _length(length), _width(width) {}

    void LateUpdate() override;

    engine::Handle<engine::GameObject> floor;

private:
    float _length;
    float _width;
};

} // namespace scene
