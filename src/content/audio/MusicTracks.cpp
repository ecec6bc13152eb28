#include "content/audio/Piece.h"
#include "content/audio/SoundMakers.h"

#include <algorithm>

namespace content {

namespace {

using synth::Instrument;

constexpr std::array<int, 7> MAJOR = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> MINOR = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> DORIAN = {0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> LYDIAN = {0, 2, 4, 6, 7, 9, 11};

// Where each chord may go next (scale degrees from 0; a degree listed twice is twice as likely). Every
// section ends on the fifth degree and the next begins at home or on the sixth.
const std::array<std::vector<int>, 7> MAJOR_MOVES = {
    {{3, 4, 5, 1, 5, 3}, {4, 4, 3, 6}, {5, 3, 1}, {0, 4, 1, 4, 5}, {0, 5, 0, 3}, {3, 1, 4, 2}, {0, 2}}};
// A calmer major: the harmony keeps near the tonic, its fourth and its fifth, the sixth only now and then,
// so that the key's centre is never in doubt.
const std::array<std::vector<int>, 7> HOME_MAJOR_MOVES = {
    {{3, 4, 1, 3, 5, 4}, {4, 4, 3}, {5, 3}, {0, 4, 1, 0, 4}, {0, 0, 3, 5}, {3, 1, 4}, {0, 4}}};
const std::array<std::vector<int>, 7> MINOR_MOVES = {
    {{5, 3, 6, 2, 4, 5}, {4, 6}, {5, 3, 6}, {0, 4, 6, 5}, {0, 5}, {2, 3, 6, 0}, {0, 2, 5}}};
// Lydian keeps near home: the bright second and the sixth round the tonic, which most chords return to.
const std::array<std::vector<int>, 7> LYDIAN_MOVES = {
    {{1, 1, 5, 5, 6}, {0, 0, 0, 5}, {5, 1}, {1, 0}, {0, 1}, {1, 0, 0, 6}, {0, 1}}};
const std::array<std::vector<int>, 7> DORIAN_MOVES = {
    {{3, 3, 4, 2, 1}, {4, 0}, {3, 1}, {0, 4, 1, 0}, {3, 0}, {3, 1}, {0, 3, 2}}};

// Layer masks: bit n plays layer n.
constexpr std::uint32_t L0 = 1;
constexpr std::uint32_t L1 = 2;
constexpr std::uint32_t L2 = 4;
constexpr std::uint32_t L3 = 8;
constexpr std::uint32_t L4 = 16;

std::vector<PieceDef> MakePieces() {
    std::vector<PieceDef> pieces;
    // 1, morning shallows: D major at a relaxed walk; soft electric piano, a warm pad, a flute singing
    // short phrases above, a round bass and now and then a glint of bell.
    pieces.push_back(
        {.tonic = 62,
         .scale = MAJOR,
         .bpm = 72,
         .beatsPerBar = 4,
         .moves = MAJOR_MOVES,
         .barsPerChord = {1, 2, 2},
         .seventhChance = 0.2,
         .layers = {{.instrument = Instrument::Keys,
                     .role = Role::Comp,
                     .level = 0.75f,
                     .octave = 0,
                     .rhythms = {{0.0, 1.5, 2.5}, {0.0, 2.0}, {0.0, 2.5}, {0.0, 1.0, 2.0}}},
                    {.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.45f, .brightness = 0.3f},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 0.8f,
                     .octave = 1,
                     .pan = 0.2f,
                     .density = 0.45},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -1},
                    {.instrument = Instrument::Bell,
                     .role = Role::Sparkle,
                     .level = 0.5f,
                     .brightness = 0.3f,
                     .octave = 1,
                     .pan = 0.4f,
                     .density = 0.18}},
         .textures = {L1 | L3 | L4, L0 | L1 | L3 | L4, L0 | L1 | L2 | L3 | L4, L0 | L1 | L2 | L3,
                      L1 | L2 | L3 | L4},
         .master = {.reverbMix = 0.3f,
                    .reverbSize = 0.7f,
                    .trimDb = -4.0f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .turns = {5},
         .pedal = 0.25,
         .areas = {3, 0},
         .seed = 11});
    // 2, deep water: A minor, slow; dark pads with sevenths, a glassy bell turning over them, a low
    // alto flute that speaks rarely, and a bass far below.
    pieces.push_back(
        {.tonic = 57,
         .scale = MINOR,
         .bpm = 56,
         .beatsPerBar = 4,
         .moves = MINOR_MOVES,
         .barsPerChord = {2, 2, 3},
         .seventhChance = 0.6,
         .layers = {{.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.6f, .brightness = 0.25f},
                    {.instrument = Instrument::Bell,
                     .role = Role::Arpeggio,
                     .level = 0.6f,
                     .brightness = 0.4f,
                     .octave = 1,
                     .pan = -0.3f,
                     .figures = {{0, 2, 1, 3}, {0, 1, 2, 3}, {3, 2, 1, 0}, {0, 2, 4, 2}}},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -1},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 1.0f,
                     .brightness = 0.5f,
                     .octave = 1,
                     .pan = 0.1f,
                     .density = 0.35}},
         .textures = {L0 | L2 | L3, L0 | L1 | L2, L0 | L1 | L2 | L3, L0 | L1 | L3},
         .master = {.reverbMix = 0.4f,
                    .reverbSize = 0.9f,
                    .trimDb = -9.0f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .pedal = 0.3,
         .areas = {3, 5, 0},
         .seed = 23});
    // 3, sunlit reef: G flat lydian, flowing; a harp rippling in eighths with the lydian fourth shining
    // through, an airy pad, bell glints and a flute that joins in some passages. The bass mostly holds
    // the tonic, even under the bright second degree that passages close on, so the fourth is heard
    // against home.
    pieces.push_back(
        {.tonic = 66,
         .scale = LYDIAN,
         .bpm = 84,
         .beatsPerBar = 4,
         .moves = LYDIAN_MOVES,
         .barsPerChord = {1, 1, 2},
         .seventhChance = 0.15,
         .layers = {{.instrument = Instrument::Pluck,
                     .role = Role::Arpeggio,
                     .level = 0.9f,
                     .brightness = 0.6f,
                     .octave = -1,
                     .pan = 0.25f,
                     .step = 0.5,
                     .figures = {{0, 1, 2, 4, 3, 2, 1, 2},
                                 {0, 2, 4, 5, 4, 2, 1, 2},
                                 {0, 1, 2, 3, 4, 3, 2, 1},
                                 {0, 2, 1, 3, 2, 4, 3, 5}}},
                    {.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.4f, .brightness = 0.45f},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -2},
                    {.instrument = Instrument::Bell,
                     .role = Role::Sparkle,
                     .level = 0.5f,
                     .brightness = 0.5f,
                     .octave = 1,
                     .pan = -0.3f,
                     .density = 0.2},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 0.6f,
                     .octave = 1,
                     .pan = -0.1f,
                     .density = 0.5}},
         .textures = {L0 | L1 | L2, L0 | L2 | L3, L1 | L2 | L4, L0 | L1 | L2 | L3 | L4, L0 | L1 | L2 | L4},
         .master = {.reverbMix = 0.3f,
                    .reverbSize = 0.6f,
                    .trimDb = -4.5f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .turns = {5},
         .cadence = {1, 5, 6},
         .pedal = 0.9,
         .areas = {0, 5},
         .pedalUnderClose = true,
         .seed = 37});
    // 4, night piano: F sharp dorian with rich sevenths; a piano comping round middle C (where a small
    // speaker still carries it) and, above it, a right hand that muses in phrases; a dim pad under every
    // passage and a soft bass that now and then holds the tonic under the bright sixth's chords.
    pieces.push_back(
        {.tonic = 54,
         .scale = DORIAN,
         .bpm = 66,
         .beatsPerBar = 4,
         .moves = DORIAN_MOVES,
         .barsPerChord = {1, 2, 2},
         .seventhChance = 0.8,
         .layers = {{.instrument = Instrument::Keys,
                     .role = Role::Comp,
                     .level = 0.7f,
                     .brightness = 0.35f,
                     .octave = 1,
                     .rhythms = {{0.0, 2.0}, {0.0, 1.5, 3.0}, {0.0}, {0.0, 2.5}}},
                    {.instrument = Instrument::Keys,
                     .role = Role::Melody,
                     .level = 0.8f,
                     .brightness = 0.3f,
                     .octave = 1,
                     .pan = -0.1f,
                     .density = 0.4},
                    {.instrument = Instrument::Pad,
                     .role = Role::Chords,
                     .level = 0.35f,
                     .brightness = 0.25f,
                     .octave = 1},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -1}},
         .textures = {L0 | L2 | L3, L0 | L1 | L2 | L3, L1 | L2 | L3, L0 | L1 | L2},
         .master = {.reverbMix = 0.35f,
                    .reverbSize = 0.75f,
                    .trimDb = -2.0f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .turns = {5},
         .pedal = 0.7,
         .areas = {0, 3},
         .pedalUnderAreas = true,
         .seed = 41});
    // 5, slow current: B flat major, very calm; wide pads that change every few bars, a slow flute with
    // long notes, a harp touching the chord now and then, and a quiet bass.
    pieces.push_back(
        {.tonic = 58,
         .scale = MAJOR,
         .bpm = 58,
         .beatsPerBar = 4,
         .moves = HOME_MAJOR_MOVES,
         .barsPerChord = {2, 2, 3},
         .seventhChance = 0.3,
         .layers = {{.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.6f, .brightness = 0.35f},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 1.0f,
                     .brightness = 0.5f,
                     .octave = 1,
                     .pan = -0.1f,
                     .density = 0.35},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.6f, .octave = -1},
                    {.instrument = Instrument::Pluck,
                     .role = Role::Arpeggio,
                     .level = 0.6f,
                     .brightness = 0.4f,
                     .octave = 1,
                     .pan = 0.3f,
                     .step = 2.0,
                     .figures = {{0, 2, 4, 2}, {0, 1, 2, 1}}}},
         .textures = {L0 | L1 | L2, L0 | L2 | L3, L0 | L1 | L2 | L3, L0 | L1 | L3},
         .master = {.reverbMix = 0.45f,
                    .reverbSize = 1.0f,
                    .trimDb = -9.0f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .turns = {5, -5},
         .pedal = 0.25,
         .areas = {3, 0},
         .seed = 53});
    // 6, bubble waltz: B major in three; a lilting harp figure, bells on the second and third beats, a
    // bass on the first, a flute now and then and a pad in some sections.
    pieces.push_back(
        {.tonic = 59,
         .scale = MAJOR,
         .bpm = 88,
         .beatsPerBar = 3,
         .moves = MAJOR_MOVES,
         .barsPerChord = {1, 2},
         .seventhChance = 0.1,
         .layers = {{.instrument = Instrument::Pluck,
                     .role = Role::Arpeggio,
                     .level = 0.8f,
                     .brightness = 0.4f,
                     .pan = -0.3f,
                     .step = 0.5,
                     .figures = {{0, 2, 4, 2, 1, 2}, {0, 1, 2, 4, 2, 1}, {0, 2, 1, 3, 2, 4}}},
                    {.instrument = Instrument::Bell,
                     .role = Role::Comp,
                     .level = 0.35f,
                     .brightness = 0.3f,
                     .octave = 1,
                     .pan = 0.35f,
                     .rhythms = {{1.0, 2.0}, {1.0}, {2.0}}},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f, .octave = -1},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 0.6f,
                     .octave = 1,
                     .pan = 0.1f,
                     .density = 0.4},
                    {.instrument = Instrument::Pad, .role = Role::Chords, .level = 0.3f, .brightness = 0.3f}},
         .textures = {L0 | L2, L0 | L1 | L2, L0 | L1 | L2 | L3, L1 | L2 | L3 | L4, L0 | L2 | L3 | L4},
         .master = {.reverbMix = 0.25f,
                    .reverbSize = 0.55f,
                    .trimDb = -1.0f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .areas = {5, 3, 0},
         .seed = 67});
    // 7, twilight: C minor, the slowest; warm pads, a dark piano turning the chord over, a deep bass, a
    // far bell and a flute singing a lullaby above them in some passages.
    pieces.push_back(
        {.tonic = 48,
         .scale = MINOR,
         .bpm = 48,
         .beatsPerBar = 4,
         .moves = MINOR_MOVES,
         .barsPerChord = {1, 2},
         .seventhChance = 0.5,
         .layers = {{.instrument = Instrument::Pad,
                     .role = Role::Chords,
                     .level = 0.6f,
                     .brightness = 0.25f,
                     .octave = 1},
                    {.instrument = Instrument::Keys,
                     .role = Role::Arpeggio,
                     .level = 0.75f,
                     .brightness = 0.3f,
                     .octave = 1,
                     .pan = 0.2f,
                     .figures = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 1, 2, 1}}},
                    {.instrument = Instrument::Bass, .role = Role::Bass, .level = 0.7f},
                    {.instrument = Instrument::Bell,
                     .role = Role::Sparkle,
                     .level = 0.4f,
                     .brightness = 0.2f,
                     .octave = 2,
                     .pan = -0.4f,
                     .density = 0.15},
                    {.instrument = Instrument::Flute,
                     .role = Role::Melody,
                     .level = 1.0f,
                     .brightness = 0.45f,
                     .octave = 2,
                     .pan = 0.1f,
                     .density = 0.3}},
         .textures = {L0 | L2 | L4, L0 | L1 | L2, L0 | L1 | L2 | L4, L0 | L2 | L3, L0 | L1 | L3 | L4},
         .master = {.reverbMix = 0.4f,
                    .reverbSize = 0.85f,
                    .trimDb = -9.0f,
                    .reverbWidth = 0.5f,
                    .lowShelfDb = -5.0f,
                    .presenceDb = 8.0f},
         .pedal = 0.3,
         .areas = {3, 5, 0},
         .seed = 79});
    return pieces;
}

} // namespace

const std::vector<PieceDef>& MusicPieces() {
    static const std::vector<PieceDef> pieces = MakePieces();
    return pieces;
}

std::shared_ptr<const engine::AudioClip> MakeMusicTrack(int index, std::uint64_t seed) {
    const std::vector<PieceDef>& pieces = MusicPieces();
    const PieceDef& def =
        pieces[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(pieces.size()) - 1))];
    return engine::AudioClip::Streamed(synth::STREAM_RATE, 2,
                                       [def, seed] { return std::make_unique<PieceGenerator>(def, seed); });
}

} // namespace content
