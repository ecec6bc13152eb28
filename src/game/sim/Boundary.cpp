/*
 * Sizes a trigger box to the screen orientation and tells a flocking fish when it enters or leaves
 * that box. Start subscribes to rotation and applies the size once; OnDestroy must drop the
 * subscription, because its callback captures this object.
 */
#include "game/sim/Boundary.h"

#include "engine/physics/Collider.h"
#include "game/sim/Boid.h"
#include "game/sim/TankView.h"

namespace game {

void Boundary::Start() {
    _view = &TankView::Current();
    _rotationSubscription = _view->SubscribeScreenRotation([this] { OnScreenRotation(); });
    OnScreenRotation();
}

void Boundary::OnDestroy() {
    // Null when Start never ran, so there is no subscription to drop.
    if (_view != nullptr) {
        _view->UnsubscribeScreenRotation(_rotationSubscription);
    }
}

void Boundary::OnScreenRotation() {
    if (engine::BoxCollider* box = Bound.get()) {
        box->set_size(TankView::Current().isPortrait() ? PORTRAIT_SIZE : LANDSCAPE_SIZE);
    }
}

void Boundary::OnTriggerEnter(engine::Collider& other) {
    if (Boid* fish = other.gameObject().GetComponentInParent<Boid>()) {
        fish->EnterBoundary(*this);
    }
}

void Boundary::OnTriggerExit(engine::Collider& other) {
    if (Boid* fish = other.gameObject().GetComponentInParent<Boid>()) {
        fish->ExitBoundary(*this);
    }
}

} // namespace game
