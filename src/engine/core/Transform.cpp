/*
 * Stores each pose relative to the parent and works out world values on demand. The local setters
 * mark the transform and its descendants dirty, and the next matrix read rebuilds what it needs,
 * going up through the parents. World setters convert their value into the parent's space and then
 * use the local setters, so the local values are the single source of truth. The matrix getters
 * are const but write the cached matrices and their flags.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Wrap360(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative value can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

glm::vec3 Transform::ToEuler(glm::quat rotation) {
    // The matrix is Ry * Rx * Rz; glm stores it column-major, so m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // For this product m[2][1] is -sin(x). Rounding can push it slightly past 1, where asin would
    // return NaN, hence the clamp.
    float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sinX) < 0.9999999f) {
        // Both arguments carry the same factor cos(x), which is positive here and so cancels out
        // of the angle.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z and y turn about the same axis, so put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. ToEuler takes apart this same product, so the two orders
    // must change together.
    return qy * qx * qz;
}

// Relies on the rule that all descendants of a dirty transform are dirty too. localToWorldMatrix
// upholds it by bringing the parent up to date before clearing its own flag.
void Transform::MarkDirty() {
    if (_dirty) {
        // Descendants were marked when this one was, and nothing has read them since.
        return;
    }
    _dirty = true;
    for (Transform* child : _children) {
        child->MarkDirty();
    }
}

void Transform::set_localPosition(glm::vec3 position) {
    _localPosition = position;
    MarkDirty();
}

void Transform::set_localRotation(glm::quat rotation) {
    // Repeated Rotate calls multiply rounding errors into the quaternion; normalizing at each
    // store stops its length from drifting, which mat3_cast depends on.
    _localRotation = glm::normalize(rotation);
    MarkDirty();
}

void Transform::set_localScale(glm::vec3 scale) {
    _localScale = scale;
    MarkDirty();
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(_localRotation);
}

void Transform::set_localEulerAngles(glm::vec3 degrees) {
    set_localRotation(FromEuler(degrees));
}

bool Transform::IsIdentity() const {
    // The comparison is exact. A near miss, or the equal rotation (-1, 0, 0, 0), merely takes the
    // full composition instead of the shortcut.
    return _localPosition == glm::vec3(0.0f) && _localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) &&
           _localScale == glm::vec3(1.0f);
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (_dirty && _parent != nullptr && IsIdentity()) {
        // Sensing volumes and model nodes often sit right on their parent: nothing to compose.
        _localToWorld = _parent->localToWorldMatrix();
        _dirty = false;
        _inverseKnown = false;
    }
    if (_dirty) {
        // Translation * rotation * scale, composed column by column rather than by two matrix products.
        glm::mat3 rotation = glm::mat3_cast(_localRotation);
        // Scaling each rotation column by one factor equals multiplying by the scale matrix on the
        // right, so scale acts before rotation.
        glm::mat4 local(glm::vec4(rotation[0] * _localScale.x, 0.0f),
                        glm::vec4(rotation[1] * _localScale.y, 0.0f),
                        glm::vec4(rotation[2] * _localScale.z, 0.0f), glm::vec4(_localPosition, 1.0f));
        // The parent call recurses upward until it meets a clean ancestor or the root.
        _localToWorld = _parent ? _parent->localToWorldMatrix() * local : local;
        _dirty = false;
        _inverseKnown = false;
    }
    return _localToWorld;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // Must come before the flag test: a rebuild clears _inverseKnown, and while _dirty is set that
    // flag may still describe the old matrix.
    const glm::mat4& toWorld = localToWorldMatrix();
    if (!_inverseKnown) {
        _worldToLocal = glm::inverse(toWorld);
        _inverseKnown = true;
    }
    return _worldToLocal;
}

glm::vec3 Transform::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}

void Transform::set_position(glm::vec3 position) {
    // The parent's inverse matrix also undoes its scale: under an unrotated parent at x = 10 with
    // scale 2, world x = 14 is stored as 2.
    set_localPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::rotation() const {
    // Multiplies quaternions up to the root instead of reading the cached matrix, whose columns
    // also contain scale.
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::set_rotation(glm::quat rotation) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    set_localRotation(_parent ? glm::inverse(_parent->rotation()) * rotation : rotation);
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}

void Transform::set_eulerAngles(glm::vec3 degrees) {
    set_rotation(FromEuler(degrees));
}

glm::vec3 Transform::lossyScale() const {
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

void Transform::set_forward(glm::vec3 direction) {
    if (glm::dot(direction, direction) < 1e-12f) {
        return;
    }
    LookAt(position() + direction);
}

void Transform::Translate(glm::vec3 offset, Space space) {
    // In Self space the offset is turned but not scaled, so its length is in world units.
    set_position(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space space) {
    glm::quat turn = FromEuler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        set_localRotation(_localRotation * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
    // Normalizing a zero axis would give NaN, so an axis shorter than about 1e-6 leaves the
    // rotation unchanged.
    if (glm::dot(axis, axis) < 1e-12f) {
        return;
    }
    glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        set_localRotation(_localRotation * turn);
    } else {
        set_rotation(turn * rotation());
    }
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 forwardAxis = target - position();
    if (glm::dot(forwardAxis, forwardAxis) < 1e-12f) {
        return;
    }
    forwardAxis = glm::normalize(forwardAxis);
    // Up cross forward gives right in these axes: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    glm::vec3 rightAxis = glm::cross(worldUp, forwardAxis);
    if (glm::dot(rightAxis, rightAxis) < 1e-12f) {
        // Looking along the up hint: any right axis perpendicular to forward will do.
        rightAxis = glm::cross(glm::vec3(0, 0, 1), forwardAxis);
        // Still zero when forward itself lies along z, for instance with a z up hint; x is then
        // perpendicular to it.
        if (glm::dot(rightAxis, rightAxis) < 1e-12f) {
            rightAxis = glm::vec3(1, 0, 0);
        }
    }
    rightAxis = glm::normalize(rightAxis);
    glm::vec3 upAxis = glm::cross(forwardAxis, rightAxis);
    // The columns are where the local x, y and z axes end up in the world, which is the rotation
    // matrix itself.
    set_rotation(glm::quat_cast(glm::mat3(rightAxis, upAxis, forwardAxis)));
}

glm::vec3 Transform::TransformPoint(glm::vec3 point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformDirection(glm::vec3 direction) const {
    return glm::inverse(rotation()) * direction;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Hanging a transform under itself or a descendant would close a loop, and the walks up the
    // parents would never end.
    if (parent == _parent || parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
        return;
    }
    // Read before relinking, because these values are computed through the old _parent.
    glm::vec3 worldPosition = position();
    glm::quat worldRotation = rotation();
    glm::vec3 worldScale = lossyScale();
    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    if (_parent != nullptr) {
        _parent->_children.push_back(this);
    }
    _dirty = false; // so that MarkDirty reaches the children again
    MarkDirty();
    // Without this the local values stay untouched, so the object takes up the same offset under
    // its new parent.
    if (worldPositionStays) {
        set_position(worldPosition);
        set_rotation(worldRotation);
        glm::vec3 parentScale = _parent ? _parent->lossyScale() : glm::vec3(1.0f);
        set_localScale(worldScale / glm::max(parentScale, glm::vec3(1e-12f)));
    }
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        // "menu/Text" yields "menu" and leaves "Text" for the next round; the last name has no
        // slash and empties the path. An empty path returns this transform.
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->_children) {
            if (child->gameObject().name() == name) {
                // The first sibling with the name wins, and the search never goes back to try a
                // later namesake.
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (_parent == nullptr) {
        return 0;
    }
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetAsLastSibling() {
    if (_parent != nullptr) {
        std::erase(_parent->_children, this);
        // No MarkDirty is needed, as sibling order does not enter the matrices.
        _parent->_children.push_back(this);
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace engine
