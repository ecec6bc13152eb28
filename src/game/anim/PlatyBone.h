#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec3.hpp>

namespace game {

// Swings a platy's two pectoral fins about their y axes, a quarter cycle apart.
class PlatyBone : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    engine::Handle<engine::GameObject> boneL;
    engine::Handle<engine::GameObject> boneR;
    float range = 10.0f;
    glm::vec3 rot2{0.0f};
    glm::vec3 rot3{0.0f};
};

} // namespace game
