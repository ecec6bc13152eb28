/*
 * Answers both review steps from one configured page, which the launch opens as a link, and posts
 * each result to the main thread, so no callback runs inside the request itself.
 */
#include "platform/sdk/Review.h"

#include "engine/core/Application.h"
#include "platform/sdk/MainThreadCalls.h"

namespace platform {

void DesktopReview::RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, int error)> done) {
    std::optional<ReviewInfo> info;
    // An empty page leaves the info unset, and the caller gets NO_PAGE.
    if (!_page.empty()) {
        info = ReviewInfo{_page};
    }
    PostToMainThread([done = std::move(done), info] { done(info, info ? 0 : NO_PAGE); });
}

void DesktopReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(int error)> done) {
    const int error = engine::Application::OpenURL(info.page) ? 0 : NOT_OPENED;
    PostToMainThread([done = std::move(done), error] { done(error); });
}

} // namespace platform
