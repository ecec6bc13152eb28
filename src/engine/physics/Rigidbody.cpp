/*
 * Stores a body's motion state and advances it once per step when Integrate is called. Calls made
 * between steps only record a pending pose or sum up force; Integrate consumes these and writes
 * the resulting pose to the transform, which is where position and rotation are read from.
 * Enabling joins the world registered with the scene, if there is one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Keeps step / _mass in Integrate free of division by zero.
constexpr float MIN_MASS = 1e-6f;

} // namespace

Rigidbody::Rigidbody(const RigidbodyDef& def)
    : _mass(std::max(def.mass, MIN_MASS)), _drag(def.drag), _angularDrag(def.angularDrag),
      _useGravity(def.useGravity), _isKinematic(def.isKinematic) {}

void Rigidbody::set_mass(float mass) {
    _mass = std::max(mass, MIN_MASS);
}

glm::vec3 Rigidbody::position() const {
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::MovePosition(glm::vec3 position) {
    _movePosition = position;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    _moveRotation = rotation;
    _hasMoveRotation = true;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(scene())) {
        world->AddBody(*this);
    }
}

void Rigidbody::OnDisable() {
    if (_world != nullptr) {
        _world->RemoveBody(*this);
    }
}

void Rigidbody::Integrate(float step, glm::vec3 gravity) {
    Transform& t = transform();
    if (_hasMovePosition) {
        _hasMovePosition = false;
        t.set_position(_movePosition);
    }
    if (_hasMoveRotation) {
        _hasMoveRotation = false;
        t.set_rotation(_moveRotation);
    }
    glm::vec3 force = _force;
    // Cleared before the kinematic return, so force added to a kinematic body is dropped and not
    // saved up for when it turns dynamic.
    _force = glm::vec3(0.0f);
    if (_isKinematic) {
        return;
    }
    // Semi-implicit Euler: the velocity changes first and the position moves by the new velocity.
    if (_useGravity) {
        _velocity += gravity * step;
    }
    _velocity += force * (step / _mass);
    // Dividing slows the body without ever reversing it, however large the drag: drag 2 with step
    // 0.5 halves the velocity.
    if (_drag > 0.0f) {
        _velocity /= 1.0f + _drag * step;
    }
    if (_angularDrag > 0.0f) {
        _angularVelocity /= 1.0f + _angularDrag * step;
    }
    if (_velocity != glm::vec3(0.0f)) {
        t.set_position(t.position() + _velocity * step);
    }
    // The vector's length is the turning rate and its direction the axis, so zero must be skipped
    // before dividing. Multiplying on the left turns about world axes.
    float spin = glm::length(_angularVelocity);
    if (spin > 0.0f) {
        t.set_rotation(glm::angleAxis(spin * step, _angularVelocity / spin) * t.rotation());
    }
}

} // namespace engine
