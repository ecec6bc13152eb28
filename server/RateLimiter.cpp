/*
 * Refills a key's bucket from the time passed since its last call instead of by a timer, so Allow
 * does all the work under one lock.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace backup {

// With 20 per minute and a burst of 10, 2 tokens become 2 + 0.25 * 20 = 7 after 15 seconds; after
// a minute, 22 is cut to 10.
double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    const double minutes = std::chrono::duration<double>(now - bucket.updated).count() / 60.0;
    return std::min(_settings.burst, bucket.tokens + std::max(0.0, minutes) * _settings.perMinute);
}

// A full bucket acts like the one Allow creates for a new key, so dropping it loses nothing.
void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
    std::erase_if(_buckets,
                  [&](const auto& entry) { return Refilled(entry.second, now) >= _settings.burst; });
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(_mutex);
    auto found = _buckets.find(key);
    if (found == _buckets.end()) {
        if (_buckets.size() >= _settings.maxKeys) {
            ForgetFullBuckets(now);
            if (_buckets.size() >= _settings.maxKeys) {
                return false;
            }
        }
        found = _buckets.emplace(key, Bucket{_settings.burst, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = Refilled(bucket, now);
    bucket.updated = now;
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

} // namespace backup
