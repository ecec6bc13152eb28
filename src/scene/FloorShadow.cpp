#include "scene/FloorShadow.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace scene {
namespace {

// Just above the sand, so that the sand never shows through the shadow.
constexpr float LIFT = 0.004f;

} // namespace

void FloorShadow::LateUpdate() {
    engine::GameObject* ground = floor.get();
    engine::Transform* body = transform().parent();
    if (ground == nullptr || body == nullptr) {
        // No sand under it (a picture of the animal alone): no shadow.
        transform().set_localScale(glm::vec3(0.0f));
        return;
    }
    const glm::vec3 above = body->position();
    const float floorY = ground->transform().position().y;
    const float near = 1.0f - std::clamp((above.y - floorY) / FADE_HEIGHT, 0.0f, 1.0f);
    transform().set_position({above.x, floorY + LIFT, above.z});
    glm::vec3 heading = body->forward();
    heading.y = 0.0f;
    transform().set_forward(heading);
    transform().set_localScale(glm::vec3(_width, 1.0f, _length) * near);
}

} // namespace scene
