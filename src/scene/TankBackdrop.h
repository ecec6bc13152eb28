#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine {
class Camera;
class RenderTarget;
} // namespace engine

namespace scene {

// Draws the far scenery (the background picture with its slow ripple) with a camera of its own into a
// picture at a fraction of the screen's resolution, which the tank's camera lays under everything it
// draws. The background is a soft picture seen magnified several times, so the smaller picture looks
// the same and costs a quarter of drawing it at full size. Sits on a child of the tank's camera, whose
// view it copies every frame; the picture follows the screen's size.
class TankBackdrop : public engine::Component {
public:
    // Screen pixels per backdrop pixel, along each axis.
    static constexpr int SCALE = 2;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Follow();

    std::shared_ptr<engine::RenderTarget> _target;
};

} // namespace scene
