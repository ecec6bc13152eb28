// nerilo-render-sounds FOLDER: renders every sound of the program (each streamed one for --seconds, as it
// would play), writes each as FOLDER/<name>.wav and prints a table of what a listener would notice:
// loudness and how steady it is from minute to minute, the largest sample-to-sample jump (a click shows as
// a jump far above the sound's own), the cost of making it, and for the streamed sounds the longest
// stretch that is heard again elsewhere in the rendering.

#include "WavFile.h"
#include "content/audio/RepeatSearch.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioStream.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Seconds of processor time this thread has used: the cost of making a sound, whatever else the machine
// is busy with.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Converts an amplitude to decibels relative to full scale: 1.0 gives 0 dB and 0.5 about -6 dB.
// Silence would give minus infinity, so values up to 1e-9 return -180, which is also what the
// formula gives at that limit.
double Decibels(double amplitude) {
    return amplitude > 1e-9 ? 20.0 * std::log10(amplitude) : -180.0;
}

// Gathers the raw sums for one sound; main turns them into decibels and percentages when it prints
// the row. The rate has to be set before a Meter adds samples, because minutes and times are
// worked out from it.
struct Report {
    double seconds = 0.0;
    int rate = 0;
    double peak = 0.0;
    double sumSquares = 0.0;
    // Counts left and right separately, so one stereo frame adds two.
    std::size_t samples = 0;
    // Sums of squares, one entry per started minute; minuteSamples has the matching counts and
    // grows together with it.
    std::vector<double> minuteSquares;
    std::vector<std::size_t> minuteSamples;
    double largestJump = 0.0;
    double largestJumpAt = 0.0;
    double largestSeamJump = 0.0; ///< the largest jump where one block of the generator meets the next
    // Processor time spent on making the sound, without measuring or writing it.
    double makeSeconds = 0.0;
    // Empty when no search was made.
    std::optional<content::RepeatSearch::Result> repeat;
};

// Collects peak, loudness per minute and the largest jump over interleaved stereo frames as they come.
class Meter {
public:
    // Keeps a reference and writes straight into the report, which must outlive the meter.
    explicit Meter(Report& report) : _report(report) {}
    // May be called block after block: the frame counter and the last sample of each channel carry
    // over, so a jump between two calls is measured like any other. A lone sample at the end of an
    // odd-sized span is ignored.
    void Add(std::span<const float> stereo) {
        const auto framesPerMinute = static_cast<std::size_t>(60 * _report.rate);
        for (std::size_t i = 0; i + 1 < stereo.size(); i += 2, ++_frame) {
            const std::size_t minute = _frame / framesPerMinute;
            // The frame number rises by one at a time, so a new minute is always the next index
            // and one push is enough.
            if (minute >= _report.minuteSquares.size()) {
                _report.minuteSquares.push_back(0.0);
                _report.minuteSamples.push_back(0);
            }
            for (std::size_t c = 0; c < 2; ++c) {
                const double x = stereo[i + c];
                _report.peak = std::max(_report.peak, std::abs(x));
                _report.sumSquares += x * x;
                _report.minuteSquares[minute] += x * x;
                ++_report.minuteSamples[minute];
                ++_report.samples;
                // The first frame has nothing before it and counts as no jump; otherwise a sound
                // starting away from zero would be reported as a click.
                const double jump = _frame > 0 ? std::abs(x - _last[c]) : 0.0;
                if (jump > _report.largestJump) {
                    _report.largestJump = jump;
                    _report.largestJumpAt = static_cast<double>(_frame) / _report.rate;
                }
                // True for the first frame of each block, where the jump reaches back to the last
                // frame of the block before.
                if (_frame % engine::AudioStream::BLOCK_FRAMES == 0) {
                    _report.largestSeamJump = std::max(_report.largestSeamJump, jump);
                }
                _last[c] = x;
            }
        }
    }

private:
    Report& _report;
    std::size_t _frame = 0;
    std::array<double, 2> _last{};
};

