/*
 * Collects the end time and cost of each frame and prints a report from them. FrameDone runs once
 * per finished frame; Print turns the gathered times, plus a fresh memory reading, into text.
 */
#include "app/RunStats.h"

#include "platform/device/ProcessMemory.h"

namespace app {
namespace {

double Seconds(RunStats::Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double Mebibytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

void RunStats::FrameDone(Clock::time_point begin) {
    const Clock::time_point now = Clock::now();
    // The first frame's begin and end are set together, so Print tests only _firstDone before it
    // dereferences both.
    if (!_firstDone) {
        _firstBegin = begin;
        _firstDone = now;
    }
    _lastDone = now;
    _frames.Record(Seconds(now - begin));
}

void RunStats::Print(std::FILE* out) const {
    const engine::FrameStats::Summary summary = _frames.Summarise();
    if (_firstDone) {
        std::fprintf(out, "[Stats] first frame finished %.0f ms after start-up began\n",
                     Seconds(*_firstDone - _start) * 1000.0);
        // Measured from the first begin to the last end, so pauses between frames count: 300
        // frames over 10 s print as 30.0 fps, however cheap each one was.
        const double wall = Seconds(_lastDone - *_firstBegin);
        std::fprintf(out, "[Stats] %zu frames in %.2f s: %.1f fps\n", summary.frames, wall,
                     wall > 0.0 ? static_cast<double>(summary.frames) / wall : 0.0);
        std::fprintf(out, "[Stats] frame ms: median %.1f, 95th %.1f, 99th %.1f, worst %.1f\n",
                     summary.median * 1000.0, summary.p95 * 1000.0, summary.p99 * 1000.0,
                     summary.worst * 1000.0);
    } else {
        std::fprintf(out, "[Stats] no frame finished\n");
    }
    const platform::ProcessMemory memory = platform::ProcessMemory::Read();
    std::fprintf(out, "[Stats] resident memory: peak %.1f MiB, at exit %.1f MiB\n",
                 Mebibytes(memory.peakResidentBytes), Mebibytes(memory.residentBytes));
    std::fflush(out);
}

} // namespace app
