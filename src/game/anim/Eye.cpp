/*
 * Runs two endless loops that Awake starts: a glance that turns both eyes and schedules the next
 * one through a routine, and a fin tween that restarts itself when it completes. The rest angles
 * are read before the first glance, because each look is an offset from them. Handles to the
 * running tweens and the id of the waiting routine are kept so that OnDestroy can end both loops.
 */
#include "game/anim/Eye.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

namespace game {
namespace {

constexpr float GLANCE_SECONDS = 0.1f;
constexpr float FIN_SECONDS = 0.132f;

engine::GameObject* NodeAt(engine::Transform& from, const char* path) {
    engine::Transform* node = from.Find(path);
    return node != nullptr ? &node->gameObject() : nullptr;
}

} // namespace

void Eye::Awake() {
    eyeL = NodeAt(transform(), EYE_L_PATH);
    eyeR = NodeAt(transform(), EYE_R_PATH);
    if (engine::GameObject* left = eyeL.get()) {
        eyeLdefault = left->transform().localEulerAngles();
    }
    if (engine::GameObject* right = eyeR.get()) {
        eyeRdefault = right->transform().localEulerAngles();
    }
    MoveEyes();
    MoveFin();
}

engine::TweenHandle Eye::Glance(engine::Transform& eye, glm::vec3 rest) {
    // Built on the rest angles, not the current ones, so glances do not add up to a drift. A draw
    // of 1 turns z by 12 degrees.
    const glm::vec3 look{rest.x + static_cast<float>(engine::Ri(0, 2)) * 8.0f, rest.y,
                         rest.z + static_cast<float>(engine::Ri(-1, 2)) * 12.0f};
    const glm::quat from = eye.localRotation();
    const glm::quat to = engine::Transform::FromEuler(look);
    engine::Handle<engine::GameObject> node(eye.gameObject());
    // A slerp between the two turns takes the shortest way round.
    return engine::Tweens::Float([] { return 0.0f; },
                                 [node, from, to](float t) {
                                     if (engine::GameObject* object = node.get()) {
                                         object->transform().set_localRotation(glm::slerp(from, to, t));
                                     }
                                 },
                                 1.0f, GLANCE_SECONDS)
        .SetRealTime()
        .SetLink(eye.gameObject());
}

void Eye::MoveEyes() {
    if (engine::GameObject* right = eyeR.get()) {
        // The old glance must end first, or two tweens would write the same rotation.
        _eyeRTween.Kill();
        _eyeRTween = Glance(right->transform(), eyeRdefault);
    }
    if (engine::GameObject* left = eyeL.get()) {
        _eyeLTween.Kill();
        _eyeLTween = Glance(left->transform(), eyeLdefault);
    }
    // Delayed calls count game time; the next glance is due after real seconds, so a routine waits.
    _nextGlance = StartRoutine(MoveEyesAfter(engine::R(0.3f, 1.8f)));
}

engine::Routine Eye::MoveEyesAfter(float seconds) {
    co_await engine::RealSeconds(seconds);
    // Cleared because this routine is no longer waiting; MoveEyes then stores the id of the next
    // one.
    _nextGlance = 0;
    MoveEyes();
}

void Eye::MoveFin() {
    engine::Handle<engine::MeshRenderer> body = _skinnedMeshRenderer;
    finTween = engine::Tweens::Float([body] { return body ? body->GetBlendShapeWeight(0) : 0.0f; },
                                     [body](float weight) {
                                         if (engine::MeshRenderer* renderer = body.get()) {
                                             renderer->SetBlendShapeWeight(0, weight);
                                         }
                                     },
                                     targetValue, FIN_SECONDS)
                   .SetRealTime()
                   .SetLink(*this)
                   .OnComplete([this] { MoveFin(); });
    // Flipped after the tween was built with it, so the next call goes the other way: to 100, back
    // to 0, and so on.
    targetValue = targetValue == 0.0f ? 100.0f : 0.0f;
}

void Eye::OnDestroy() {
    // The fin's completion callback holds a plain `this`, so its loop has to end with the
    // component.
    finTween.Kill();
    _eyeLTween.Kill();
    _eyeRTween.Kill();
    StopRoutine(_nextGlance);
    _nextGlance = 0;
}

} // namespace game
