#pragma once

#include "game/sim/Shrimp.h"

namespace game {

// A small catfish on the tank floor: wiggles forward along a weaving path, dashes between feeding
// spots, tips its nose down while feeding and drifts sideways for a while after coming back inside its
// floor box. Keeps the shrimp's food list, floor boxes and bite; never swims and has no feelers.
class Corydoras final : public Shrimp {
public:
    void ChangeState() override;
    [[nodiscard]] bool IsOutsideBoundary() const override;

    void Start() override;
    void Update() override;
    void LateUpdate() override {}

    float swingSpeed = 1.0f;
    float swingRange = 0.2f;
    bool prevIsOutside = true;
    float squeezeAngle = 15.0f;
    glm::vec3 horizontalMove{0.0f};
};

} // namespace game
