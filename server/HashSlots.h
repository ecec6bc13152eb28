#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <mutex>

namespace backup {

/// The slots for password hashes, each holding one hash's memory, handed out in the order they were
/// asked for. Under a burst a request waits about its place in the line times one hash; with a plain
/// semaphore a late request could take a slot first again and again while an early one waited on.
/// Thread-safe.
class HashSlots {
public:
    explicit HashSlots(unsigned count) : _free(count) {}

    /// Takes a slot, waiting in line up to `wait` for one; false when none came free in that time.
    [[nodiscard]] bool Acquire(std::chrono::milliseconds wait);
    void Release();
    /// Requests in line for a slot now.
    [[nodiscard]] std::size_t Waiting();

private:
    struct Waiter {
        bool granted = false;
        std::condition_variable woken;
    };

    std::mutex _mutex;
    unsigned _free;
    std::list<Waiter*> _line;
};

} // namespace backup
