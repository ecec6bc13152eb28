#pragma once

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

/// An axis-aligned box in world units.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

[[nodiscard]] inline bool AabbsOverlap(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

/// The smallest axis-aligned box around the shape.
[[nodiscard]] Aabb BoundsOf(const WorldShape& shape);

/// True when the two shapes touch or overlap (a shared surface point counts). Exact for every pair:
/// closed-form segment distances for spheres and capsules, a piecewise-quadratic minimum for a segment
/// against a box, and the separating-axis test for two boxes.
[[nodiscard]] bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

/// Squared distance from `point` to the segment from `a` to `b` (which may be a single point).
[[nodiscard]] float PointSegmentDistanceSquared(glm::vec3 point, glm::vec3 a, glm::vec3 b);

/// Squared distance between the segments p1-q1 and p2-q2 (either may be a single point).
[[nodiscard]] float SegmentSegmentDistanceSquared(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2);

/// Squared distance between the segment a-b and a solid box given by its `center`, unit `axes` (columns)
/// and `halfExtents`; 0 when the segment touches or enters the box.
[[nodiscard]] float SegmentBoxDistanceSquared(glm::vec3 a, glm::vec3 b, glm::vec3 center,
                                              const glm::mat3& axes, glm::vec3 halfExtents);

/// The point of the solid shape nearest to `point` (the point itself when it is inside).
[[nodiscard]] glm::vec3 ClosestPointOn(const WorldShape& shape, glm::vec3 point);

} // namespace engine
