#include "game/sim/TurningBox.h"

#include "engine/physics/Collider.h"
#include "game/sim/TankView.h"

namespace game {

void TurningBox::Start() {
    _view = &TankView::Current();
    _rotationSubscription = _view->SubscribeScreenRotation([this] { OnScreenRotation(); });
    OnScreenRotation();
}

void TurningBox::OnDestroy() {
    if (_view != nullptr) {
        _view->UnsubscribeScreenRotation(_rotationSubscription);
    }
}

void TurningBox::OnScreenRotation() {
    if (engine::BoxCollider* box = Bound.get()) {
        box->set_size(TankView::Current().isPortrait() ? _portraitSize : _landscapeSize);
    }
}

} // namespace game
