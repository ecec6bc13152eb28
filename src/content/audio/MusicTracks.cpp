#include "content/audio/Instruments.h"
#include "content/audio/SoundMakers.h"
#include "content/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace content {

namespace {

using synth::Instrument;
using synth::Note;

// How a layer of a track plays the harmony.
enum class Role {
    Chords,   ///< the chord held through each bar
    Comp,     ///< the chord struck on the beats in `hits`
    Arpeggio, ///< chord tones one after another, `step` beats apart, following `pattern`
    Melody,   ///< a slow tune drawn from the scale, chord tones on strong beats
    Bass,     ///< the chord's root, held for the bar
};

struct Layer {
    Instrument instrument;
    Role role;
    float level = 1.0f;
    float brightness = 0.5f;
    int octave = 0; ///< octaves above the track's tonic
    float pan = 0.0f;
    double step = 1.0;                ///< beats between arpeggio notes
    std::vector<int> pattern = {0};   ///< arpeggio: indices into the chord tones over two octaves
    std::vector<double> hits = {0.0}; ///< comp: beats of the bar that strike the chord
    double density = 0.5;             ///< melody: chance of a note on each beat
};

struct Track {
    int tonic;                ///< MIDI note of the key's first degree
    std::array<int, 7> scale; ///< semitones of the mode's degrees above the tonic
    double bpm;
    int beatsPerBar;
    std::vector<int> progression; ///< one scale degree (0-based) per bar; the loop is this many bars
    bool sevenths;
    std::vector<Layer> layers;
    float reverbMix;
    float reverbSize;
    unsigned seed;
};

constexpr std::array<int, 7> MAJOR = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> MINOR = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> DORIAN = {0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> LYDIAN = {0, 2, 4, 6, 7, 9, 11};

// Seven moods, in keys spread round the circle of fifths: bright keys and flute in D major, a dark sea of
// pads and glass in A minor, a flowing lydian harp in G flat, a dorian night piano in F sharp, a slow flute
// over wide pads in B flat, a lilting waltz of plucks and bells in B major, and the slowest, warmest
// pads and keys in C minor.
std::vector<Track> Tracks() {
    return {
        {.tonic = 62,
         .scale = MAJOR,
         .bpm = 72,
         .beatsPerBar = 4,
         .progression = {0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 5, 4},
         .sevenths = false,
         .layers = {{.instrument = Instrument::Keys,
                     .role = Role::Comp,
                     .level = 0.8f,
                     .brightness = 0.5f,
                     .octave = -1,
                     .hits = {0.0, 1.5, 2.5}},
                    {.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.45f, .brightness = 0.3f},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 0.8f,
                     .octave = 1,
                     .pan = 0.2f,
                     .density = 0.45},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.8f, .octave = -2}},
         .reverbMix = 0.3f,
         .reverbSize = 0.7f,
         .seed = 11},
        {.tonic = 57,
         .scale = MINOR,
         .bpm = 60,
         .beatsPerBar = 4,
         .progression = {0, 5, 2, 6, 0, 5, 3, 4},
         .sevenths = true,
         .layers = {{.instrument = Instrument::Pad, .role = Role::Chords, .level = 1.0f, .brightness = 0.2f},
                    {.instrument = Instrument::Bell,
                     .role = Role::Arpeggio,
                     .level = 0.55f,
                     .brightness = 0.4f,
                     .octave = 1,
                     .pan = -0.3f,
                     .step = 1.0,
                     .pattern = {0, 2, 1, 3}},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.6f, .octave = -2}},
         .reverbMix = 0.45f,
         .reverbSize = 0.9f,
         .seed = 23},
        {.tonic = 66,
         .scale = LYDIAN,
         .bpm = 84,
         .beatsPerBar = 4,
         .progression = {0, 1, 0, 1, 2, 1, 6, 4, 0, 1, 5, 4},
         .sevenths = false,
         .layers = {{.instrument = Instrument::Pluck,
                     .role = Role::Arpeggio,
                     .level = 0.9f,
                     .brightness = 0.6f,
                     .octave = -1,
                     .pan = 0.25f,
                     .step = 0.5,
                     .pattern = {0, 1, 2, 4, 3, 2, 1, 2}},
                    {.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.4f, .brightness = 0.45f},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -2}},
         .reverbMix = 0.3f,
         .reverbSize = 0.6f,
         .seed = 37},
        {.tonic = 54,
         .scale = DORIAN,
         .bpm = 66,
         .beatsPerBar = 4,
         .progression = {0, 3, 0, 3, 6, 3, 4, 0},
         .sevenths = true,
         .layers = {{.instrument = Instrument::Keys,
                     .role = Role::Comp,
                     .level = 0.9f,
                     .brightness = 0.3f,
                     .octave = 0,
                     .hits = {0.0, 2.0}},
                    {.instrument = Instrument::Bell,
                     .role = Role::Melody,
                     .level = 0.6f,
                     .brightness = 0.2f,
                     .octave = 1,
                     .pan = -0.2f,
                     .density = 0.3},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.85f, .octave = -1}},
         .reverbMix = 0.35f,
         .reverbSize = 0.75f,
         .seed = 41},
        {.tonic = 58,
         .scale = MAJOR,
         .bpm = 54,
         .beatsPerBar = 4,
         .progression = {0, 0, 3, 3, 5, 5, 4, 4},
         .sevenths = false,
         .layers = {{.instrument = Instrument::Pad,
                     .role = Role::Chords,
                     .level = 0.8f,
                     .brightness = 0.35f,
                     .octave = 0},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 0.9f,
                     .octave = 1,
                     .pan = -0.1f,
                     .density = 0.35},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.5f, .octave = -2}},
         .reverbMix = 0.5f,
         .reverbSize = 1.0f,
         .seed = 53},
        {.tonic = 59,
         .scale = MAJOR,
         .bpm = 92,
         .beatsPerBar = 3,
         .progression = {0, 2, 3, 0, 5, 3, 4, 4, 0, 2, 3, 0, 5, 1, 4, 0},
         .sevenths = false,
         .layers = {{.instrument = Instrument::Pluck,
                     .role = Role::Arpeggio,
                     .level = 0.8f,
                     .brightness = 0.4f,
                     .octave = 0,
                     .pan = -0.3f,
                     .step = 0.5,
                     .pattern = {0, 2, 4, 2, 1, 2}},
                    {.instrument = Instrument::Bell,
                     .role = Role::Comp,
                     .level = 0.35f,
                     .brightness = 0.3f,
                     .octave = 1,
                     .pan = 0.35f,
                     .hits = {1.0, 2.0}},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -1}},
         .reverbMix = 0.25f,
         .reverbSize = 0.55f,
         .seed = 67},
        {.tonic = 48,
         .scale = MINOR,
         .bpm = 50,
         .beatsPerBar = 4,
         .progression = {0, 5, 3, 4, 0, 5, 6, 4},
         .sevenths = true,
         .layers = {{.instrument = Instrument::Pad,
                     .role = Role::Chords,
                     .level = 0.9f,
                     .brightness = 0.25f,
                     .octave = 1},
                    {.instrument = Instrument::Keys,
                     .role = Role::Arpeggio,
                     .level = 0.6f,
                     .brightness = 0.2f,
                     .octave = 1,
                     .pan = 0.2f,
                     .step = 1.0,
                     .pattern = {0, 1, 2, 3}},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = 0}},
         .reverbMix = 0.45f,
         .reverbSize = 0.85f,
         .seed = 79},
    };
}

