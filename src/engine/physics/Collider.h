#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A volume of the physics world on its game object. A collider takes part while it is enabled and its
/// object is active; its layer is its object's layer (0..31) and the world's layer matrix says which
/// layers meet. A trigger reports overlaps: after each physics step both objects of every pair that began
/// or stopped overlapping get OnTriggerEnter / OnTriggerExit on all their components, when at least one
/// of the two is a trigger and at least one belongs to a Rigidbody (its own object's or an ancestor's;
/// colliders of the same body never pair). A collider that stops taking part (disabled, object
/// deactivated or destroyed) ends its overlaps at once, before that call returns, with exit calls on both
/// sides. Shape values changed by game code are read at the next step.
class Collider : public Component {
public:
    [[nodiscard]] bool isTrigger() const { return _isTrigger; }
    void set_isTrigger(bool isTrigger) { _isTrigger = isTrigger; }
    /// The layer of the collider's game object, 0..31.
    [[nodiscard]] int layer() const;
    /// The body this collider moves with (the nearest Rigidbody on its object or an ancestor), or nullptr.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// The shape where the object stands now, in world units (the object's scale applied).
    [[nodiscard]] WorldShape worldShape() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider(ShapeKind kind, bool isTrigger) : _kind(kind), _isTrigger(isTrigger) {}

private:
    friend class PhysicsWorld;

    /// The shape for an object whose world matrix is `toWorld`.
    [[nodiscard]] virtual WorldShape WorldShapeAt(const glm::mat4& toWorld) const = 0;
    /// The same as a RoundShape (a box as its bounding sphere): what the pair search reads each step.
    [[nodiscard]] virtual RoundShape RoundShapeAt(const glm::mat4& toWorld) const = 0;

    ShapeKind _kind;

    PhysicsWorld* _world = nullptr;
    Rigidbody* _attachedBody = nullptr;
    std::uint32_t _slot = 0;
    bool _isTrigger;
};

/// Starting values of a SphereCollider (local units of its object).
struct SphereColliderDef {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    bool isTrigger = false;
};

/// A sphere around `center`; its radius grows with the largest of the object's scale factors.
class SphereCollider final : public Collider {
public:
    explicit SphereCollider(const SphereColliderDef& def = {});

    [[nodiscard]] glm::vec3 center() const { return _center; }
    void set_center(glm::vec3 center) { _center = center; }
    [[nodiscard]] float radius() const { return _radius; }
    void set_radius(float radius) { _radius = radius; }

private:
    [[nodiscard]] WorldShape WorldShapeAt(const glm::mat4& toWorld) const override;
    [[nodiscard]] RoundShape RoundShapeAt(const glm::mat4& toWorld) const override;

    glm::vec3 _center;
    float _radius;
};

/// The local axis a capsule lies along.
enum class CapsuleAxis { X, Y, Z };

/// Starting values of a CapsuleCollider (local units of its object).
struct CapsuleColliderDef {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    /// End to end, caps included; a height below twice the radius makes a sphere.
    float height = 2.0f;
    CapsuleAxis axis = CapsuleAxis::Y;
    bool isTrigger = false;
};

/// A capsule around `center` along one local axis. The height scales with the object's scale along that
/// axis, the radius with the larger of the other two.
class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(const CapsuleColliderDef& def = {});

    [[nodiscard]] glm::vec3 center() const { return _center; }
    void set_center(glm::vec3 center) { _center = center; }
    [[nodiscard]] float radius() const { return _radius; }
    void set_radius(float radius) { _radius = radius; }
    [[nodiscard]] float height() const { return _height; }
    void set_height(float height) { _height = height; }
    [[nodiscard]] CapsuleAxis axis() const { return _axis; }
    void set_axis(CapsuleAxis axis) { _axis = axis; }

private:
    [[nodiscard]] WorldShape WorldShapeAt(const glm::mat4& toWorld) const override;
    [[nodiscard]] RoundShape RoundShapeAt(const glm::mat4& toWorld) const override;

    glm::vec3 _center;
    float _radius;
    float _height;
    CapsuleAxis _axis;
};

/// Starting values of a BoxCollider (local units of its object).
struct BoxColliderDef {
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    bool isTrigger = false;
};

/// A box of `size` around `center`, turned with its object and scaled by its object's scale.
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const BoxColliderDef& def = {});

    [[nodiscard]] glm::vec3 center() const { return _center; }
    void set_center(glm::vec3 center) { _center = center; }
    [[nodiscard]] glm::vec3 size() const { return _size; }
    void set_size(glm::vec3 size) { _size = size; }

private:
    [[nodiscard]] WorldShape WorldShapeAt(const glm::mat4& toWorld) const override;
    [[nodiscard]] RoundShape RoundShapeAt(const glm::mat4& toWorld) const override;

    glm::vec3 _center;
    glm::vec3 _size;
};

} // namespace engine
