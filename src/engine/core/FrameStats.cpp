#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

// The smallest recorded time that `fraction` of all frames do not exceed.
double NearestRank(std::vector<double>& sorted, double fraction) {
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

FrameStats::FrameStats(std::size_t reserve) {
    _times.reserve(reserve);
}

void FrameStats::Record(double seconds) {
    _times.push_back(seconds);
}

FrameStats::Summary FrameStats::Summarise() const {
    if (_times.empty()) {
        return {};
    }
    std::vector<double> sorted = _times;
    std::sort(sorted.begin(), sorted.end());
    return {.frames = sorted.size(),
            .median = NearestRank(sorted, 0.5),
            .p95 = NearestRank(sorted, 0.95),
            .p99 = NearestRank(sorted, 0.99),
            .worst = sorted.back()};
}

double FrameStats::recentMean() const {
    const std::size_t count = std::min(_times.size(), RECENT_FRAMES);
    if (count == 0) {
        return 0.0;
    }
    return std::accumulate(_times.end() - static_cast<std::ptrdiff_t>(count), _times.end(), 0.0) /
           static_cast<double>(count);
}

} // namespace engine
