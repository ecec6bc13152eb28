#pragma once

// A generative piece of music: a seeded composer that plays for as long as it is asked, drawing every bar
// anew from the piece's material (its key, its harmony's moves, its instruments and their figures), so
// that no phrase comes back exactly. It has a form: sections of three to seven minutes, each with its
// key (home or a related one, and back), harmonic area of the home key it dwells on (the sixth's chord,
// the fourth's, a tonic pedal), register, density and a few textures, joined by cadences; inside
// a section, passages of 8 to 16 bars change the texture, the tune alternating with stretches without it.
// The seven tracks are seven PieceDefs (MusicTracks.cpp).

#include "content/audio/Instruments.h"
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace content {

/// What a layer of a piece plays.
enum class Role {
    Chords,   ///< the chord held while it lasts, voiced near a slowly wandering register
    Comp,     ///< the chord struck on the beats of a rhythm drawn for each section
    Arpeggio, ///< chord tones one after another, `step` beats apart, in a figure drawn for each chord
    Melody,   ///< phrases made from the piece's motifs, with rests between them
    Bass,     ///< the chord's root, now and then its fifth
    Sparkle,  ///< a high chord tone now and then
};

struct LayerDef {
    synth::Instrument instrument = synth::Instrument::Pad;
    Role role = Role::Chords;
    float level = 1.0f;
    float brightness = 0.5f;
    int octave = 0; ///< octaves above the piece's tonic
    float pan = 0.0f;
    double step = 1.0;                                  ///< arpeggio: beats between notes
    std::vector<std::vector<int>> figures = {{0}};      ///< arpeggio: chord-tone indices over two octaves
    std::vector<std::vector<double>> rhythms = {{0.0}}; ///< comp: beats of the bar that strike
    double density = 0.5; ///< melody: notes per beat inside a phrase; sparkle: chance per beat
};

/// Where a piece's form stands: the section playing (counted from 0), its key in semitones above the
/// piece's tonic, the harmonic area it dwells on, its register and density, and the layers playing now.
struct FormPosition {
    int section = 0;
    int shift = 0;
    int area = -1; ///< the degree of the harmonic area the section dwells on, -1 none
    double registerShift = 0.0;
    double density = 1.0;
    std::uint32_t texture = 0;
};

struct PieceDef {
    int tonic = 60;                                    ///< MIDI note of the key's first degree
    std::array<int, 7> scale = {0, 2, 4, 5, 7, 9, 11}; ///< semitones of the mode's degrees
    double bpm = 60.0;
    int beatsPerBar = 4;
    std::array<std::vector<int>, 7> moves;  ///< scale degrees each degree may move to
    std::vector<int> barsPerChord = {1, 2}; ///< how long a chord lasts, drawn each time
    double seventhChance = 0.0;             ///< chance that a chord adds its seventh
    std::vector<LayerDef> layers;
    std::vector<std::uint32_t> textures; ///< masks of the layers a passage plays
    synth::StreamMasterSettings master;
    std::vector<int> turns = {-5, 5};       ///< related keys a section may turn to, in semitones from home
    std::array<int, 3> cadence = {4, 3, 1}; ///< the chord a passage ends on, then the two that lead to it
    double pedal = 0.0; ///< chance that a chord (other than the cadence's) sounds over the tonic in the bass
    /// Harmonic areas of the home key a section may dwell on, as the degree of their chord; 0 is a
    /// section over a tonic pedal. Sections at home take turns between them and the plain home harmony.
    std::vector<int> areas;
    bool pedalUnderClose = false; ///< the cadence chord, too, may sound over the tonic (a lydian close)
    bool pedalUnderAreas = false; ///< an area's chord always sounds over the tonic (a modal colour)
    std::uint64_t seed = 1;
};

/// Renders `def` endlessly, a block at a time, at synth::STREAM_RATE in stereo. `seed` picks the rendering:
/// the same seed gives the same music sample for sample.
class PieceGenerator : public engine::AudioGenerator {
public:
    PieceGenerator(const PieceDef& def, std::uint64_t seed);
    ~PieceGenerator() override;
    void Generate(std::span<float> out) override;
    [[nodiscard]] FormPosition Form() const;

private:
    class Composer;
    std::unique_ptr<Composer> _composer;
};

/// The seven tracks' pieces, track 1 first.
[[nodiscard]] const std::vector<PieceDef>& MusicPieces();

} // namespace content
