#include "engine/core/DelayedCalls.h"

#include <algorithm>

namespace engine {

void DelayedCalls::Schedule(Component& owner, std::string name, double dueTime, float repeatSeconds,
                            std::function<void()> call) {
    _entries.push_back({&owner, std::move(name), dueTime, repeatSeconds, _nextOrder++, std::move(call)});
}

void DelayedCalls::Cancel(const Component& owner, std::string_view name) {
    for (Entry& entry : _entries) {
        if (entry.owner == &owner && entry.name == name) {
            entry.cancelled = true;
        }
    }
}

void DelayedCalls::CancelAll(const Component& owner) {
    for (Entry& entry : _entries) {
        if (entry.owner == &owner) {
            entry.cancelled = true;
        }
    }
}

bool DelayedCalls::IsPending(const Component& owner, std::string_view name) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
        return !entry.cancelled && entry.owner == &owner && entry.name == name;
    });
}

size_t DelayedCalls::pendingCount() const {
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& entry) { return !entry.cancelled; }));
}

void DelayedCalls::RunDue(double now) {
    _due.clear();
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i].cancelled && _entries[i].due <= now) {
            _due.push_back(i);
        }
    }
    std::sort(_due.begin(), _due.end(), [this](size_t a, size_t b) {
        const Entry& x = _entries[a];
        const Entry& y = _entries[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (size_t index : _due) {
        // A call may schedule more calls (growing the vector) or cancel later ones: index, never hold.
        if (_entries[index].cancelled) {
            continue;
        }
        std::function<void()> call;
        if (_entries[index].repeat > 0.0f) {
            _entries[index].due += _entries[index].repeat;
            call = _entries[index].call;
        } else {
            _entries[index].cancelled = true;
            call = std::move(_entries[index].call);
        }
        call();
    }
    std::erase_if(_entries, [](const Entry& entry) { return entry.cancelled; });
}

} // namespace engine
