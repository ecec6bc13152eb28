#pragma once

#include "engine/core/WorkerTicket.h"

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace platform {

/// Network work on a thread of its own, so that the frame loop never waits for it. The main thread
/// starts it, polls done() (a routine can co_await engine::Until on it) and then reads result(). The
/// destructor asks the work to stop (the flag it is handed) and joins the thread; work that honours the
/// flag or has a time-out therefore ends the wait promptly. The work holds a WorkerTicket until done, so
/// in virtual time its result is there on the frame after the one that started it.
template <typename Result>
class HttpTask {
public:
    using Work = std::function<Result(const std::atomic<bool>& cancel)>;

    explicit HttpTask(Work work)
        : _thread([this, work = std::move(work)] {
              _result = work(_cancel);
              _done.store(true, std::memory_order_release);
              _ticket.Finish();
          }) {}
    ~HttpTask() {
        _cancel.store(true);
        _thread.join();
    }
    HttpTask(const HttpTask&) = delete;
    HttpTask& operator=(const HttpTask&) = delete;

    [[nodiscard]] bool done() const { return _done.load(std::memory_order_acquire); }
    /// The work's result; only once done() is true.
    [[nodiscard]] Result& result() { return _result; }

private:
    std::atomic<bool> _cancel{false};
    std::atomic<bool> _done{false};
    engine::WorkerTicket _ticket;
    Result _result{};
    // Last, so that the thread starts once everything it touches exists.
    std::thread _thread;
};

} // namespace platform
