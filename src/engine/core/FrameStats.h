#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

/// The cost of frames, for anyone measuring a run of the whole app: each frame's time from the start of
/// its work until its picture is finished, without the wait for the next frame. The last few frames are
/// always kept, for a live display; every frame only when asked, for the percentiles of a whole run.
/// Recording is free of allocation for runs of up to `reserve` frames; longer runs grow the record now
/// and then.
class FrameStats {
public:
    /// Percentiles of the recorded frame times, in seconds (nearest rank); zero when nothing was recorded.
    struct Summary {
        std::size_t frames = 0;
        double median = 0.0;
        double p95 = 0.0;
        double p99 = 0.0;
        double worst = 0.0;
    };

    /// What is kept: the last RECENT_FRAMES only (a run of days stays small), or every frame.
    enum class Keep { Recent, All };

    explicit FrameStats(Keep keep = Keep::All, std::size_t reserve = 20000);

    /// Adds one frame that took `seconds`.
    void Record(double seconds);
    /// The percentiles over every frame recorded so far; zero when only the recent frames are kept.
    [[nodiscard]] Summary Summarise() const;
    /// The mean of the last few frames (up to RECENT_FRAMES), for a live frame-rate display.
    [[nodiscard]] double recentMean() const;
    /// Every frame recorded, kept or not.
    [[nodiscard]] std::size_t frames() const { return _frames; }

    static constexpr std::size_t RECENT_FRAMES = 30;

private:
    Keep _keep;
    std::size_t _frames = 0;
    std::array<double, RECENT_FRAMES> _recent{};
    std::vector<double> _times;
};

} // namespace engine
