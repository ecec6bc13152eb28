#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class PhysicsWorld;

/// Starting values of a Rigidbody (world units, kilograms, seconds).
struct RigidbodyDef {
    float mass = 1.0f;
    /// Linear damping per second: each step the velocity is divided by (1 + drag × step).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
};

/// Makes its game object (and the colliders on it and below it) a moving body of the physics world.
/// Each physics step, after every FixedUpdate, a dynamic body starts from wherever its transform stands
/// (game code may move it freely), adds gravity and the forces of the step to its velocity, moves by the
/// velocity and writes the new pose back to the transform. A kinematic body moves only by MovePosition
/// and MoveRotation (or its transform). Bodies never push one another: the world only integrates them
/// and reports trigger overlaps. Needs a PhysicsWorld in the scene; without one it is inert.
class Rigidbody : public Component {
public:
    explicit Rigidbody(const RigidbodyDef& def = {});

    /// World units per second.
    [[nodiscard]] glm::vec3 velocity() const { return _velocity; }
    void set_velocity(glm::vec3 velocity) { _velocity = velocity; }
    /// Radians per second about the world axes.
    [[nodiscard]] glm::vec3 angularVelocity() const { return _angularVelocity; }
    void set_angularVelocity(glm::vec3 angularVelocity) { _angularVelocity = angularVelocity; }

    [[nodiscard]] float mass() const { return _mass; }
    /// Kilograms; values of zero or less are replaced by a tiny positive mass.
    void set_mass(float mass);
    [[nodiscard]] float drag() const { return _drag; }
    void set_drag(float drag) { _drag = drag; }
    [[nodiscard]] float angularDrag() const { return _angularDrag; }
    void set_angularDrag(float angularDrag) { _angularDrag = angularDrag; }
    [[nodiscard]] bool useGravity() const { return _useGravity; }
    void set_useGravity(bool useGravity) { _useGravity = useGravity; }
    [[nodiscard]] bool isKinematic() const { return _isKinematic; }
    /// A kinematic body keeps its velocity values but does not move by them until made dynamic again.
    void set_isKinematic(bool isKinematic) { _isKinematic = isKinematic; }

    /// The transform's world position and rotation.
    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::quat rotation() const;

    /// A continuous force in newtons (mass-dependent): it changes the velocity by force / mass × step in
    /// the next physics step. Forces add up until that step and are then cleared.
    void AddForce(glm::vec3 force) { _force += force; }
    /// Moves the body to `position` (world) in the next physics step, as part of the simulation: trigger
    /// overlaps at the old place end and those at the new place begin in that step. The last call wins.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    /// The component of this body's own object that answers for the body in contact callbacks (a
    /// fish's steering, say), so that a callback holding any of the body's colliders reaches it without
    /// a search through components; nullptr by default. Being on the same object, it is freed with the
    /// body.
    [[nodiscard]] Component* owner() const { return _owner; }
    void set_owner(Component* owner) { _owner = owner; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    /// One physics step of `step` seconds under `gravity`.
    void Integrate(float step, glm::vec3 gravity);

    PhysicsWorld* _world = nullptr;
    Component* _owner = nullptr;
    std::uint32_t _group = 0; // given by the world: its colliders share it and never pair
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    glm::vec3 _force{0.0f};
    glm::vec3 _movePosition{0.0f};
    glm::quat _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _mass;
    float _drag;
    float _angularDrag;
    bool _useGravity;
    bool _isKinematic;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
};

} // namespace engine
