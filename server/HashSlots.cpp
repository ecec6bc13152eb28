#include "HashSlots.h"

namespace backup {

bool HashSlots::Acquire(std::chrono::milliseconds wait) {
    std::unique_lock lock(_mutex);
    if (_free > 0 && _line.empty()) {
        --_free;
        return true;
    }
    Waiter waiter;
    const auto place = _line.insert(_line.end(), &waiter);
    if (waiter.woken.wait_for(lock, wait, [&waiter] { return waiter.granted; })) {
        return true;
    }
    _line.erase(place);
    return false;
}

void HashSlots::Release() {
    std::lock_guard lock(_mutex);
    if (_line.empty()) {
        ++_free;
        return;
    }
    // The slot passes straight to the first in line, so no request arriving now can take it first.
    Waiter* first = _line.front();
    _line.pop_front();
    first->granted = true;
    first->woken.notify_one();
}

std::size_t HashSlots::Waiting() {
    std::lock_guard lock(_mutex);
    return _line.size();
}

} // namespace backup
