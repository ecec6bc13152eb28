#pragma once

// The gentle instruments the music is played on. Each adds one note into a stereo buffer; a note may ring
// past the end of the buffer's loop (FoldTail brings the tail round to the start).

#include "content/audio/Synth.h"

namespace content::synth {

/// One note: when, how long it is held, which pitch, how strong and where.
struct Note {
    double start = 0.0;    ///< seconds from the buffer's start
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

/// Adds `note` played on `instrument`. `brightness` (0..1) opens the tone a little: 0 is the darkest.
void AddNote(StereoBuffer& buffer, Instrument instrument, const Note& note, float brightness = 0.5f);

/// Seconds an instrument rings after its note is released; the buffer needs this much room past the loop.
[[nodiscard]] double RingSeconds(Instrument instrument);

} // namespace content::synth
