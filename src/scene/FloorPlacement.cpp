/*
 * Moves the floor, the shrimp container and the background to heights chosen by orientation. Start
 * places them once and subscribes to screen rotation, each turn runs Place again, and OnDestroy
 * ends the subscription.
 */
#include "scene/FloorPlacement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "game/sim/TankView.h"
#include "scene/TankScenery.h"

namespace scene {
namespace {

// Keeps x and z; a null object is skipped, so handles may be left empty.
void SetHeight(engine::GameObject* object, float y) {
    if (object != nullptr) {
        glm::vec3 p = object->transform().position();
        object->transform().set_position({p.x, y, p.z});
    }
}

} // namespace

void FloorPlacement::Place(bool portrait) {
    const float floorY = portrait ? PORTRAIT_FLOOR_Y : LANDSCAPE_FLOOR_Y;
    SetHeight(floor.get(), floorY);
    SetHeight(shrimpContainer.get(), floorY);
    if (TankScenery* pictures = scenery.get()) {
        SetHeight(pictures->bgTrans.get(), TankScenery::BackgroundHeight(floorY));
        pictures->UpdateBG();
    }
}

void FloorPlacement::Start() {
    // Until the screen's first layout the window's shape tells the orientation.
    Place(engine::Screen::width() < engine::Screen::height());
    if (game::ITankView* view = game::TankView::Current()) {
        _subscription = view->SubscribeScreenRotation([this] { Place(game::TankView::IsPortrait()); });
    }
}

void FloorPlacement::OnDestroy() {
    // The callback captures this, so it must not outlive the component. An id of 0 means that no
    // subscription was stored.
    if (game::ITankView* view = game::TankView::Current(); view != nullptr && _subscription != 0) {
        view->UnsubscribeScreenRotation(_subscription);
    }
}

} // namespace scene