int Degree(const Track& track, int degree) {
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    return track.tonic + 12 * octave + track.scale[static_cast<std::size_t>(degree - 7 * octave)];
}

// The chord of one bar as MIDI notes, lowest first.
std::vector<int> Chord(const Track& track, int degree) {
    std::vector<int> notes = {Degree(track, degree), Degree(track, degree + 2), Degree(track, degree + 4)};
    if (track.sevenths) {
        notes.push_back(Degree(track, degree + 6));
    }
    return notes;
}

// Chord tone `index` counted upwards over two octaves.
int ChordTone(const std::vector<int>& chord, int index) {
    const auto size = static_cast<int>(chord.size());
    return chord[static_cast<std::size_t>(index % size)] + 12 * (index / size);
}

void PlayLayer(synth::StereoBuffer& buffer, const Track& track, const Layer& layer, synth::Rng& rng) {
    const double beat = 60.0 / track.bpm;
    const double bar = beat * track.beatsPerBar;
    const int shift = 12 * layer.octave;
    const auto play = [&](double start, double length, int pitch, float velocity, float pan) {
        synth::AddNote(buffer, layer.instrument,
                       {.start = start,
                        .length = length,
                        .pitch = static_cast<double>(pitch + shift),
                        .velocity = velocity * layer.level,
                        .pan = pan},
                       layer.brightness);
    };
    // The melody walks over scale degrees; it starts and settles around the key's fifth.
    int melodyDegree = 4;
    for (std::size_t b = 0; b < track.progression.size(); ++b) {
        const double barStart = static_cast<double>(b) * bar;
        const int degree = track.progression[b];
        const std::vector<int> chord = Chord(track, degree);
        switch (layer.role) {
        case Role::Chords:
            for (std::size_t n = 0; n < chord.size(); ++n) {
                play(barStart, bar, chord[n], 0.8f, layer.pan + 0.3f * (static_cast<float>(n) - 1.0f));
            }
            break;
        case Role::Comp:
            for (double hit : layer.hits) {
                const auto velocity =
                    static_cast<float>(hit == 0.0 ? 0.8 : 0.6) * static_cast<float>(rng.Uniform(0.85, 1.0));
                for (std::size_t n = 0; n < chord.size(); ++n) {
                    // A gentle roll: the chord's notes arrive a few milliseconds apart.
                    play(barStart + hit * beat + 0.012 * static_cast<double>(n), 1.4 * beat, chord[n],
                         velocity, layer.pan);
                }
            }
            break;
        case Role::Arpeggio: {
            const auto steps = static_cast<std::size_t>(std::lround(track.beatsPerBar / layer.step));
            for (std::size_t s = 0; s < steps; ++s) {
                const int tone = ChordTone(chord, layer.pattern[(b * steps + s) % layer.pattern.size()]);
                const float accent = s == 0 ? 0.85f : 0.65f;
                play(barStart + static_cast<double>(s) * layer.step * beat, 2.5 * layer.step * beat, tone,
                     accent * static_cast<float>(rng.Uniform(0.85, 1.0)), layer.pan);
            }
            break;
        }
        case Role::Melody:
            for (int beatIndex = 0; beatIndex < track.beatsPerBar; ++beatIndex) {
                const bool strong = beatIndex == 0;
                if (!strong && rng.Uniform(0.0, 1.0) > layer.density) {
                    continue;
                }
                if (strong) {
                    // Land on the chord tone nearest to where the tune is.
                    int best = degree;
                    for (int offset : {0, 2, 4, 7, 9, 11}) {
                        if (std::abs(degree + offset - melodyDegree) < std::abs(best - melodyDegree)) {
                            best = degree + offset;
                        }
                    }
                    melodyDegree = best;
                } else {
                    melodyDegree += rng.Below(-2, 3);
                }
                melodyDegree = std::clamp(melodyDegree, 0, 9);
                const bool lastOfLoop = b + 1 == track.progression.size();
                const double length = (lastOfLoop ? 1.0 : 1.8) * beat;
                play(barStart + beatIndex * beat, length, Degree(track, melodyDegree),
                     static_cast<float>(rng.Uniform(0.7, 0.9)), layer.pan);
            }
            break;
        case Role::Bass:
            play(barStart, bar - 0.1 * beat, Degree(track, degree), 0.8f, layer.pan);
            break;
        }
    }
}

} // namespace

std::shared_ptr<const engine::AudioClip> MakeMusicTrack(int index) {
    const std::vector<Track> tracks = Tracks();
    const Track& track =
        tracks[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(tracks.size()) - 1))];
    const double loopSeconds =
        60.0 / track.bpm * track.beatsPerBar * static_cast<double>(track.progression.size());
    const auto loopFrames = static_cast<std::size_t>(std::lround(loopSeconds * synth::LOOP_RATE));
    // Room past the loop for the longest ring of any note; FoldTail carries it round to the start.
    constexpr double TAIL_SECONDS = 6.0;
    synth::StereoBuffer buffer(synth::LOOP_RATE,
                               loopFrames + static_cast<std::size_t>(TAIL_SECONDS * synth::LOOP_RATE));
    synth::Rng rng(track.seed);
    for (const Layer& layer : track.layers) {
        PlayLayer(buffer, track, layer, rng);
    }
    synth::FoldTail(buffer, loopFrames);
    return synth::Master(std::move(buffer), {.reverbMix = track.reverbMix,
                                             .reverbSize = track.reverbSize,
                                             .lowPassHz = 6000.0,
                                             .targetRmsDb = -22.0f});
}

} // namespace content
