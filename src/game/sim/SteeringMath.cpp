/*
 * Direction and rotation helpers that settle degenerate input, such as zero-length or parallel
 * vectors, before dividing or taking a cross product. SlerpDirection uses Normalized for its
 * nearly parallel case.
 */
#include "game/sim/SteeringMath.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace game::steering {

glm::vec3 Normalized(glm::vec3 v) {
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : glm::vec3(0.0f);
}

float Angle(glm::vec3 a, glm::vec3 b) {
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, for which acos would return NaN.
    const float cosine = std::clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

glm::vec3 SlerpDirection(glm::vec3 from, glm::vec3 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (toLength < 1e-6f) {
        return from;
    }
    if (fromLength < 1e-6f) {
        // A zero start has no direction to turn from, so the goal is scaled instead: t = 0.25
        // gives a quarter of it.
        return to * t;
    }
    const glm::vec3 a = from / fromLength;
    const glm::vec3 b = to / toLength;
    const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    // Length is blended apart from the turn: from 1 to 3 at t = 0.5 it is 2.
    const float length = fromLength + (toLength - fromLength) * t;
    if (theta < 1e-4f) {
        // Nearly parallel directions leave a cross product too short to give a reliable axis, so
        // they are blended linearly and brought back to unit length.
        return Normalized(a + (b - a) * t) * length;
    }
    glm::vec3 axis = glm::cross(a, b);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: any axis across `from` gives a great circle; prefer turning about up.
        axis = glm::cross(a, glm::vec3(0, 1, 0));
        // When `from` itself points along up, that cross product vanishes too, so the x axis is
        // used.
        if (glm::dot(axis, axis) < 1e-12f) {
            axis = glm::cross(a, glm::vec3(1, 0, 0));
        }
    }
    const glm::quat turn = glm::angleAxis(theta * t, glm::normalize(axis));
    return (turn * a) * length;
}

glm::quat SlerpRotation(glm::quat from, glm::quat to, float t) {
    return glm::slerp(from, to, std::clamp(t, 0.0f, 1.0f));
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

} // namespace game::steering
