#include "platform/sdk/MainThreadCalls.h"

#include <mutex>
#include <vector>

namespace platform {
namespace {

struct Pending {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;
};

Pending& Queue() {
    static Pending pending;
    return pending;
}

} // namespace

void PostToMainThread(std::function<void()> call) {
    Pending& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.calls.push_back(std::move(call));
}

void RunMainThreadCalls() {
    std::vector<std::function<void()>> due;
    {
        Pending& queue = Queue();
        std::lock_guard lock(queue.mutex);
        due.swap(queue.calls);
    }
    for (auto& call : due) {
        call();
    }
}

} // namespace platform
