#pragma once

namespace game {

// The platform's in-app review flow. No review service is wired in yet: a request does nothing.
class MyReviewManager {
public:
    static void RequestReview() {}
};

} // namespace game
