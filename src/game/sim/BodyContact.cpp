/*
 * Works out how far two round bodies push each other apart, from the nearest points of their
 * centre segments, and counts the overlapping pairs in a set.
 */
#include "game/sim/BodyContact.h"

#include <algorithm>

namespace game {
namespace {

glm::vec3 ClosestOnSegment(glm::vec3 point, const engine::RoundShape& shape) {
    const glm::vec3 h = shape.halfSegment;
    const float hh = glm::dot(h, h);
    // The clamp keeps the point between the segment's ends; a segment of no length uses its
    // centre, avoiding a division by zero.
    const float t = hh > 1e-12f ? std::clamp(glm::dot(point - shape.center, h) / hh, -1.0f, 1.0f) : 0.0f;
    return shape.center + h * t;
}

} // namespace

glm::vec3 ContactPush(const engine::RoundShape& own, const engine::RoundShape& other) {
    // Two rounds of nearest points settle on the closest pair closely enough for a push: the segments
    // are short against the bodies' radii.
    glm::vec3 onOther = ClosestOnSegment(own.center, other);
    glm::vec3 onOwn = ClosestOnSegment(onOther, own);
    onOther = ClosestOnSegment(onOwn, other);
    onOwn = ClosestOnSegment(onOther, own);
    glm::vec3 away = onOwn - onOther;
    const float distance = glm::length(away);
    const float inside = own.radius + other.radius + CONTACT_MARGIN - distance;
    if (inside <= 0.0f) {
        return glm::vec3(0.0f);
    }
    // Too short a gap gives no usable direction to divide out.
    if (distance < 1e-6f) {
        away = glm::vec3(own.center.x < other.center.x ? -1.0f : 1.0f, 0.0f, 0.0f);
    } else {
        away /= distance;
    }
    // With radii of 0.05 and a distance of 0.1, inside is 0.006 and the push 0.003; the cap takes
    // over once inside exceeds 0.024.
    return away * std::min(0.5f * inside, MAX_CONTACT_PUSH);
}

int CountInterpenetratingPairs(std::span<const engine::RoundShape> bodies) {
    int pairs = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            pairs += engine::RoundShapesOverlap(bodies[i], bodies[j]) ? 1 : 0;
        }
    }
    return pairs;
}

} // namespace game
