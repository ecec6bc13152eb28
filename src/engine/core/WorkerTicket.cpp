/*
 * Keeps one process-wide count of held tickets under a mutex, with the frame boundaries and
 * running virtual loops beside it as atomics read without locking.
 */
#include "engine/core/WorkerTicket.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

struct Held {
    std::mutex mutex;
    std::condition_variable released;
    long count = 0;
    std::atomic<long long> boundaries{0};
    std::atomic<int> virtualLoops{0};
};

Held& Tickets() {
    static Held held;
    return held;
}

} // namespace

WorkerTicket::WorkerTicket() {
    Held& held = Tickets();
    std::lock_guard lock(held.mutex);
    ++held.count;
}

WorkerTicket::~WorkerTicket() {
    Finish();
}

// The count stays unchanged: the hold moves over, and the source's destructor then finds nothing
// to release.
WorkerTicket::WorkerTicket(WorkerTicket&& other) noexcept : _held(other._held) {
    other._held = false;
}

void WorkerTicket::Finish() {
    if (!_held) {
        return;
    }
    _held = false;
    Held& held = Tickets();
    {
        std::lock_guard lock(held.mutex);
        --held.count;
    }
    held.released.notify_all();
}

void WorkerTicket::WaitForAll() {
    Held& held = Tickets();
    std::unique_lock lock(held.mutex);
    // The count is rechecked under the mutex at each wake-up, so zero returns at once.
    held.released.wait(lock, [&] { return held.count == 0; });
}

void WorkerTicket::CrossBoundary(bool virtualTime) {
    if (virtualTime) {
        WaitForAll();
    }
    // Counted after the wait, so work finishing during it still reads the old number.
    Tickets().boundaries.fetch_add(1);
}

long long WorkerTicket::Boundaries() {
    return Tickets().boundaries.load();
}

bool WorkerTicket::AnswersWaitForBoundary() {
    return Tickets().virtualLoops.load() > 0;
}

void WorkerTicket::SetVirtualLoop(bool running) {
    // With two loops running, one ending leaves 1, so answers still wait.
    Tickets().virtualLoops.fetch_add(running ? 1 : -1);
}

} // namespace engine
