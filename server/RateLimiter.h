#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backup {

/// Token buckets by key (an address or a user name): each key may make `burst` requests at once and
/// `perMinute` a minute after that. Thread-safe.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        double perMinute = 60.0;
        double burst = 30.0;
        /// Keys tracked at most; beyond it keys whose bucket is full again are forgotten, and while none
        /// is, a new key is refused rather than let the table grow.
        std::size_t maxKeys = 100000;
    };

    explicit RateLimiter(Settings settings) : _settings(settings) {}

    /// Takes one request from the bucket of `key`; false when it is empty.
    [[nodiscard]] bool Allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0.0;
        Clock::time_point updated;
    };

    [[nodiscard]] double Refilled(const Bucket& bucket, Clock::time_point now) const;
    void ForgetFullBuckets(Clock::time_point now);

    Settings _settings;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

} // namespace backup
