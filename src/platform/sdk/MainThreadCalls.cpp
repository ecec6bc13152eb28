#include "platform/sdk/MainThreadCalls.h"

#include "engine/core/WorkerTicket.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Posted {
    long long boundary; // the frame boundaries crossed when it was posted
    std::function<void()> call;
};

struct Pending {
    std::mutex mutex;
    std::vector<Posted> calls;
};

Pending& Queue() {
    static Pending pending;
    return pending;
}

} // namespace

void PostToMainThread(std::function<void()> call) {
    Pending& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.calls.push_back({engine::WorkerTicket::Boundaries(), std::move(call)});
}

void RunMainThreadCalls() {
    std::vector<Posted> due;
    {
        Pending& queue = Queue();
        std::lock_guard lock(queue.mutex);
        // In virtual time a call posted since the frame began waits for the next one, however soon its
        // worker finished: answers land on a frame the scheduling cannot move.
        auto later = queue.calls.end();
        if (engine::WorkerTicket::AnswersWaitForBoundary()) {
            const long long boundary = engine::WorkerTicket::Boundaries();
            later = std::find_if(queue.calls.begin(), queue.calls.end(),
                                 [boundary](const Posted& posted) { return posted.boundary >= boundary; });
        }
        due.assign(std::make_move_iterator(queue.calls.begin()), std::make_move_iterator(later));
        queue.calls.erase(queue.calls.begin(), later);
    }
    for (Posted& posted : due) {
        posted.call();
    }
}

} // namespace platform
