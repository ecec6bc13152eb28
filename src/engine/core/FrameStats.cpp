/*
 * Records frame times in a ring of the latest ones and, with Keep::All, also in a list of the
 * whole run. The running mean reads only the ring and the percentiles read only the list.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

// The smallest recorded time that `fraction` of all frames do not exceed.
double NearestRank(std::vector<double>& sorted, double fraction) {
    // For 30 frames and 0.95, the rank is ceil(28.5) = 29, so index 28 is returned. The list must
    // not be empty, which Summarise checks beforehand.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

FrameStats::FrameStats(Keep keep, std::size_t reserve) : _keep(keep) {
    if (keep == Keep::All) {
        _times.reserve(reserve);
    }
}

void FrameStats::Record(double seconds) {
    // Once the ring is full the oldest time is overwritten: the 31st frame goes to place 0.
    _recent[_frames % RECENT_FRAMES] = seconds;
    ++_frames;
    if (_keep == Keep::All) {
        _times.push_back(seconds);
    }
}

FrameStats::Summary FrameStats::Summarise() const {
    if (_times.empty()) {
        return {};
    }
    // Sorting a copy leaves the record in frame order.
    std::vector<double> sorted = _times;
    std::sort(sorted.begin(), sorted.end());
    return {.frames = sorted.size(),
            .median = NearestRank(sorted, 0.5),
            .p95 = NearestRank(sorted, 0.95),
            .p99 = NearestRank(sorted, 0.99),
            .worst = sorted.back()};
}

double FrameStats::recentMean() const {
    const std::size_t count = std::min(_frames, RECENT_FRAMES);
    if (count == 0) {
        return 0.0;
    }
    // Until the window has filled, only its first `count` places hold frames.
    return std::accumulate(_recent.begin(), _recent.begin() + static_cast<std::ptrdiff_t>(count), 0.0) /
           static_cast<double>(count);
}

} // namespace engine
