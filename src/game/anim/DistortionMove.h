#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class Material;
}

namespace game {

// Scrolls the normal map ("_BumpMap") of a material a little every frame: the water's slow ripple.
class DistortionMove : public engine::Component {
public:
    static constexpr float STEP = 0.0005f;

    void Update() override;

    float offset = 0.0f;
    std::shared_ptr<engine::Material> mat;
};

} // namespace game
