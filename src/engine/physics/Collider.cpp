/*
 * Turns a collider's local dimensions and its object's world matrix into world-space shapes, and
 * registers the collider with its scene's physics world while enabled. Spheres and capsules
 * compute the compact round shape first and derive the general world shape from it; boxes go the
 * other way, bounding their world shape. Shapes are computed from the matrix at each call and not
 * stored here.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Read from the object's world matrix: its columns are the object's axes times its scale factors (any
// skew from turned, unevenly scaled parents is ignored). Each shape reads only what it needs.
float ScaleAlong(const glm::mat4& m, int axis) {
    glm::vec3 column(m[axis]);
    return std::sqrt(glm::dot(column, column));
}

glm::vec3 WorldPoint(const glm::mat4& m, glm::vec3 local) {
    return glm::vec3(m * glm::vec4(local, 1.0f));
}

// The reach is not carried over, and the box fields keep their defaults.
WorldShape ShapeOf(ShapeKind kind, const RoundShape& round) {
    WorldShape shape;
    shape.kind = kind;
    shape.center = round.center;
    shape.radius = round.radius;
    shape.halfSegment = round.halfSegment;
    return shape;
}

} // namespace

int Collider::layer() const {
    // Keeps the low five bits, so the result stays in 0..31: layer 33 becomes 1.
    return gameObject().layer() & 31;
}

WorldShape Collider::worldShape() const {
    return WorldShapeAt(transform().localToWorldMatrix());
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_world != nullptr) {
        // Must run before the pointer is read, so that attachments the world still has to resolve
        // are reflected in it.
        _world->ResolveAttachments();
    }
    return _attachedBody;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(scene())) {
        world->AddCollider(*this);
    }
}

void Collider::OnDisable() {
    if (_world != nullptr) {
        _world->RemoveCollider(*this);
    }
}

SphereCollider::SphereCollider(const SphereColliderDef& def)
    : Collider(ShapeKind::Sphere, def.isTrigger), _center(def.center), _radius(def.radius) {}

RoundShape SphereCollider::RoundShapeAt(const glm::mat4& toWorld) const {
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        glm::vec3 column(toWorld[i]);
        // Squared lengths are compared so that one root is enough: scales 1, 2 and 3 give 9, and a
        // radius of 0.5 becomes 1.5.
        largest = std::max(largest, glm::dot(column, column));
    }
    RoundShape round;
    round.center = WorldPoint(toWorld, _center);
    round.radius = std::abs(_radius) * std::sqrt(largest);
    round.reach = round.radius * REACH_MARGIN;
    return round;
}

WorldShape SphereCollider::WorldShapeAt(const glm::mat4& toWorld) const {
    return ShapeOf(ShapeKind::Sphere, RoundShapeAt(toWorld));
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : Collider(ShapeKind::Capsule, def.isTrigger), _center(def.center), _radius(def.radius),
      _height(def.height), _axis(def.axis) {}

RoundShape CapsuleCollider::RoundShapeAt(const glm::mat4& toWorld) const {
    int along = static_cast<int>(_axis);
    float alongScale = ScaleAlong(toWorld, along);
    // The larger of the two scales across, with one square root.
    glm::vec3 first(toWorld[(along + 1) % 3]);
    glm::vec3 second(toWorld[(along + 2) % 3]);
    float across = std::sqrt(std::max(glm::dot(first, first), glm::dot(second, second)));
    RoundShape round;
    round.center = WorldPoint(toWorld, _center);
    round.radius = std::abs(_radius) * across;
    // The height includes both caps. At unit scale, height 2 and radius 0.5 leave a half segment
    // of 0.5; height 0.5 would give -0.25, which is held at 0 and leaves a sphere.
    float half = std::max(0.5f * std::abs(_height) * alongScale - round.radius, 0.0f);
    // A zero scale would divide by zero; half is already 0 then, so the segment keeps its default.
    // Otherwise the column over its length is a unit direction, stretched to half.
    if (alongScale > 0.0f) {
        round.halfSegment = glm::vec3(toWorld[along]) * (half / alongScale);
    }
    round.reach = (round.radius + half) * REACH_MARGIN;
    return round;
}

WorldShape CapsuleCollider::WorldShapeAt(const glm::mat4& toWorld) const {
    return ShapeOf(ShapeKind::Capsule, RoundShapeAt(toWorld));
}

BoxCollider::BoxCollider(const BoxColliderDef& def)
    : Collider(ShapeKind::Box, def.isTrigger), _center(def.center), _size(def.size) {}

WorldShape BoxCollider::WorldShapeAt(const glm::mat4& toWorld) const {
    WorldShape shape;
    shape.kind = ShapeKind::Box;
    shape.center = WorldPoint(toWorld, _center);
    for (int i = 0; i < 3; ++i) {
        float scale = ScaleAlong(toWorld, i);
        // An axis scaled to zero has no direction to normalise: it keeps the default one, and its
        // half extent becomes 0.
        if (scale > 0.0f) {
            shape.axes[i] = glm::vec3(toWorld[i]) / scale;
        }
        shape.halfExtents[i] = 0.5f * std::abs(_size[i]) * scale;
    }
    return shape;
}

RoundShape BoxCollider::RoundShapeAt(const glm::mat4& toWorld) const {
    return RoundShapeOf(WorldShapeAt(toWorld));
}

} // namespace engine
