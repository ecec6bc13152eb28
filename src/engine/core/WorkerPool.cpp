/*
 * Runs batches of numbered parts on sleeping workers and the calling thread together. Run
 * publishes a batch under the mutex and advances the generation to wake the workers, then joins
 * them in RunParts, where indices are claimed one by one with the mutex released during the call
 * itself. Whoever completes the last part signals Run, which waits for finished parts, not for
 * idle workers.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace engine {

WorkerPool::WorkerPool(int threadCount) {
    for (int i = 1; i < threadCount; ++i) {
        _threads.emplace_back([this] { WorkerMain(); });
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex, so a worker between testing its wait condition and falling asleep
        // cannot miss the notification.
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) {
        thread.join();
    }
}

int WorkerPool::AvailableCores(int limit) {
    int cores = 0;
#if defined(__linux__)
    // The affinity, not the machine: a process pinned to two cores gains nothing from a third thread.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        cores = CPU_COUNT(&set);
    }
#endif
    if (cores <= 0) {
        cores = static_cast<int>(std::thread::hardware_concurrency());
    }
    // An unknown core count of 0 becomes 1, and so does a limit of 0 or less.
    return std::clamp(cores, 1, std::max(limit, 1));
}

void WorkerPool::Run(std::size_t parts, Trampoline call, const void* context) {
    if (_threads.empty() || parts <= 1) {
        for (std::size_t part = 0; part < parts; ++part) {
            call(context, part);
        }
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _call = call;
        _context = context;
        _parts = parts;
        _nextPart = 0;
        _partsDone = 0;
        ++_generation;
    }
    _wake.notify_all();
    RunParts();
    std::unique_lock lock(_mutex);
    _finished.wait(lock, [this] { return _partsDone == _parts; });
    // A worker that wakes late finds nothing left to claim and goes back to sleep.
    _call = nullptr;
    _context = nullptr;
}

void WorkerPool::RunParts() {
    std::unique_lock lock(_mutex);
    while (_call != nullptr && _nextPart < _parts) {
        std::size_t part = _nextPart++;
        Trampoline call = _call;
        const void* context = _context;
        lock.unlock();
        call(context, part);
        lock.lock();
        // Until this part is counted Run cannot return, so _parts still belongs to the same batch.
        if (++_partsDone == _parts) {
            _finished.notify_one();
        }
    }
}

void WorkerPool::WorkerMain() {
    std::uint64_t seen = 0;
    std::unique_lock lock(_mutex);
    while (true) {
        // Comparing generations catches a batch published while this worker was busy: with seen at
        // 3 and the generation at 5, it makes one pass and moves on to 5.
        _wake.wait(lock, [&] { return _stopping || _generation != seen; });
        if (_stopping) {
            return;
        }
        seen = _generation;
        lock.unlock();
        RunParts();
        lock.lock();
    }
}

} // namespace engine
