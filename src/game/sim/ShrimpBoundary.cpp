/*
 * Keeps a floor box sized to the screen orientation and passes its trigger events on to the
 * animals. Start subscribes to rotation and sizes the box once; OnDestroy gives the subscription
 * back, because the handler holds a raw pointer to this component.
 */
#include "game/sim/ShrimpBoundary.h"

#include "engine/physics/Collider.h"
#include "game/sim/Shrimp.h"
#include "game/sim/TankView.h"

namespace game {

void ShrimpBoundary::Start() {
    _view = &TankView::Current();
    _rotationSubscription = _view->SubscribeScreenRotation([this] { OnScreenRotation(); });
    OnScreenRotation();
}

void ShrimpBoundary::OnDestroy() {
    if (_view != nullptr) {
        _view->UnsubscribeScreenRotation(_rotationSubscription);
    }
}

void ShrimpBoundary::OnScreenRotation() {
    if (engine::BoxCollider* box = Bound.get()) {
        box->set_size(TankView::Current().isPortrait() ? PORTRAIT_SIZE : LANDSCAPE_SIZE);
    }
}

void ShrimpBoundary::OnTriggerEnter(engine::Collider& other) {
    // The collider may sit on a child object, so the animal is looked up through the parents;
    // colliders without one are ignored.
    if (Shrimp* animal = other.gameObject().GetComponentInParent<Shrimp>()) {
        animal->EnterBoundary(*this);
    }
}

void ShrimpBoundary::OnTriggerExit(engine::Collider& other) {
    if (Shrimp* animal = other.gameObject().GetComponentInParent<Shrimp>()) {
        animal->ExitBoundary(*this);
    }
}

} // namespace game
