#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

/// The pending delayed calls of a scene (Component::Invoke). Due calls run in the frame's delayed-call
/// phase, earliest first, then in the order they were scheduled. Scheduling and running cost the log of
/// the number pending; cancelling and asking cost the number pending for that one component.
class DelayedCalls {
public:
    void Schedule(Component& owner, std::string name, double dueTime, float repeatSeconds,
                  std::function<void()> call);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    [[nodiscard]] bool IsPending(const Component& owner, std::string_view name) const;
    /// Runs every call due at game time `now`; calls scheduled while running wait for the next frame.
    void RunDue(double now);
    [[nodiscard]] size_t pendingCount() const { return _pending; }

private:
    /// A pending call, in a slot that is reused once the call has run or been cancelled.
    struct Entry {
        const Component* owner = nullptr;
        std::string name;
        double due = 0.0;
        float repeat = 0.0f;
        std::uint64_t order = 0; // unique to each scheduling; ties of `due` go by it
        std::function<void()> call;
        bool pending = false;
    };
    /// A place in the queue. A cancelled call's place stays until it comes up, and is then skipped: its
    /// slot no longer holds a pending call of that order.
    struct Due {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
    };

    void Release(std::uint32_t slot);
    void Enqueue(Due due);

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _freeSlots;
    std::unordered_map<const Component*, std::vector<std::uint32_t>> _slotsOf;
    std::vector<Due> _queue; // a heap, earliest first
    std::vector<Due> _later; // reused by RunDue: what goes back into the queue after the run
    std::uint64_t _nextOrder = 0;
    size_t _pending = 0;
};

} // namespace engine