// The spread of the full minutes' loudness around the mean of them, in dB (0 with fewer than two).
double MinuteSpread(const Report& report) {
    std::vector<double> levels;
    for (std::size_t m = 0; m < report.minuteSquares.size(); ++m) {
        // A full minute has 60 seconds of two channels, thus 120 times the rate: 5,292,000 samples
        // at 44100 Hz. A shorter last minute is left out, as its level would not compare fairly.
        if (report.minuteSamples[m] == static_cast<std::size_t>(120 * report.rate)) {
            levels.push_back(
                Decibels(std::sqrt(report.minuteSquares[m] / static_cast<double>(report.minuteSamples[m]))));
        }
    }
    if (levels.size() < 2) {
        return 0.0;
    }
    double mean = 0.0;
    for (double level : levels) {
        mean += level / static_cast<double>(levels.size());
    }
    double spread = 0.0;
    for (double level : levels) {
        // Keeps the largest distance from the mean, not an average: levels of -20, -21 and -25 dB
        // have a mean of -22 and a spread of 3.
        spread = std::max(spread, std::abs(level - mean));
    }
    return spread;
}

// Renders a streamed clip from a fresh generator and hands each block to the meter, the repeat
// search and the file in turn, so the whole rendering is not collected here. Pass a null wav to
// write no file.
Report RenderStreamed(const engine::AudioClip& clip, double seconds, bool search, WavWriter* wav) {
    Report report;
    report.rate = clip.SampleRate();
    Meter meter(report);
    std::optional<content::RepeatSearch> repeats;
    if (search) {
        repeats.emplace(clip.SampleRate());
    }
    const std::unique_ptr<engine::AudioGenerator> generator = clip.NewGenerator();
    std::vector<float> block(engine::AudioStream::BLOCK_FRAMES * 2);
    // Rounded up to whole blocks, since the generator fills one block at a time: a length worth
    // 10.2 blocks renders 11.
    const auto blocks =
        static_cast<std::size_t>(std::ceil(seconds * clip.SampleRate() / engine::AudioStream::BLOCK_FRAMES));
    for (std::size_t b = 0; b < blocks; ++b) {
        // Made a block at a time, exactly as the stream's worker makes it.
        const double start = CpuSeconds();
        generator->Generate(block);
        // The clock is read right around Generate, so metering, searching and writing do not add
        // to the cost.
        report.makeSeconds += CpuSeconds() - start;
        meter.Add(block);
        if (repeats) {
            repeats->Add(block);
        }
        if (wav != nullptr) {
            wav->Append(block);
        }
    }
    // Taken from the blocks really made, so it can be slightly more than was asked for.
    report.seconds = static_cast<double>(blocks * engine::AudioStream::BLOCK_FRAMES) / clip.SampleRate();
    if (repeats) {
        // The search needs the whole rendering, so it runs after the last block.
        report.repeat = repeats->Find();
    }
    return report;
}

