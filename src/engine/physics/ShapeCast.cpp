/*
 * Computes the travel distance of a swept sphere by reducing each shape to simpler ray tests.
 * Boxes are handled in their own frame as stretched boxes plus edge capsules, and other shapes as
 * one capsule. The helpers share a convention: 0 for a start inside, infinity for a miss,
 * otherwise the entry distance, so std::min combines partial results.
 */
#include "engine/physics/ShapeCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float EPSILON = 1e-12f;
constexpr float NO_HIT = std::numeric_limits<float>::infinity();

// Takes the nearer root of t² + 2bt + c = 0, which relies on a unit direction. Starting 5 before
// the centre of a sphere of radius 1, b = -5 and c = 24, giving 5 - 1 = 4.
float RaySphere(glm::vec3 origin, glm::vec3 direction, glm::vec3 center, float radius) {
    glm::vec3 m = origin - center;
    float b = glm::dot(m, direction);
    float c = glm::dot(m, m) - radius * radius;
    if (c <= 0.0f) {
        return 0.0f;
    }
    if (b > 0.0f) {
        return NO_HIT;
    }
    float discriminant = b * b - c;
    return discriminant < 0.0f ? NO_HIT : -b - std::sqrt(discriminant);
}

// The ray against the solid capsule around the segment a-b.
float RayCapsule(glm::vec3 origin, glm::vec3 direction, glm::vec3 a, glm::vec3 b, float radius) {
    if (PointSegmentDistanceSquared(origin, a, b) <= radius * radius) {
        return 0.0f;
    }
    float best = std::min(RaySphere(origin, direction, a, radius), RaySphere(origin, direction, b, radius));
    glm::vec3 axis = b - a;
    float length = std::sqrt(glm::dot(axis, axis));
    // Without length the capsule is a sphere, already answered above, and the axis could not be
    // normalised.
    if (length <= EPSILON) {
        return best;
    }
    glm::vec3 u = axis / length;
    glm::vec3 m = origin - a;
    // Removing the parts along the axis turns the side test into a ray against a circle. The
    // shortened direction is no longer unit length, hence the division by qa below.
    glm::vec3 dAcross = direction - glm::dot(direction, u) * u;
    glm::vec3 mAcross = m - glm::dot(m, u) * u;
    float qa = glm::dot(dAcross, dAcross);
    if (qa <= EPSILON) {
        // Moving along the axis: only the end caps can be met first.
        return best;
    }
    float qb = glm::dot(mAcross, dAcross);
    float qc = glm::dot(mAcross, mAcross) - radius * radius;
    float discriminant = qb * qb - qa * qc;
    if (discriminant < 0.0f) {
        return best;
    }
    float t = (-qb - std::sqrt(discriminant)) / qa;
    // The root belongs to an endless cylinder, so it counts only between the segment's ends. It is
    // negative when the origin is within that cylinder but beyond an end; the end spheres then
    // decide.
    float along = glm::dot(m + direction * t, u);
    if (t >= 0.0f && along >= 0.0f && along <= length) {
        best = std::min(best, t);
    }
    return best;
}

// Narrows the span of t that lies within all three slabs. From x = -5 along +x with half extent 1,
// the x slab gives 4 to 6. Starting at 0 excludes boxes behind the origin.
float RayAabb(glm::vec3 origin, glm::vec3 direction, glm::vec3 halfExtents) {
    float enter = 0.0f;
    float leave = NO_HIT;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab never crosses its faces, so it is either within the slab
        // throughout or misses the box.
        if (std::abs(direction[i]) <= EPSILON) {
            if (std::abs(origin[i]) > halfExtents[i]) {
                return NO_HIT;
            }
            continue;
        }
        float t1 = (-halfExtents[i] - origin[i]) / direction[i];
        float t2 = (halfExtents[i] - origin[i]) / direction[i];
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
        if (enter > leave) {
            return NO_HIT;
        }
    }
    return enter;
}

// The ray (in the box's frame) against the box grown by `radius`: the union of the box stretched along
// each axis and the capsules around its twelve edges.
float RayRoundedBox(glm::vec3 origin, glm::vec3 direction, glm::vec3 halfExtents, float radius) {
    glm::vec3 outside = glm::max(glm::abs(origin) - halfExtents, glm::vec3(0.0f));
    if (glm::dot(outside, outside) <= radius * radius) {
        return 0.0f;
    }
    float best = NO_HIT;
    // Only one axis grows per pass; growing all three together would fill in the rounded edges and
    // corners and report hits too early.
    for (int i = 0; i < 3; ++i) {
        glm::vec3 grown = halfExtents;
        grown[i] += radius;
        best = std::min(best, RayAabb(origin, direction, grown));
    }
    if (radius <= 0.0f) {
        return best;
    }
    // For each axis i, the four sign pairs pick the edges parallel to it. The capsules' round ends
    // also cover the box's corners.
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        int k = (i + 2) % 3;
        for (float sj : {-1.0f, 1.0f}) {
            for (float sk : {-1.0f, 1.0f}) {
                glm::vec3 a(0.0f);
                a[j] = sj * halfExtents[j];
                a[k] = sk * halfExtents[k];
                glm::vec3 b = a;
                a[i] = -halfExtents[i];
                b[i] = halfExtents[i];
                best = std::min(best, RayCapsule(origin, direction, a, b, radius));
            }
        }
    }
    return best;
}

} // namespace

std::optional<float> SphereCastDistance(const WorldShape& shape, glm::vec3 origin, float radius,
                                        glm::vec3 direction, float maxDistance) {
    float t = NO_HIT;
    if (shape.kind == ShapeKind::Box) {
        // With perpendicular unit axes the transpose is the inverse rotation. Lengths are kept, so
        // t needs no conversion back.
        glm::mat3 toLocal = glm::transpose(shape.axes);
        t = RayRoundedBox(toLocal * (origin - shape.center), toLocal * direction, shape.halfExtents, radius);
    } else {
        t = RayCapsule(origin, direction, shape.center - shape.halfSegment, shape.center + shape.halfSegment,
                       shape.radius + radius);
    }
    if (t > maxDistance) {
        return std::nullopt;
    }
    return t;
}

} // namespace engine
