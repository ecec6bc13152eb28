#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The object's world matrix split into unit axes and scale factors (any skew from turned, unevenly
// scaled parents is ignored).
struct Frame {
    glm::vec3 origin;
    glm::mat3 axes;
    glm::vec3 scale;
    glm::mat4 matrix;
};

Frame FrameOf(const Transform& transform) {
    const glm::mat4& m = transform.localToWorldMatrix();
    Frame frame{glm::vec3(m[3]), glm::mat3(1.0f), glm::vec3(0.0f), m};
    for (int i = 0; i < 3; ++i) {
        glm::vec3 column(m[i]);
        float length = std::sqrt(glm::dot(column, column));
        frame.scale[i] = length;
        if (length > 0.0f) {
            frame.axes[i] = column / length;
        }
    }
    return frame;
}

glm::vec3 WorldPoint(const Frame& frame, glm::vec3 local) {
    return glm::vec3(frame.matrix * glm::vec4(local, 1.0f));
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
    Frame frame = FrameOf(transform());
    WorldShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.center = WorldPoint(frame, _center);
    shape.radius = std::abs(_radius) * std::max({frame.scale.x, frame.scale.y, frame.scale.z});
    return shape;
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : Collider(def.isTrigger), _center(def.center), _radius(def.radius), _height(def.height),
      _axis(def.axis) {}

WorldShape CapsuleCollider::worldShape() const {
    Frame frame = FrameOf(transform());
    int along = static_cast<int>(_axis);
    float across = std::max(frame.scale[(along + 1) % 3], frame.scale[(along + 2) % 3]);
    WorldShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.center = WorldPoint(frame, _center);
    shape.radius = std::abs(_radius) * across;
    float half = std::max(0.5f * std::abs(_height) * frame.scale[along] - shape.radius, 0.0f);
    shape.halfSegment = frame.axes[along] * half;
    return shape;
}

BoxCollider::BoxCollider(const BoxColliderDef& def)
    : Collider(def.isTrigger), _center(def.center), _size(def.size) {}

WorldShape BoxCollider::worldShape() const {
    Frame frame = FrameOf(transform());
    WorldShape shape;
    shape.kind = ShapeKind::Box;
    shape.center = WorldPoint(frame, _center);
    shape.axes = frame.axes;
    shape.halfExtents = 0.5f * glm::abs(_size) * frame.scale;
    return shape;
}

} // namespace engine
