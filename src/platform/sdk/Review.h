#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

/// What a review flow needs to be launched.
struct ReviewInfo {
    std::string page;
};

/// The platform's in-app review API. 0 is no error. Answers arrive on the main thread.
class ReviewApi {
public:
    virtual ~ReviewApi() = default;
    virtual void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, int error)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(int error)> done) = 0;
};

/// The desktop's review flow: the app's store page, opened through the device's link handler.
class DesktopReview final : public ReviewApi {
public:
    static constexpr int NO_PAGE = 1;
    static constexpr int NOT_OPENED = 2;

    explicit DesktopReview(std::string page) : _page(std::move(page)) {}
    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, int error)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(int error)> done) override;

private:
    std::string _page;
};

} // namespace platform
