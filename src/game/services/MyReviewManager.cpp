#include "game/services/MyReviewManager.h"

#include "platform/sdk/Services.h"

#include <memory>
#include <optional>

namespace game {

void MyReviewManager::RequestReview() {
    if (MyReviewManager* manager = instance()) {
        manager->StartRoutine(manager->ReviewFlow());
    }
}

engine::Routine MyReviewManager::ReviewFlow() {
    platform::ReviewApi* review = platform::Services::Current().review.get();
    if (review == nullptr) {
        co_return;
    }
    struct Answer {
        bool done = false;
        std::optional<platform::ReviewInfo> info;
        int error = 0;
    };
    auto request = std::make_shared<Answer>();
    review->RequestReviewFlow([request](std::optional<platform::ReviewInfo> info, int error) {
        *request = {true, std::move(info), error};
    });
    // The waits read the answers through plain pointers, which the routine's frame keeps alive while it
    // waits: GCC 12 destroys a co_await's temporary twice, so a captured shared_ptr was released once too
    // often (a use after free under AddressSanitizer).
    const Answer* answer = request.get();
    co_await engine::Until([answer] { return answer->done; });
    if (request->error != 0 || !request->info) {
        co_return;
    }
    auto launch = std::make_shared<bool>(false);
    if (platform::ReviewApi* current = platform::Services::Current().review.get()) {
        current->LaunchReviewFlow(*request->info, [launch](int) { *launch = true; });
        const bool* launched = launch.get();
        co_await engine::Until([launched] { return *launched; });
    }
}

} // namespace game
