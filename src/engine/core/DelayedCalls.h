#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

/// The pending delayed calls of a scene (Component::Invoke). Due calls run in the frame's delayed-call
/// phase, earliest first, then in the order they were scheduled.
class DelayedCalls {
public:
    void Schedule(Component& owner, std::string name, double dueTime, float repeatSeconds,
                  std::function<void()> call);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    [[nodiscard]] bool IsPending(const Component& owner, std::string_view name) const;
    /// Runs every call due at game time `now`; calls scheduled while running wait for the next frame.
    void RunDue(double now);
    [[nodiscard]] size_t pendingCount() const;

private:
    struct Entry {
        Component* owner;
        std::string name;
        double due;
        float repeat;
        unsigned long long order;
        std::function<void()> call;
        bool cancelled = false;
    };
    std::vector<Entry> _entries;
    std::vector<size_t> _due; // reused every frame
    unsigned long long _nextOrder = 0;
};

} // namespace engine
