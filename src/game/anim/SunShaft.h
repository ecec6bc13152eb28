#pragma once

#include "engine/core/Component.h"

#include <glm/vec3.hpp>

namespace game {

// Sways a light shaft sideways about where it stood at start, by a fixed phase step per frame.
class SunShaft : public engine::Component {
public:
    void Start() override;
    void Update() override;

    float radian = 4.537856f; // 260 degrees
    float speed = 0.035f;
    float distance = 0.005f;
    glm::vec3 startPos{0.0f};
    glm::vec3 offset{0.0f};
};

} // namespace game
