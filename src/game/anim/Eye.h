#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

namespace engine {
class MeshRenderer;
class Transform;
} // namespace engine

namespace game {

// The dwarf puffer's darting eyes and fluttering pectoral fin (blend shape 0 of its body). Sits on the
// node below which the puffer's model hangs. Both loops run on real time.
class Eye : public engine::Component {
public:
    static constexpr const char* EYE_L_PATH = "dwarfPuffer/dwarfPufferObj/root0/eye.L/eye1.L";
    static constexpr const char* EYE_R_PATH = "dwarfPuffer/dwarfPufferObj/root0/eye.R/eye1.R";

    void Awake() override;
    void OnDestroy() override;

    // Starts a glance of each eye and schedules the next call of MoveEyes.
    void MoveEyes();
    void MoveFin();
    // A next MoveEyes is scheduled.
    [[nodiscard]] bool eyesPending() const { return _nextGlance != 0; }

    engine::Handle<engine::MeshRenderer> _skinnedMeshRenderer;
    engine::Handle<engine::GameObject> eyeL;
    engine::Handle<engine::GameObject> eyeR;
    glm::vec3 eyeLdefault{0.0f};
    glm::vec3 eyeRdefault{0.0f};
    engine::TweenHandle finTween;
    float targetValue = 100.0f;

private:
    engine::TweenHandle Glance(engine::Transform& eye, glm::vec3 rest);
    engine::Routine MoveEyesAfter(float seconds);

    engine::TweenHandle _eyeLTween;
    engine::TweenHandle _eyeRTween;
    engine::RoutineId _nextGlance = 0;
};

} // namespace game
