#include "scene/TankBackdrop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"

namespace scene {

void TankBackdrop::OnEnable() {
    // Sets up a whole redraw for the first frame; its LateUpdate decides again, redrawing whole.
    _redraw = true;
    Follow(false);
}

void TankBackdrop::LateUpdate() {
    Follow(true);
}

void TankBackdrop::Follow(bool frame) {
    engine::Camera* own = GetComponent<engine::Camera>();
    engine::Transform* parent = transform().parent();
    engine::Camera* tank = parent != nullptr ? parent->gameObject().GetComponent<engine::Camera>() : nullptr;
    if (own == nullptr || tank == nullptr) {
        return;
    }
    const int width = (engine::Screen::width() + SCALE - 1) / SCALE;
    const int height = (engine::Screen::height() + SCALE - 1) / SCALE;
    bool whole = false;
    if (_targets[0] == nullptr || _targets[0]->width() != width || _targets[0]->height() != height) {
        for (auto& target : _targets) {
            // The background plane and the surface are drawn in that order and never hide each other.
            target = engine::RenderTarget::Create(width, height, engine::RenderTargetDepth::Without);
        }
        whole = true;
    }
    own->set_fieldOfView(tank->fieldOfView());
    own->set_nearClipPlane(tank->nearClipPlane());
    own->set_farClipPlane(tank->farClipPlane());
    own->set_aspect(tank->aspect());
    // Both run every frame so that each keeps what it compares with up to date.
    whole = Changed(*own) || whole || _redraw;
    _redraw = !frame;
    const std::shared_ptr<engine::RenderTarget>& last = _targets[_drawn];
    const std::shared_ptr<engine::RenderTarget>& next = _targets[1 - _drawn];
    own->set_targetTexture(next);
    // A band is drawn after the tank's camera: drawn first, its rasterising would run alongside the
    // tank's own binning, which a software GL pays for with another frame's worth of memory.
    own->set_depth(tank->depth() + (whole ? -1.0f : 1.0f));
    if (whole) {
        tank->set_backdrop(next->texture());
        own->set_drawnRows(0, 0);
        _band = 0;
        _freshFirst = _freshRows = 0;
    } else {
        tank->set_backdrop(last->texture());
        next->CopyRows(*last, _freshFirst, _freshRows > 0 ? _freshRows : height);
        _freshFirst = height * _band / BANDS;
        _freshRows = height * (_band + 1) / BANDS - _freshFirst;
        own->set_drawnRows(_freshFirst, _freshRows);
        _band = (_band + 1) % BANDS;
    }
    if (frame) {
        _drawn = 1 - _drawn;
    }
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
