/*
 * Holds the rotation subscribers of a basic tank view and picks which view callers get: the
 * installed one, or a shared fallback when none is installed.
 */
#include "game/sim/TankView.h"

#include "game/core/DataManager.h"

#include <algorithm>

namespace game {

bool BasicTankView::IsPlainView() const {
    return !covered && !DataManager::isClockMode();
}

int BasicTankView::SubscribeScreenRotation(RotationHandler handler) {
    // Ids only count up, so removing one subscriber never changes or reuses another's id.
    const int id = _nextId++;
    _handlers.push_back({id, std::move(handler)});
    return id;
}

void BasicTankView::UnsubscribeScreenRotation(int id) {
    std::erase_if(_handlers, [id](const Subscriber& subscriber) { return subscriber.id == id; });
}

void BasicTankView::Rotate(bool toPortrait) {
    // Stored before the handlers run, so a handler that reads the orientation back gets the new
    // one.
    portrait = toPortrait;
    // A handler may unsubscribe while the event runs, so it walks a copy.
    const std::vector<Subscriber> handlers = _handlers;
    for (const Subscriber& subscriber : handlers) {
        subscriber.handler();
    }
}

ITankView& TankView::Current() {
    return _installed != nullptr ? *_installed : Basic();
}

BasicTankView& TankView::Basic() {
    static BasicTankView basic;
    return basic;
}

} // namespace game
