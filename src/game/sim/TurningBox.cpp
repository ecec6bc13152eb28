/*
 * Resizes a box to match the screen orientation, once at Start and again at each rotation event.
 * The view is remembered so that OnDestroy unsubscribes from the same one.
 */
#include "game/sim/TurningBox.h"

#include "engine/physics/Collider.h"
#include "game/sim/TankView.h"

namespace game {

void TurningBox::Start() {
    _view = TankView::Current();
    if (_view != nullptr) {
        _rotationSubscription = _view->SubscribeScreenRotation([this] { OnScreenRotation(); });
    }
    // Sizes the box straight away, also when there is no view to send events.
    OnScreenRotation();
}

void TurningBox::OnDestroy() {
    // The screen may have gone first when the whole scene closes.
    if (_view != nullptr && TankView::Current() == _view) {
        _view->UnsubscribeScreenRotation(_rotationSubscription);
    }
}

void TurningBox::OnScreenRotation() {
    if (engine::BoxCollider* box = Bound.get()) {
        box->set_size(TankView::IsPortrait() ? _portraitSize : _landscapeSize);
    }
}

} // namespace game
