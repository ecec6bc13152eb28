#pragma once

#include "game/sim/TurningBox.h"

namespace engine {
class Collider;
} // namespace engine

namespace game {

// A box lying on the tank floor that the floor animals keep to; widened in landscape.
class ShrimpBoundary : public TurningBox {
public:
    static constexpr glm::vec3 PORTRAIT_SIZE{1.95f, 0.2f, 0.45f};
    static constexpr glm::vec3 LANDSCAPE_SIZE{3.45f, 0.2f, 0.45f};

    ShrimpBoundary() : TurningBox(PORTRAIT_SIZE, LANDSCAPE_SIZE) {}

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
