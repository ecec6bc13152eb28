#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace scene {

// A food flake tumbles as it sinks: a flat flake seen edge on is a line, and turning shows its face now
// and then. It turns its own object (the flake's drawn node) about a tilted axis, each flake at its own
// pace, worked out from where it was dropped so that a seeded run draws the same every time.
class FoodTumble : public engine::Component {
public:
    // One turn takes between these many seconds.
    static constexpr float FASTEST_TURN_SECONDS = 1.5f;
    static constexpr float SLOWEST_TURN_SECONDS = 3.5f;

    void Start() override;
    void Update() override;

private:
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    float _degreesPerSecond = 0.0f;
};

} // namespace scene
