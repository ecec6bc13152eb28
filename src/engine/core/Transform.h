#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Which frame a direction or rotation is given in.
enum class Space { Self, World };

/// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
/// World units; angles in degrees. The world is left-handed with y up and z forward: a rotation of +90
/// degrees about y turns forward (0, 0, 1) into right (1, 0, 0); +90 about x turns forward to down.
/// Euler angles are applied z, then x, then y, and read back each in [0, 360).
class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *_gameObject; }

    // Local values, relative to the parent.
    [[nodiscard]] glm::vec3 localPosition() const { return _localPosition; }
    void set_localPosition(glm::vec3 position);
    [[nodiscard]] glm::quat localRotation() const { return _localRotation; }
    void set_localRotation(glm::quat rotation);
    [[nodiscard]] glm::vec3 localScale() const { return _localScale; }
    void set_localScale(glm::vec3 scale);
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void set_localEulerAngles(glm::vec3 degrees);

    // World values.
    [[nodiscard]] glm::vec3 position() const;
    void set_position(glm::vec3 position);
    [[nodiscard]] glm::quat rotation() const;
    void set_rotation(glm::quat rotation);
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void set_eulerAngles(glm::vec3 degrees);
    /// The world scale, ignoring any skew from rotated, non-uniformly scaled parents.
    [[nodiscard]] glm::vec3 lossyScale() const;

    /// The local axes in world space (unit length).
    [[nodiscard]] glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    [[nodiscard]] glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    [[nodiscard]] glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    /// Turns the object so that its forward axis points along `direction` (with world up as up).
    void set_forward(glm::vec3 direction);

    void Translate(glm::vec3 offset, Space space = Space::Self);
    /// Rotates by Euler angles in degrees (z, then x, then y) about the local or world axes.
    void Rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void Rotate(glm::vec3 axis, float degrees, Space space = Space::Self);
    /// Turns forward toward `target` with `worldUp` as the up hint.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = glm::vec3(0, 1, 0));

    [[nodiscard]] const glm::mat4& localToWorldMatrix() const;
    /// The inverse of localToWorldMatrix, kept until the object or an ancestor moves: every body under
    /// one parent moves through its inverse each physics step.
    [[nodiscard]] const glm::mat4& worldToLocalMatrix() const;
    [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 point) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 point) const;
    /// Rotation only: lengths are kept.
    [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 direction) const { return rotation() * direction; }
    [[nodiscard]] glm::vec3 InverseTransformDirection(glm::vec3 direction) const;

    // Hierarchy.
    [[nodiscard]] Transform* parent() const { return _parent; }
    /// Moves this object under `parent` (nullptr: a root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(_children.size()); }
    [[nodiscard]] Transform& GetChild(int index) const { return *_children.at(static_cast<size_t>(index)); }
    [[nodiscard]] const std::vector<Transform*>& children() const { return _children; }
    /// Finds a descendant by a path of child names ("menu/cleanup/Text"), active or not; nullptr if none.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetAsLastSibling();
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

    /// Euler angles (degrees, each in [0, 360)) of a rotation, and back.
    static glm::vec3 ToEuler(glm::quat rotation);
    static glm::quat FromEuler(glm::vec3 degrees);

private:
    void MarkDirty();
    [[nodiscard]] bool IsIdentity() const;

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _localToWorld{1.0f};
    mutable glm::mat4 _worldToLocal{1.0f};
    mutable bool _dirty = true;
    mutable bool _inverseKnown = false; // _worldToLocal is the inverse of the current _localToWorld
};

} // namespace engine
