#pragma once

#include "engine/core/FrameStats.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace app {

/// What --stats reports about a run of the app: the time from start-up to the first finished frame,
/// the frame rate, the percentiles of the frames' own cost (without the wait for the next frame) and
/// the resident memory, now and at its peak.
class RunStats {
public:
    using Clock = std::chrono::steady_clock;

    /// `start`: when the app began to start up; `keep`: whether every frame is kept for the report or only
    /// the last few for a live display.
    RunStats(Clock::time_point start, engine::FrameStats::Keep keep) : _start(start), _frames(keep) {}

    /// A frame that began at `begin` is finished now.
    void FrameDone(Clock::time_point begin);
    [[nodiscard]] const engine::FrameStats& frames() const { return _frames; }
    /// Writes the report, a few lines that each begin with "[Stats]".
    void Print(std::FILE* out) const;

private:
    Clock::time_point _start;
    std::optional<Clock::time_point> _firstBegin;
    std::optional<Clock::time_point> _firstDone;
    Clock::time_point _lastDone;
    engine::FrameStats _frames;
};

} // namespace app
