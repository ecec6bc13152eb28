#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace game {

// A fish-food flake: drifts down with a gentle sideways sway and disappears at the floor height.
// Amounts are per frame, not per second.
class Food : public engine::Component {
public:
    void Start() override;
    void Update() override;

    float speed = 0.0f;
    float maxSpeed = 0.003f;
    glm::vec3 pos{0.0f};
    float xSpeed = 0.0f;
    float sinValue = 0.0f;
};

} // namespace game
