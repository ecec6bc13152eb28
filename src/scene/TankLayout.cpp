#include "scene/TankLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/sim/TankView.h"
#include "scene/TankScenery.h"

namespace scene {
namespace {

constexpr float PORTRAIT_BASE = 0.5625f;
constexpr float LANDSCAPE_BASE = 1.77f;

void SetHeight(engine::GameObject* object, float y) {
    if (object != nullptr) {
        glm::vec3 p = object->transform().position();
        object->transform().set_position({p.x, y, p.z});
    }
}

} // namespace

float TankLayout::FieldOfView(int width, int height) {
    if (width <= 0 || height <= 0) {
        return 20.0f;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (width < height) {
        return aspect <= PORTRAIT_BASE ? 11.25f / aspect : 20.0f;
    }
    return aspect > LANDSCAPE_BASE ? 11.25f : 19.994999f / aspect;
}

void TankLayout::Update() {
    if (engine::Screen::width() != _width || engine::Screen::height() != _height) {
        Apply();
    }
}

void TankLayout::Apply() {
    _width = engine::Screen::width();
    _height = engine::Screen::height();
    if (_width <= 0 || _height <= 0) {
        return;
    }
    if (engine::Camera* view = camera.get()) {
        view->set_fieldOfView(FieldOfView(_width, _height));
    }
    const bool portrait = _width < _height;
    const float floorY = portrait ? PORTRAIT_FLOOR_Y : LANDSCAPE_FLOOR_Y;
    SetHeight(floor.get(), floorY);
    SetHeight(shrimpContainer.get(), floorY);
    // Until the main screen controller owns the layout, the animals learn the orientation here.
    game::ITankView& view = game::TankView::Current();
    if (&view == &game::TankView::Basic() && view.isPortrait() != portrait) {
        game::TankView::Basic().Rotate(portrait);
    }
    if (TankScenery* pictures = scenery.get()) {
        SetHeight(pictures->bgTrans.get(), TankScenery::BackgroundHeight(floorY));
        pictures->UpdateBG();
    }
}

} // namespace scene
