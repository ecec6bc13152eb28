#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec3.hpp>
#include <string>

namespace game {

// Works a ram's mouth: the mouth bone yaws a few degrees about its centre, ten radians a second.
class RamireziBone : public engine::Component {
public:
    void Awake() override;
    void LateUpdate() override;

    engine::Handle<engine::GameObject> mouthBone;
    glm::vec3 rot1{0.0f};
    std::string baseBone = "fish_1/Bone.000";
    float mouseRotBase = -148.0f;
};

} // namespace game
