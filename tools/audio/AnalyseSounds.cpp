// nerilo-sound-analysis: renders pieces of the music offline (much faster than they play, a block at a
// time as the stream's worker makes them) and prints what shapes an hour of listening: how the pitch mix
// of five-minute windows differs, the longest stretch without a note starting, the longest fall into
// silence, the fit to the piece's key, loudness in stereo and folded to mono, where the energy lies for a
// small speaker, and clipped samples. With --windows it also prints each window, to follow the form.

#include "SoundAnalysis.h"
#include "WavFile.h"
#include "content/audio/Piece.h"
#include "content/audio/Sounds.h"
#include "engine/audio/AudioStream.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Indexed by pitch class with C at 0, the numbering PitchClass in SoundAnalysis.cpp produces: 440
// Hz is MIDI note 69, and 69 % 12 = 9 is "A".
constexpr std::array<const char*, 12> NAMES = {"C",  "Db", "D",  "Eb", "E",  "F",
                                               "F#", "G",  "Ab", "A",  "Bb", "B"};

// `key.tonic` must already lie in 0 to 11, since it indexes NAMES unchecked; main reduces the
// piece's tonic with % 12 first.
std::string KeyName(audio::Key key) {
    return std::string(NAMES[static_cast<std::size_t>(key.tonic)]) + (key.major ? " major" : " minor");
}

// The pitch classes of `chroma` from the strongest, as many as hold 80 % of it.
std::string Strongest(const audio::Chroma& chroma) {
    std::array<std::size_t, 12> order{};
    for (std::size_t i = 0; i < 12; ++i) {
        order[i] = i;
    }
    // Sorts indices rather than values, so each share can still be matched to its note name.
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return chroma[a] > chroma[b]; });
    double total = 0.0;
    for (double c : chroma) {
        total += c;
    }
    std::string text;
    double sum = 0.0;
    for (std::size_t i : order) {
        char part[16];
        std::snprintf(part, sizeof part, "%s%s%.0f", text.empty() ? "" : " ", NAMES[i],
                      100.0 * chroma[i] / total);
        text += part;
        sum += chroma[i];
        // Tested after the note is added, so the one that crosses 80 % is still printed: shares of
        // 50, 25, 15 and 10 stop after the third, at 90.
        if (sum > 0.8 * total) {
            break;
        }
    }
    return text;
}

