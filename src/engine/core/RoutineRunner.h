#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {

/// The running routines of a scene. Each belongs to a component and is resumed in the routine phase
/// of the frame once what it waits for has come.
class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    /// Runs the routine up to its first co_await; returns its id, or 0 when it finished at once.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    /// Resumes every routine whose wait is over (frameCount and times from Time).
    void ResumeDue();
    [[nodiscard]] size_t runningCount() const;

private:
    struct Entry {
        Component* owner;
        RoutineId id;
        Routine::CoroutineHandle handle;
        bool stopRequested = false;
    };
    static bool IsDue(const RoutineWait& wait);
    void Finish(Entry& entry);
    void Resume(size_t index);

    std::vector<Entry> _entries;
    RoutineId _nextId = 1;
    // The coroutine being resumed cannot be destroyed from inside itself; its stop waits until it yields.
    void* _resuming = nullptr;
};

} // namespace engine
