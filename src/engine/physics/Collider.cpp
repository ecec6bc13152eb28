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

} // namespace

int Collider::layer() const {
    return gameObject().layer() & 31;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_world != nullptr) {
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
    : Collider(def.isTrigger), _center(def.center), _radius(def.radius) {}

WorldShape SphereCollider::worldShape() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i) {
        glm::vec3 column(m[i]);
        largest = std::max(largest, glm::dot(column, column));
    }
    WorldShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.center = WorldPoint(m, _center);
    shape.radius = std::abs(_radius) * std::sqrt(largest);
    return shape;
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : Collider(def.isTrigger), _center(def.center), _radius(def.radius), _height(def.height),
      _axis(def.axis) {}

WorldShape CapsuleCollider::worldShape() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    int along = static_cast<int>(_axis);
    float alongScale = ScaleAlong(m, along);
    // The larger of the two scales across, with one square root.
    glm::vec3 first(m[(along + 1) % 3]);
    glm::vec3 second(m[(along + 2) % 3]);
    float across = std::sqrt(std::max(glm::dot(first, first), glm::dot(second, second)));
    WorldShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.center = WorldPoint(m, _center);
    shape.radius = std::abs(_radius) * across;
    float half = std::max(0.5f * std::abs(_height) * alongScale - shape.radius, 0.0f);
    if (alongScale > 0.0f) {
        shape.halfSegment = glm::vec3(m[along]) * (half / alongScale);
    }
    return shape;
}

BoxCollider::BoxCollider(const BoxColliderDef& def)
    : Collider(def.isTrigger), _center(def.center), _size(def.size) {}

WorldShape BoxCollider::worldShape() const {
    const glm::mat4& m = transform().localToWorldMatrix();
    WorldShape shape;
    shape.kind = ShapeKind::Box;
    shape.center = WorldPoint(m, _center);
    for (int i = 0; i < 3; ++i) {
        float scale = ScaleAlong(m, i);
        if (scale > 0.0f) {
            shape.axes[i] = glm::vec3(m[i]) / scale;
        }
        shape.halfExtents[i] = 0.5f * std::abs(_size[i]) * scale;
    }
    return shape;
}

} // namespace engine