// The layers of `texture` as a listener would name them.
std::string Layers(const content::PieceDef& def, std::uint32_t texture) {
    // Both tables are indexed by the numeric value of a layer's instrument or role, so their order
    // has to follow those values.
    constexpr std::array<const char*, 6> INSTRUMENTS = {"pad", "keys", "harp", "bell", "bass", "flute"};
    constexpr std::array<const char*, 6> ROLES = {"chords", "comping", "figure", "tune", "line", "glints"};
    std::string text;
    for (std::size_t i = 0; i < def.layers.size(); ++i) {
        // Bit i of the texture switches layer i on: texture 5 (binary 101) names layers 0 and 2.
        if ((texture >> i & 1u) != 0) {
            text += std::string(" ") + INSTRUMENTS[static_cast<std::size_t>(def.layers[i].instrument)] + " " +
                    ROLES[static_cast<std::size_t>(def.layers[i].role)] + ",";
        }
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Renders music tracks offline and prints the figures of their form, key, quiet and loudness."};
    std::vector<int> pieces;
    double minutes = 60.0;
    std::uint64_t seed = 1;
    std::string wavName;
    bool windows = false;
    bool passages = false;
    double from = 0.0;
    app.add_option("--piece", pieces, "Tracks to analyse (1 to 7; all when none is named)")
        ->check(CLI::Range(1, content::MUSIC_TRACK_COUNT));
    app.add_option("--minutes", minutes, "Length of each rendering")->check(CLI::Range(0.1, 1440.0));
    app.add_option("--seed", seed, "Which rendering");
    app.add_option("--wav", wavName, "Also write the rendering as this WAV file (one piece only)");
    app.add_flag("--windows", windows, "Print every five-minute window and the sections of the form");
    app.add_flag("--passages", passages, "With --windows, also print each passage's layers");
    app.add_option("--from", from, "Minutes rendered before the analysed (and written) part begins")
        ->check(CLI::Range(0.0, 1440.0));
    // The macro returns from main by itself on a bad option or on --help, so nothing below runs
    // with unchecked values.
    CLI11_PARSE(app, argc, argv);
    if (pieces.empty()) {
        for (int p = 1; p <= content::MUSIC_TRACK_COUNT; ++p) {
            pieces.push_back(p);
        }
    }
    // Each piece would open the same file name again, so this is refused before any rendering
    // starts.
    if (!wavName.empty() && pieces.size() != 1) {
        std::fprintf(stderr, "--wav needs exactly one --piece\n");
        return 1;
    }

    std::printf("%-6s %7s %9s %9s %7s %8s %7s %22s %8s %8s %6s %6s %6s %7s\n", "piece", "minutes",
                "least cos", "no onset", "at", "quiet s", "key r", "best other (r)", "LUFS", "mono", "diff",
                "<250", "1-4k", "clipped");
    for (int number : pieces) {
        const content::PieceDef& def = content::MusicPieces()[static_cast<std::size_t>(number - 1)];
        // The scale's third entry tells the mode: 4 semitones above the tonic is a major third,
        // while 3 would give a minor key.
        const audio::Key key{def.tonic % 12, def.scale[2] == 4};
        std::optional<WavWriter> wav;
        if (!wavName.empty()) {
            wav.emplace(wavName, content::synth::STREAM_RATE, 2);
            // Checked right after opening, so a bad path fails before a long rendering rather than
            // after it.
            if (!wav->Error().empty()) {
                std::fprintf(stderr, "%s\n", wav->Error().c_str());
                return 1;
            }
        }
        audio::SoundAnalysis analysis(content::synth::STREAM_RATE);
        // The generator the track's clip would make for this seed, held here to follow its form.
        content::PieceGenerator generator(def, seed);
        std::string form;
        // Section -1 makes the first analysed block count as a change for any section from 0 up,
        // so the form begins with the section playing there.
        content::FormPosition position{.section = -1};
        std::vector<float> block(engine::AudioStream::BLOCK_FRAMES * 2);
        // Rounds up to whole blocks, so a rendering is never shorter than asked. With 48000 frames
        // a second and blocks of 1024, 0.1 minutes is 288000 frames or 281.25 blocks, hence 282.
        const auto blocksAt = [](double at) {
            return static_cast<std::size_t>(
                std::ceil(at * 60.0 * content::synth::STREAM_RATE / engine::AudioStream::BLOCK_FRAMES));
        };
        const std::size_t first = blocksAt(from);
        const std::size_t blocks = first + blocksAt(minutes);
        for (std::size_t b = 0; b < blocks; ++b) {
            generator.Generate(block);
            // The lead-in is still generated, because the generator reaches a later point by
            // producing what comes before it. The analysis and the WAV never receive it, so their
            // times count from the end of the lead-in, while the form lines below use `b` and
            // count from the start of the piece.
            if (b < first) {
                continue;
            }
            // Read after the block is generated, so a change is dated to the start of the block
            // that revealed it, exact to one block.
            const content::FormPosition now = generator.Form();
            if (passages && now.texture != position.texture) {
                form += "  passage from " +
                        std::to_string(b * engine::AudioStream::BLOCK_FRAMES / content::synth::STREAM_RATE) +
                        " s:" + Layers(def, now.texture) + "\n";
            }
            if (now.section != position.section) {
                char line[160];
                std::snprintf(
                    line, sizeof line,
                    "  section %d from %.0f s: key %+d semitones, area %d, register %+.0f, density %.1f\n",
                    now.section,
                    static_cast<double>(b * engine::AudioStream::BLOCK_FRAMES) / content::synth::STREAM_RATE,
                    now.shift, now.area, now.registerShift, now.density);
                form += line;
            }
            // Updated after both comparisons, so a block that changes texture and section at once
            // gets both lines.
            position = now;
            analysis.Add(block);
            if (wav) {
                wav->Append(block);
            }
        }
        if (wav) {
            // An empty text means success. A problem ends the program before this piece's row is
            // printed.
            const std::string problem = wav->Finish();
            if (!problem.empty()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                return 1;
            }
        }
        const audio::Figures f = analysis.Finish();
        const audio::KeyFit fit = audio::FitKey(f.chroma, key);
        char other[40];
        std::snprintf(other, sizeof other, "%s (%.3f)", KeyName(fit.bestOther).c_str(), fit.bestOtherFit);
        // The widths repeat those of the header line above, so change both together. "diff" is
        // mono minus stereo loudness: -14.0 LUFS falling to -15.5 when folded prints -1.50.
        std::printf("%-6d %7.1f %9.3f %9.1f %7.0f %8.2f %7.3f %22s %8.2f %8.2f %6.2f %6.3f %6.3f %7zu\n",
                    number, f.seconds / 60.0, f.leastAlikeCosine, f.longestWithoutOnset,
                    f.longestWithoutOnsetAt, f.longestQuiet, fit.named, other, f.loudness, f.monoLoudness,
                    f.monoLoudness - f.loudness, f.lowShare, f.presenceShare, f.clipped);
        if (windows) {
            std::printf("  key %s; onsets %zu; quietest run at %.1f s; least alike windows %zu and %zu\n",
                        KeyName(key).c_str(), f.onsets, f.longestQuietAt, f.leastAlikeA, f.leastAlikeB);
            std::printf("  bass: %s\n%s", Strongest(f.bassChroma).c_str(), form.c_str());
            for (const audio::Window& w : f.windows) {
                // Fitted to the piece's named key, not the window's own best one, so a modulation
                // shows as a drop in r.
                const audio::KeyFit local = audio::FitKey(w.chroma, key);
                std::printf(
                    "  %5.0f s  LUFS %6.2f  centroid %5.0f Hz  onsets/min %5.1f  key r %.2f  cos to first "
                    "%.3f  pitch: %s | bass: %s\n",
                    w.startSeconds, w.loudness, w.centroidHz, w.onsetsPerMinute, local.named,
                    audio::Cosine(w.chroma, f.windows.front().chroma), Strongest(w.chroma).c_str(),
                    Strongest(w.bassChroma).c_str());
            }
        }
        // Shows each piece's row as soon as it is ready, even when the output is piped and
        // therefore buffered.
        std::fflush(stdout);
    }
    return 0;
}
