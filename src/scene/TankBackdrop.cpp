#include "scene/TankBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"

namespace scene {

void TankBackdrop::OnEnable() {
    Follow();
}

void TankBackdrop::LateUpdate() {
    Follow();
}

void TankBackdrop::Follow() {
    engine::Camera* own = GetComponent<engine::Camera>();
    engine::Transform* parent = transform().parent();
    engine::Camera* tank = parent != nullptr ? parent->gameObject().GetComponent<engine::Camera>() : nullptr;
    if (own == nullptr || tank == nullptr) {
        return;
    }
    const int width = (engine::Screen::width() + SCALE - 1) / SCALE;
    const int height = (engine::Screen::height() + SCALE - 1) / SCALE;
    if (_target == nullptr || _target->width() != width || _target->height() != height) {
        _target = engine::RenderTarget::Create(width, height);
        own->set_targetTexture(_target);
    }
    own->set_fieldOfView(tank->fieldOfView());
    own->set_nearClipPlane(tank->nearClipPlane());
    own->set_farClipPlane(tank->farClipPlane());
    own->set_aspect(tank->aspect());
    tank->set_backdrop(_target->texture());
}

} // namespace scene
