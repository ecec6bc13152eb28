#include "scene/TankBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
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
    bool whole = false;
    if (_target == nullptr || _target->width() != width || _target->height() != height) {
        _target = engine::RenderTarget::Create(width, height);
        own->set_targetTexture(_target);
        whole = true;
    }
    own->set_fieldOfView(tank->fieldOfView());
    own->set_nearClipPlane(tank->nearClipPlane());
    own->set_farClipPlane(tank->farClipPlane());
    own->set_aspect(tank->aspect());
    tank->set_backdrop(_target->texture());
    // Both run every frame so that each keeps what it compares with up to date.
    whole = Changed(*own) || whole;
    own->set_depth(tank->depth() + (whole ? -1.0f : 1.0f));
    if (whole) {
        own->set_drawnRows(0, 0);
        _band = 0;
        return;
    }
    const int first = height * _band / BANDS;
    own->set_drawnRows(first, height * (_band + 1) / BANDS - first);
    _band = (_band + 1) % BANDS;
}

bool TankBackdrop::Changed(const engine::Camera& own) {
    bool changed = false;
    const glm::mat4 view = own.projectionMatrix() * own.worldToCameraMatrix();
    if (view != _view) {
        _view = view;
        changed = true;
    }
    _looks.resize(watched.size());
    for (size_t i = 0; i < watched.size(); ++i) {
        Look look;
        if (const engine::MeshRenderer* renderer = watched[i].get()) {
            look.model = renderer->transform().localToWorldMatrix();
            look.shown = renderer->isActiveAndEnabled();
            if (const engine::Material* material = renderer->material().get()) {
                look.colour = material->color();
                look.picture = material->mainTexture().get();
            }
        }
        if (look != _looks[i]) {
            _looks[i] = look;
            changed = true;
        }
    }
    return changed;
}

} // namespace scene
