/*
 * Builds shapes by setting the kind and the fields that go with it, leaving the others at their
 * defaults.
 */
#pragma once

#include "engine/physics/Shapes.h"

#include <glm/gtc/quaternion.hpp>

// World shapes built directly, for the geometry tests.
namespace shapes {

inline engine::WorldShape Sphere(glm::vec3 center, float radius) {
    engine::WorldShape shape;
    shape.kind = engine::ShapeKind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

// Stores the middle and half the segment, so the ends are center - halfSegment and center +
// halfSegment. Equal ends give a zero half segment, which is a sphere in all but kind.
inline engine::WorldShape Capsule(glm::vec3 a, glm::vec3 b, float radius) {
    engine::WorldShape shape;
    shape.kind = engine::ShapeKind::Capsule;
    shape.center = 0.5f * (a + b);
    shape.halfSegment = 0.5f * (b - a);
    shape.radius = radius;
    return shape;
}

inline engine::WorldShape Box(glm::vec3 center, glm::vec3 halfExtents,
                              glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    engine::WorldShape shape;
    shape.kind = engine::ShapeKind::Box;
    shape.center = center;
    // The columns are the box's own axes in world space.
    shape.axes = glm::mat3_cast(rotation);
    shape.halfExtents = halfExtents;
    return shape;
}

inline glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

} // namespace shapes
