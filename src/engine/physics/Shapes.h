#pragma once

#include <cmath>
#include <glm/glm.hpp>

namespace engine {

/// The three collider shapes the physics world knows.
enum class ShapeKind : unsigned char { Sphere, Capsule, Box };

/// A collider's shape placed in the world (world units). A sphere is a capsule without a segment.
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    /// Sphere and capsule: the radius.
    float radius = 0.0f;
    /// Capsule: from the centre to the centre of one end cap (the other is at -halfSegment).
    glm::vec3 halfSegment{0.0f};
    /// Box: its unit axes as the matrix columns.
    glm::mat3 axes{1.0f};
    /// Box: half the size along each of its axes.
    glm::vec3 halfExtents{0.0f};
};

/// A sphere or capsule as the pair search keeps it, in 32 bytes: the hot data of a step.
struct RoundShape {
    glm::vec3 center{0.0f};
    /// Radius of a sphere around `center` that holds the whole shape (never less than the exact value).
    float reach = 0.0f;
    /// From the centre to the centre of one end cap; zero for a sphere.
    glm::vec3 halfSegment{0.0f};
    float radius = 0.0f;
};

/// How much a RoundShape's reach is rounded up (ten parts in a million), so that the bound never misses a
/// pair that the exact test, working from the same values, finds touching.
inline constexpr float REACH_MARGIN = 1.0f + 1e-5f;

/// A sphere or capsule as a RoundShape; a box as its bounding sphere (a sphere of radius `reach`).
[[nodiscard]] RoundShape RoundShapeOf(const WorldShape& shape);

/// Squared distance from `point` to the segment from `a` to `b` (which may be a single point).
[[nodiscard]] inline float PointSegmentDistanceSquared(glm::vec3 point, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float length2 = glm::dot(ab, ab);
    float t = length2 > 1e-12f ? glm::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 away = point - (a + ab * t);
    return glm::dot(away, away);
}

/// Squared distance between the segments p1-q1 and p2-q2 (either may be a single point).
[[nodiscard]] float SegmentSegmentDistanceSquared(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2);

/// True when the sphere around `point` of `radius` touches or overlaps `round` (a sphere or capsule; a
/// shared surface point counts). One closed form serves both, with neither a division nor a branch: with
/// `d` the point from the round's centre, `k` its projection on the half segment `h` and `hh` that
/// segment's squared length, the nearest point of the segment is inside it when |k| < hh (distance
/// squared |d|^2 - k^2 / hh, compared multiplied by hh) and an end otherwise (|d|^2 - 2|k| + hh).
[[nodiscard]] [[gnu::always_inline]] inline bool SphereRoundOverlap(glm::vec3 point, float radius,
                                                                    const RoundShape& round) {
    glm::vec3 d = point - round.center;
    float reach = radius + round.radius;
    float reach2 = reach * reach;
    float d2 = glm::dot(d, d);
    float k = glm::dot(d, round.halfSegment);
    float hh = glm::dot(round.halfSegment, round.halfSegment);
    float along = std::abs(k);
    bool inside = along < hh;
    bool nearSide = d2 * hh - k * k <= reach2 * hh;
    bool nearEnd = d2 - 2.0f * along + hh <= reach2;
    return (inside & nearSide) | (!inside & nearEnd);
}

/// True when two spheres or capsules touch or overlap (a shared surface point counts), by closed-form
/// segment distances. Always inlined: the pair search calls it for every near pair, and a call there
/// costs more than the tests that settle most of them.
[[nodiscard]] [[gnu::always_inline]] inline bool RoundShapesOverlap(const RoundShape& a,
                                                                    const RoundShape& b) {
    if (glm::dot(a.halfSegment, a.halfSegment) == 0.0f) {
        return SphereRoundOverlap(a.center, a.radius, b);
    }
    if (glm::dot(b.halfSegment, b.halfSegment) == 0.0f) {
        return SphereRoundOverlap(b.center, b.radius, a);
    }
    float reach = a.radius + b.radius;
    glm::vec3 between = a.center - b.center;
    // The centres lie on the segments, so centres within reach settle it without the segment maths.
    if (glm::dot(between, between) <= reach * reach) {
        return true;
    }
    float distance2 = SegmentSegmentDistanceSquared(a.center - a.halfSegment, a.center + a.halfSegment,
                                                    b.center - b.halfSegment, b.center + b.halfSegment);
    return distance2 <= reach * reach;
}

/// True when a sphere or capsule touches or overlaps a box (a shared surface point counts).
[[nodiscard]] bool RoundShapeBoxOverlap(const RoundShape& round, const WorldShape& box);

/// True when the two shapes touch or overlap (a shared surface point counts). Exact for every pair:
/// closed-form segment distances for spheres and capsules, a piecewise-quadratic minimum for a segment
/// against a box, and the separating-axis test for two boxes.
[[nodiscard]] bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

/// Squared distance between the segment a-b and a solid box given by its `center`, unit `axes` (columns)
/// and `halfExtents`; 0 when the segment touches or enters the box.
[[nodiscard]] float SegmentBoxDistanceSquared(glm::vec3 a, glm::vec3 b, glm::vec3 center,
                                              const glm::mat3& axes, glm::vec3 halfExtents);

/// The point of the solid shape nearest to `point` (the point itself when it is inside).
[[nodiscard]] glm::vec3 ClosestPointOn(const WorldShape& shape, glm::vec3 point);

} // namespace engine
