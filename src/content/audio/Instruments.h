#pragma once

// The gentle instruments the music is played on. A note sounds as a NoteVoice that is rendered a block at
// a time into the piece's mix until it has died away.

#include "content/audio/Synth.h"

#include <array>
#include <cstddef>

namespace content::synth {

/// One note: how long it is held, which pitch, how strong and where.
struct Note {
    double length = 1.0;   ///< seconds the note is held (it rings on after, by the instrument's nature)
    double pitch = 60.0;   ///< MIDI note number; fractions detune
    float velocity = 1.0f; ///< 0..1
    float pan = 0.0f;      ///< -1 left .. 1 right
};

enum class Instrument {
    Pad,   ///< slow, warm, detuned wave swelling in and out
    Keys,  ///< soft electric piano (two-operator FM)
    Pluck, ///< harp-like plucked string
    Bell,  ///< glassy mallet with slightly stretched partials
    Bass,  ///< round sine bass
    Flute, ///< breathy sine lead with late vibrato
};

/// One sounding note, from its start to the end of its ring. Copyable, no heap: a piece keeps a pool.
class NoteVoice {
public:
    /// Starts `note` on `instrument` now. `brightness` (0..1) opens the tone a little: 0 is the darkest.
    NoteVoice(Instrument instrument, const Note& note, float brightness, int sampleRate);

    /// Adds the next `frames` frames into `left` and `right`. Returns false once the note has ended (it
    /// added its last, silent frames).
    bool Render(float* left, float* right, std::size_t frames);

private:
    static constexpr std::size_t PARTIALS = 7;

    void RenderPad(float* left, float* right, std::size_t frames);
    void RenderKeys(float* left, float* right, std::size_t frames);
    void RenderPartials(float* left, float* right, std::size_t frames, double attack, double release,
                        float scale);
    void RenderBass(float* left, float* right, std::size_t frames);
    void RenderFlute(float* left, float* right, std::size_t frames);
    [[nodiscard]] double Seconds(std::size_t frame) const {
        return static_cast<double>(_frame + frame) / _rate;
    }

    Instrument _instrument;
    Note _note;
    float _brightness;
    int _rate;
    std::size_t _frame = 0;
    std::size_t _lastFrame;
    double _hz;
    std::array<double, 3> _phase{};
    std::array<double, 3> _step{};
    std::array<Pan, 3> _pans;
    std::array<OnePole, 3> _tone;
    std::array<double, PARTIALS> _ratio{};
    std::array<double, PARTIALS> _amplitude{};
    std::array<double, PARTIALS> _fade{};
    std::size_t _partials = 0;
};

} // namespace content::synth
