#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A fixed set of threads that share the parts of a loop with the thread that asks for it. The threads
/// are started by the constructor and stopped by the destructor, never per call; between calls they
/// sleep. A pool of one thread has no threads of its own and runs every part on the caller.
///
/// Which thread runs which part depends on timing, so a caller that wants the same result on any pool
/// gives each part its own output and combines the outputs in the order of the parts afterwards.
/// Owned and called by one thread at a time.
class WorkerPool {
public:
    /// `threadCount` counts the caller: 1 starts no thread, 4 starts three. Values below 1 count as 1.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// The cores this process may run on (its affinity), at least 1 and at most `limit`.
    [[nodiscard]] static int AvailableCores(int limit);

    /// Threads that run parts, the caller included.
    [[nodiscard]] int threadCount() const { return static_cast<int>(_threads.size()) + 1; }

    /// Calls `task(part)` once for every part in [0, parts) and returns when all calls have returned.
    /// The calls run at the same time on the pool's threads and the caller, so `task` must not write
    /// what another part reads, must not throw, and must not call back into the pool.
    template <typename Task>
    void ForEach(std::size_t parts, const Task& task) {
        Run(
            parts, [](const void* context, std::size_t part) { (*static_cast<const Task*>(context))(part); },
            &task);
    }

private:
    using Trampoline = void (*)(const void* context, std::size_t part);

    void Run(std::size_t parts, Trampoline call, const void* context);
    void WorkerMain();
    /// Claims and runs parts of the current batch until none is left.
    void RunParts();

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _finished;
    // The batch being run; written under the mutex before the generation advances.
    Trampoline _call = nullptr;
    const void* _context = nullptr;
    std::size_t _parts = 0;
    std::size_t _nextPart = 0; // claimed under the mutex
    std::size_t _partsDone = 0;
    std::uint64_t _generation = 0;
    bool _stopping = false;
};

} // namespace engine
