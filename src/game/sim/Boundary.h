#pragma once

#include "game/sim/TurningBox.h"

namespace engine {
class Collider;
} // namespace engine

namespace game {

// The tank's box for the flocking fish: a trigger they must stay inside, shaped by the orientation.
class Boundary : public TurningBox {
public:
    static constexpr glm::vec3 PORTRAIT_SIZE{1.8f, 2.625f, 2.7f};
    static constexpr glm::vec3 LANDSCAPE_SIZE{2.625f, 1.2f, 2.7f};

    Boundary() : TurningBox(PORTRAIT_SIZE, LANDSCAPE_SIZE) {}

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
