#pragma once

#include "engine/core/WorkerTicket.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

/// One worker thread that runs jobs in the order given: a service's network and file work, so that the
/// frame loop never waits for it. Each job is handed a flag that turns true when the owner goes; network
/// jobs pass it to PerformHttp so that they end promptly. Each job holds a WorkerTicket from Post until
/// it has run, so the answers it posts land on a fixed frame in virtual time. The destructor drops the
/// jobs not yet started and joins the thread.
class BackgroundQueue {
public:
    using Job = std::function<void(const std::atomic<bool>& stopping)>;

    BackgroundQueue();
    ~BackgroundQueue();
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    void Post(Job job);
    /// Blocks until every job posted before the call has run (tests, and a last upload at exit).
    void Drain();

private:
    struct Entry {
        Job job;
        engine::WorkerTicket ticket;
    };

    void Work();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Entry> _jobs;
    bool _busy = false;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
};

} // namespace platform
