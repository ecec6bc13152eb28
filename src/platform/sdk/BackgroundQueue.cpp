/*
 * Runs posted jobs one after another on a single thread; one condition variable tells both the
 * worker and Drain about changes to the queue and the busy flag, which the mutex guards.
 */
#include "platform/sdk/BackgroundQueue.h"

namespace platform {

BackgroundQueue::BackgroundQueue() : _thread([this] { Work(); }) {}

BackgroundQueue::~BackgroundQueue() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _changed.notify_all();
    _thread.join();
}

void BackgroundQueue::Post(Job job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({std::move(job), engine::WorkerTicket()});
    }
    _changed.notify_all();
}

void BackgroundQueue::Drain() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return (_jobs.empty() && !_busy) || _stopping; });
}

void BackgroundQueue::Work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return !_jobs.empty() || _stopping; });
        if (_stopping) {
            return;
        }
        Entry entry = std::move(_jobs.front());
        _jobs.pop_front();
        _busy = true;
        // The mutex is free while a job runs, so a job may itself call Post; _busy keeps Drain
        // waiting though the queue looks empty.
        lock.unlock();
        entry.job(_stopping);
        entry.ticket.Finish();
        lock.lock();
        _busy = false;
        _changed.notify_all();
    }
}

} // namespace platform
