#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

// Small vector helpers shared by the animals' steering. Single precision throughout.
namespace game::steering {

constexpr float TWO_PI = 6.2831855f;

// The unit vector along v, or zero for a vector shorter than 0.00001.
[[nodiscard]] glm::vec3 Normalized(glm::vec3 v);

// The angle in degrees between two vectors; 0 when either is degenerate (product of lengths below 1e-15).
[[nodiscard]] float Angle(glm::vec3 a, glm::vec3 b);

// Turns direction `from` toward `to` by fraction t (clamped to 0..1) along the great circle, the length
// moving linearly between the two. Toward a zero goal the direction does not change.
[[nodiscard]] glm::vec3 SlerpDirection(glm::vec3 from, glm::vec3 to, float t);

// Quaternion interpolation with the fraction clamped to 0..1, the short way round.
[[nodiscard]] glm::quat SlerpRotation(glm::quat from, glm::quat to, float t);

// Adds `step` to a phase and wraps it back by 2 pi once it passes 2 pi.
[[nodiscard]] inline float AdvancePhase(float phase, float step) {
    phase += step;
    return phase > TWO_PI ? phase - TWO_PI : phase;
}

// Real time in seconds since the app started, as the animals' timers keep it.
[[nodiscard]] float Now();

// A scene object that is still there: not freed and not waiting for removal at the end of the frame.
template <typename T>
[[nodiscard]] T* Alive(const engine::Handle<T>& handle) {
    T* object = handle.get();
    if (object == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<engine::GameObject, T>) {
        return object->destroyRequested() ? nullptr : object;
    } else {
        return object->gameObject().destroyRequested() ? nullptr : object;
    }
}

// Whether a list of handles names `member`.
template <typename T>
[[nodiscard]] bool Contains(const std::vector<engine::Handle<T>>& list, const T* member) {
    for (const engine::Handle<T>& entry : list) {
        // The address first: only a handle with it need be asked whether its object still lives.
        if (entry.MadeFrom(member) && entry == member) {
            return true;
        }
    }
    return false;
}

} // namespace game::steering