// Measures a clip whose samples already exist. The work of making it was done in MakeSound, so the
// caller measures that time and passes it in.
Report RenderSampled(const engine::AudioClip& clip, double makeSeconds, WavWriter* wav) {
    Report report;
    report.rate = clip.SampleRate();
    report.makeSeconds = makeSeconds;
    report.seconds = clip.Length();
    std::vector<float> stereo;
    for (std::size_t frame = 0; frame < clip.FrameCount(); ++frame) {
        stereo.push_back(clip.Sample(frame, 0));
        // A mono clip has its one channel doubled, because the meter and the WAV file both expect
        // stereo.
        stereo.push_back(clip.Sample(frame, clip.Channels() > 1 ? 1 : 0));
    }
    Meter(report).Add(stereo);
    if (wav != nullptr) {
        wav->Append(stereo);
    }
    return report;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Renders every sound the aquarium makes as a WAV file and prints what a listener would notice."};
    std::string folderName;
    double seconds = 300.0;
    std::uint64_t seed = 1;
    std::vector<std::string> only;
    bool noWav = false;
    bool noSearch = false;
    app.add_option("folder", folderName, "Folder for the WAV files (created when missing)")->required();
    app.add_option("--seconds", seconds, "Length of each streamed sound's rendering")
        ->check(CLI::Range(1.0, 86400.0));
    app.add_option("--seed", seed, "Which rendering of the streamed sounds");
    app.add_option("--only", only, "Render only these sounds (water, music1..music7, click, feed)");
    app.add_flag("--no-wav", noWav, "Measure only; write no files");
    app.add_flag("--no-repeat-search", noSearch, "Skip the search for repeated stretches");
    // Returns from main on a bad option and also after printing the help.
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path folder(folderName);
    std::error_code error;
    // A folder that already exists is no error. It is created even when no files are to be
    // written.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    std::printf("%-7s %8s %6s %8s %7s %10s %9s %9s %9s %8s %22s %9s\n", "sound", "seconds", "rate", "peak dB",
                "RMS dB", "minute +-dB", "jump", "jump at s", "seam jump", "core %", "longest repeat s (at)",
                "best 10 s");
    for (content::SoundId id : content::AllSounds()) {
        const std::string name(content::SoundName(id));
        // An empty list selects every sound. A name that matches no sound is passed over without a
        // message.
        if (!only.empty() && std::ranges::find(only, name) == only.end()) {
            continue;
        }
        // This time covers the samples of a sampled sound. For a streamed one it is not used, as
        // RenderStreamed times the generator instead.
        const double start = CpuSeconds();
        const auto clip = content::MakeSound(id, seed);
        const double makeSeconds = CpuSeconds() - start;
        std::optional<WavWriter> wav;
        if (!noWav) {
            // Two channels for every sound, since both render functions deliver stereo.
            wav.emplace(folder / (name + ".wav"), clip->SampleRate(), 2);
            if (!wav->Error().empty()) {
                std::fprintf(stderr, "%s\n", wav->Error().c_str());
                return 1;
            }
        }
        const Report report = clip->IsStreamed()
                                  ? RenderStreamed(*clip, seconds, !noSearch, wav ? &*wav : nullptr)
                                  : RenderSampled(*clip, makeSeconds, wav ? &*wav : nullptr);
        if (wav) {
            // Finishing can fail as well, so its result is checked; any file error ends the
            // program with 1 and leaves the remaining sounds unrendered.
            const std::string problem = wav->Finish();
            if (!problem.empty()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                return 1;
            }
        }
        const double rms =
            std::sqrt(report.sumSquares / static_cast<double>(std::max<std::size_t>(1, report.samples)));
        // The dash stays for sampled sounds and when the search is turned off.
        char repeat[64] = "-";
        char best[16] = "-";
        if (report.repeat) {
            std::snprintf(repeat, sizeof repeat, "%.1f (%.0f, %.0f)", report.repeat->longestSeconds,
                          report.repeat->firstAt, report.repeat->againAt);
            std::snprintf(best, sizeof best, "%.2f", report.repeat->bestTenSeconds);
        }
        // The core column is processor time as a share of playing time: 3 seconds spent on 300
        // seconds of sound is 1 percent of one core.
        std::printf("%-7s %8.1f %6d %8.2f %7.2f %10.2f %9.4f %9.1f %9.4f %8.3f %22s %9s\n", name.c_str(),
                    report.seconds, report.rate, Decibels(report.peak), Decibels(rms), MinuteSpread(report),
                    report.largestJump, report.largestJumpAt, report.largestSeamJump,
                    100.0 * report.makeSeconds / std::max(report.seconds, 1e-9), repeat, best);
        // Long renderings take a while, so each row is pushed out at once, even when the output
        // goes to a pipe or file.
        std::fflush(stdout);
    }
    return 0;
}
