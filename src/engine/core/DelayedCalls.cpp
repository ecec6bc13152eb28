#include "engine/core/DelayedCalls.h"

#include <algorithm>

namespace engine {
namespace {

// std::push_heap keeps the greatest first: "greater" puts the earliest due, then the earliest
// scheduled, on top.
bool Later(double dueA, std::uint64_t orderA, double dueB, std::uint64_t orderB) {
    return dueA != dueB ? dueA > dueB : orderA > orderB;
}

} // namespace

void DelayedCalls::Schedule(Component& owner, std::string name, double dueTime, float repeatSeconds,
                            std::function<void()> call) {
    std::uint32_t slot = 0;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back();
    }
    std::uint64_t order = _nextOrder++;
    _entries[slot] = Entry{&owner, std::move(name), dueTime, repeatSeconds, order, std::move(call), true};
    _slotsOf[&owner].push_back(slot);
    ++_pending;
    Enqueue(Due{dueTime, order, slot});
}

void DelayedCalls::Enqueue(Due due) {
    auto later = [](const Due& a, const Due& b) { return Later(a.due, a.order, b.due, b.order); };
    if (_queue.size() > 2 * _pending + 64) {
        // Mostly places of cancelled calls (a timer put off again and again): keep only the live ones.
        std::erase_if(_queue, [this](const Due& place) {
            return !_entries[place.slot].pending || _entries[place.slot].order != place.order;
        });
        std::make_heap(_queue.begin(), _queue.end(), later);
    }
    _queue.push_back(due);
    std::push_heap(_queue.begin(), _queue.end(), later);
}

void DelayedCalls::Release(std::uint32_t slot) {
    Entry& entry = _entries[slot];
    auto owned = _slotsOf.find(entry.owner);
    if (owned != _slotsOf.end()) {
        std::vector<std::uint32_t>& slots = owned->second;
        // A component has a few calls pending: a search and a swap with the last beat keeping them sorted.
        auto found = std::find(slots.begin(), slots.end(), slot);
        if (found != slots.end()) {
            *found = slots.back();
            slots.pop_back();
        }
        if (slots.empty()) {
            _slotsOf.erase(owned);
        }
    }
    entry.pending = false;
    entry.owner = nullptr;
    // The captures go now, as they would with the call once it has run.
    entry.call = nullptr;
    --_pending;
    _freeSlots.push_back(slot);
}

void DelayedCalls::Cancel(const Component& owner, std::string_view name) {
    auto owned = _slotsOf.find(&owner);
    if (owned == _slotsOf.end()) {
        return;
    }
    // Release edits this list (and drops it when it empties): walk a copy of the matching slots.
    std::vector<std::uint32_t> matching;
    for (std::uint32_t slot : owned->second) {
        if (_entries[slot].name == name) {
            matching.push_back(slot);
        }
    }
    for (std::uint32_t slot : matching) {
        Release(slot);
    }
}

void DelayedCalls::CancelAll(const Component& owner) {
    auto owned = _slotsOf.find(&owner);
    if (owned == _slotsOf.end()) {
        return;
    }
    std::vector<std::uint32_t> slots = std::move(owned->second);
    _slotsOf.erase(owned);
    for (std::uint32_t slot : slots) {
        // Already out of the owner's list: Release finds nothing there to remove.
        Release(slot);
    }
}

bool DelayedCalls::IsPending(const Component& owner, std::string_view name) const {
    auto owned = _slotsOf.find(&owner);
    if (owned == _slotsOf.end()) {
        return false;
    }
    return std::any_of(owned->second.begin(), owned->second.end(),
                       [&](std::uint32_t slot) { return _entries[slot].name == name; });
}

void DelayedCalls::RunDue(double now) {
    auto later = [](const Due& a, const Due& b) { return Later(a.due, a.order, b.due, b.order); };
    // Calls scheduled from here on, and the next turns of repeating ones, wait for the next frame.
    const std::uint64_t scheduledBefore = _nextOrder;
    _later.clear();
    while (!_queue.empty() && _queue.front().due <= now) {
        std::pop_heap(_queue.begin(), _queue.end(), later);
        Due due = _queue.back();
        _queue.pop_back();
        // A call may schedule more calls (growing the slots) or cancel later ones: index, never hold.
        if (!_entries[due.slot].pending || _entries[due.slot].order != due.order) {
            continue;
        }
        if (due.order >= scheduledBefore) {
            _later.push_back(due);
            continue;
        }
        std::function<void()> call;
        if (_entries[due.slot].repeat > 0.0f) {
            _entries[due.slot].due += _entries[due.slot].repeat;
            call = _entries[due.slot].call;
            _later.push_back(Due{_entries[due.slot].due, due.order, due.slot});
        } else {
            call = std::move(_entries[due.slot].call);
            Release(due.slot);
        }
        call();
    }
    for (const Due& due : _later) {
        // A repeating call that cancelled itself, or was cancelled, has left its slot.
        if (_entries[due.slot].pending && _entries[due.slot].order == due.order) {
            Enqueue(due);
        }
    }
}

} // namespace engine
