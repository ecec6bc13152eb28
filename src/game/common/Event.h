#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace game {

// A list of handlers that a lower library fires and a higher one subscribes to, so that the lower one
// never needs to know who listens. Handlers run in the order they subscribed. Main thread only.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // The returned id unsubscribes the handler.
    int Subscribe(Handler handler) {
        const int id = _nextId++;
        _handlers.push_back({id, std::move(handler)});
        return id;
    }
    void Unsubscribe(int id) {
        std::erase_if(_handlers, [id](const Entry& entry) { return entry.id == id; });
    }

    [[nodiscard]] bool empty() const { return _handlers.empty(); }

    void Fire(Args... args) const {
        // A handler may subscribe or leave while the event runs: walk a copy.
        const std::vector<Entry> handlers = _handlers;
        for (const Entry& entry : handlers) {
            entry.handler(args...);
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    int _nextId = 1;
};

} // namespace game
