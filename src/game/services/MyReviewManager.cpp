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
    co_await engine::Until([request] { return request->done; });
    if (request->error != 0 || !request->info) {
        co_return;
    }
    auto launch = std::make_shared<bool>(false);
    if (platform::ReviewApi* current = platform::Services::Current().review.get()) {
        current->LaunchReviewFlow(*request->info, [launch](int) { *launch = true; });
        co_await engine::Until([launch] { return *launch; });
    }
}

} // namespace game
