/*
 * Turns the camera's pose and lens settings into view and projection matrices, and converts
 * between screen pixels and world points. The conversions don't use those matrices but work from
 * the same field of view, aspect and pose, so a change to either must be matched in the other.
 * Enabling puts the camera in RenderRegistry, which main() searches.
 */
#include "engine/render/Camera.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderTarget.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

float Camera::aspect() const {
    if (_aspect > 0.0f) {
        return _aspect;
    }
    int height = pixelHeight();
    // A target without height gives a square view instead of a division by zero.
    return height > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(height) : 1.0f;
}

int Camera::pixelWidth() const {
    return _target != nullptr ? _target->width() : Screen::width();
}

int Camera::pixelHeight() const {
    return _target != nullptr ? _target->height() : Screen::height();
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Scale of the camera's object does not stretch the view.
    glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    // Left-handed: view-space +z goes into the screen.
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), aspect(), _near, _far);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPoint) const {
    float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f);
    float halfWidth = halfHeight * aspect();
    float ndcX = 2.0f * screenPoint.x / static_cast<float>(pixelWidth()) - 1.0f;
    float ndcY = 2.0f * screenPoint.y / static_cast<float>(pixelHeight()) - 1.0f;
    // The view widens with depth: at 90 degrees and depth 10, the top edge (ndcY 1) lies 10 units
    // up.
    glm::vec3 local(ndcX * halfWidth * screenPoint.z, ndcY * halfHeight * screenPoint.z, screenPoint.z);
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 worldPoint) const {
    glm::vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
    float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f);
    float halfWidth = halfHeight * aspect();
    // A point on the camera's plane has no screen position; keep the numbers finite.
    float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
    float ndcX = local.x / (z * halfWidth);
    float ndcY = local.y / (z * halfHeight);
    // Depth is returned unadjusted, so its sign still tells callers when the point is behind the
    // camera.
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
    glm::vec3 nearPoint = ScreenToWorldPoint({screenPoint.x, screenPoint.y, _near});
    // Needs a near distance above zero; at zero both points coincide and leave no direction.
    return {nearPoint, glm::normalize(nearPoint - transform().position())};
}

Camera* Camera::main() {
    for (Camera* camera : RenderRegistry<Camera>::all()) {
        // The first match in registry order wins; depth() is not compared.
        if (camera->_target == nullptr) {
            return camera;
        }
    }
    return nullptr;
}

void Camera::OnEnable() {
    RenderRegistry<Camera>::Add(this);
}

void Camera::OnDisable() {
    RenderRegistry<Camera>::Remove(this);
}

Camera::~Camera() {
    // Without this, a camera destroyed while still registered would leave a dangling pointer.
    RenderRegistry<Camera>::Remove(this);
}

} // namespace engine
