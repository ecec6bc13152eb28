#include "content/audio/Piece.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace content {

namespace {

using synth::Instrument;
using synth::Note;

constexpr std::size_t MAX_VOICES = 160;
constexpr std::size_t MAX_EVENTS = 512;
constexpr std::size_t CHUNK = 256;
constexpr int PHRASE_BARS = 2;
constexpr int MOTIFS = 3;
// The longest a piece goes without a note the ear can follow.
constexpr double TOUCH_SECONDS = 6.0;
// How far above the held chord's highest note a note must sound to be heard over it, in semitones.
constexpr double CLEAR_OF_PAD = 3.0;

// A melodic cell of the piece: onsets and lengths in beats from the phrase's start, and the steps in scale
// degrees from one note to the next.
struct Motif {
    // Onsets and lengths run in parallel; steps has one entry fewer, since the first note takes
    // its degree from where the tune last stood.
    std::vector<double> onsets;
    std::vector<double> lengths;
    std::vector<int> steps;
};

// One note of the phrase being played: onset and length in beats from the phrase's start, degree
// in scale steps above the tonic, before the layer's octave is added.
struct PhraseNote {
    double onset;
    double length;
    int degree;
};

} // namespace

class PieceGenerator::Composer {
public:
    Composer(const PieceDef& def, std::uint64_t seed)
        : _def(def), _rng(seed * 0x2545F4914F6CDD1Dull + def.seed), _register(-5.0, 7.0, 25.0, seed + 11),
          _energy(0.35, 1.0, 30.0, seed + 23), _master(synth::STREAM_RATE, def.master) {
        _voices.reserve(MAX_VOICES);
        _events.reserve(MAX_EVENTS);
        _phrase.reserve(32);
        const auto layers = _def.layers.size();
        _figure.resize(layers, 0);
        _rhythm.resize(layers, 0);
        for (std::size_t i = 0; i < layers; ++i) {
            _brightness.emplace_back(-0.15, 0.15, 25.0, seed + 101 + i);
        }
        for (int m = 0; m < MOTIFS; ++m) {
            _motifs.push_back(MakeMotif());
        }
        for (std::size_t i = 0; i < layers; ++i) {
            if (_def.layers[i].role == Role::Melody) {
                _melodyMask = 1u << i;
            }
        }
        // The touch is played on the first sparkle layer, or else the first arpeggio, or else the first
        // comping layer.
        for (Role role : {Role::Sparkle, Role::Arpeggio, Role::Comp}) {
            for (std::size_t i = 0; i < layers && _touchLayer >= layers; ++i) {
                if (_def.layers[i].role == role) {
                    _touchLayer = i;
                }
            }
        }
        _areaTurn = _rng.Below(0, std::max(1, static_cast<int>(_def.areas.size())));
        _section = DrawSection(0, Section{});
        _next = DrawSection(1, _section);
        _sectionBarsLeft = _section.bars;
        _texture = _def.textures.empty() ? ~0u : _def.textures.front();
        _passageBarsLeft = _rng.Below(6, 10);
    }

    [[nodiscard]] FormPosition Form() const {
        return {_sectionIndex, _shift, _section.area, _section.registerShift, _section.density, _texture};
    }

    // Bar, note starts and rendering must keep this order: composing may add notes for the current
    // frame, and those have to be sounding before the chunk is mixed.
    void Render(float* out, std::size_t frames) {
        while (frames > 0) {
            // Equality is enough because a chunk is cut at the next bar's frame and can't step
            // over it. Both start at 0, so the first call composes bar 0.
            if (_now == _nextBarFrame) {
                ComposeBar();
            }
            while (!_events.empty() && _events.front().frame <= _now) {
                Start(_events.front());
                _events.erase(_events.begin());
            }
            // The chunk ends at the next note or bar, whichever is first, which gives note starts
            // single-frame accuracy whatever block size is asked for. Due events are already gone,
            // so the distance is above zero and the loop advances.
            std::size_t until = _nextBarFrame;
            if (!_events.empty()) {
                until = std::min(until, _events.front().frame);
            }
            const std::size_t chunk = std::min({frames, CHUNK, until - _now});
            RenderChunk(out, chunk);
            out += 2 * chunk;
            frames -= chunk;
            _now += chunk;
        }
    }

private:
    struct Section {
        int bars = 0;
        int shift = 0;
        int area = -1; ///< the degree whose chord the section dwells on; 0 holds a tonic pedal
        double registerShift = 0.0;
        double density = 1.0;
        float brightness = 0.0f;
        std::uint32_t textures = ~0u; ///< bit t: the piece's texture t may play
    };

    // A composed note waiting for its start, with its frame counted from the beginning of the
    // piece.
    struct Event {
        std::size_t frame;
        Instrument instrument;
        Note note;
        float brightness;
    };

    [[nodiscard]] double BeatSeconds() const { return 60.0 / _def.bpm; }

    [[nodiscard]] std::size_t FrameAt(double seconds) const {
        return static_cast<std::size_t>(std::llround(seconds * synth::STREAM_RATE));
    }

    // The MIDI note of a scale degree in the key of now; a minor key's seventh is raised under its
    // dominant at a cadence, so that the close leads home.
    [[nodiscard]] int Degree(int degree) const {
        const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
        const auto step = static_cast<std::size_t>(degree - 7 * octave);
        const int raised = _raisedSeventh && step == 6 ? 1 : 0;
        return _def.tonic + _shift + 12 * octave + _def.scale[step] + raised;
    }

    Motif MakeMotif() {
        Motif motif;
        const double beats = PHRASE_BARS * _def.beatsPerBar;
        const int wanted =
            std::max(3, static_cast<int>(std::lround(_def.layers.empty() ? 4.0 : MelodyDensity() * beats)) +
                            _rng.Below(-1, 2));
        // Onsets on the beat or its half, the first on the downbeat; the last note is held longest.
        std::vector<double> grid;
        for (double beat = 0.5; beat < beats - 1.0; beat += 0.5) {
            grid.push_back(beat);
        }
        motif.onsets.push_back(0.0);
        while (static_cast<int>(motif.onsets.size()) < wanted && !grid.empty()) {
            const auto pick = static_cast<std::size_t>(_rng.Below(0, static_cast<int>(grid.size())));
            motif.onsets.push_back(grid[pick]);
            grid.erase(grid.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        std::ranges::sort(motif.onsets);
        for (std::size_t i = 0; i < motif.onsets.size(); ++i) {
            const double next = i + 1 < motif.onsets.size() ? motif.onsets[i + 1] : beats;
            motif.lengths.push_back(std::max(0.5, (next - motif.onsets[i]) * 0.95));
            if (i > 0) {
                // Mostly steps, some small leaps, as a voice would sing; a step that would turn back a
                // second time in a row goes on instead, so that a motif never becomes a trill.
                constexpr std::array<int, 8> STEPS = {-1, 1, -1, 1, -2, 2, 0, 3};
                int step = STEPS[static_cast<std::size_t>(_rng.Below(0, 8))];
                const std::size_t made = motif.steps.size();
                if (made >= 2 && step == -motif.steps[made - 1] && step == motif.steps[made - 2]) {
                    step = motif.steps[made - 1];
                }
                motif.steps.push_back(step);
            }
        }
        return motif;
    }

    // The first melody layer decides; 0.5 stands in when the piece has none.
    [[nodiscard]] double MelodyDensity() const {
        for (const LayerDef& layer : _def.layers) {
            if (layer.role == Role::Melody) {
                return layer.density;
            }
        }
        return 0.5;
    }

    // The mask has 32 bits, so layer indices must stay below 32.
    [[nodiscard]] bool Plays(std::size_t layer) const { return (_texture >> layer & 1u) != 0; }

    // A section of the form: three to six and a half minutes (it ends with the passage that crosses its
    // length) in a key, a register, a density and a brightness of its own, playing a few of the piece's
    // textures. After a section at home the music turns to a related key more often than not, and always
    // comes home after one.
    Section DrawSection(int index, const Section& previous) {
        Section section;
        const double barSeconds = BeatSeconds() * _def.beatsPerBar;
        if (index > 0 && previous.shift == 0 && !_def.turns.empty() && _rng.Uniform(0.0, 1.0) < 0.6) {
            section.shift =
                _def.turns[static_cast<std::size_t>(_rng.Below(0, static_cast<int>(_def.turns.size())))];
        }
        // At home a section mostly dwells on one harmonic area of the key, the areas taking turns (from
        // one drawn at the start) so that each comes back within the hour: the contrast between sections
        // stays inside the key, whose tonic still opens and closes them.
        const auto areas = static_cast<int>(_def.areas.size());
        if (index > 0 && section.shift == 0 && areas > 0 && _rng.Uniform(0.0, 1.0) < 0.85) {
            section.area = _def.areas[static_cast<std::size_t>(_areaTurn++ % areas)];
            if (section.area == previous.area) {
                section.area = -1;
            }
        }
        // Away from home a section is shorter, so that the key of the piece stays the one it is heard in;
        // a section dwelling on an area is the longest, long enough for its colour to settle in.
        const double minutes = section.shift != 0  ? _rng.Uniform(3.0, 4.0)
                               : section.area >= 0 ? _rng.Uniform(5.0, 6.5)
                                                   : _rng.Uniform(3.5, 5.0);
        section.bars = std::max(8, static_cast<int>(minutes * 60.0 / barSeconds));
        if (index > 0) {
            constexpr std::array<double, 4> REGISTERS = {-4.0, 0.0, 3.0, 5.0};
            constexpr std::array<double, 3> DENSITIES = {0.6, 1.0, 1.5};
            // Register and density always change from one section to the next.
            while (section.registerShift == previous.registerShift) {
                section.registerShift = REGISTERS[static_cast<std::size_t>(_rng.Below(0, 4))];
            }
            while (section.density == previous.density) {
                section.density = DENSITIES[static_cast<std::size_t>(_rng.Below(0, 3))];
            }
            section.brightness = static_cast<float>(_rng.Uniform(-0.12, 0.12));
        }
        // Two or three of the textures, drawn without repeats.
        const auto count = static_cast<int>(_def.textures.size());
        const int wanted = std::min(count, _rng.Below(2, 4));
        section.textures = 0;
        while (count > 0 && std::popcount(section.textures) < wanted) {
            section.textures |= 1u << _rng.Below(0, count);
        }
        return section;
    }

    // A new passage takes another of the section's textures; where it can, one with the tune when the
    // last had none and one without when it had, so that the tune comes and goes.
    void NextPassage() {
        const std::uint32_t previous = _texture;
        const bool tuneBefore = (previous & _melodyMask) != 0;
        std::array<std::uint32_t, 32> choices{};
        int preferred = 0;
        int others = 0;
        for (std::size_t t = 0; t < _def.textures.size(); ++t) {
            const std::uint32_t texture = _def.textures[t];
            if ((_section.textures >> t & 1u) == 0 || texture == previous) {
                continue;
            }
            const bool tune = (texture & _melodyMask) != 0;
            if (_melodyMask != 0 && tune != tuneBefore) {
                choices[static_cast<std::size_t>(preferred++)] = texture;
            } else {
                choices[static_cast<std::size_t>(31 - others++)] = texture;
            }
        }
        if (preferred > 0) {
            _texture = choices[static_cast<std::size_t>(_rng.Below(0, preferred))];
        } else if (others > 0) {
            _texture = choices[static_cast<std::size_t>(31 - _rng.Below(0, others))];
        }
        _passageBarsLeft = _rng.Below(8, 17);
        // Now and then one motif of the piece is replaced by a new one: its material moves on slowly.
        if (_rng.Uniform(0.0, 1.0) < 0.35) {
            _motifs[static_cast<std::size_t>(_rng.Below(0, MOTIFS))] = MakeMotif();
        }
    }

    void NextChord() {
        const bool cadence = _passageBarsLeft <= 2;
        // The last passage of a section closes on the cadence chord of the next section's key, which the
        // next section then resolves: the turn to a new key (or home) is prepared and arrives.
        const bool closing = _sectionBarsLeft <= _passageBarsLeft;
        const int previous = _degree;
        const int close = _def.cadence[0];
        _arrival = false;
        if (_bar == 0) {
            _degree = 0;
            _arrival = true;
        } else if (_passageBarsLeft <= 0) {
            if (_sectionBarsLeft <= 0) {
                _section = _next;
                ++_sectionIndex;
                _next = DrawSection(_sectionIndex + 1, _section);
                _sectionBarsLeft = _section.bars;
            }
            _shift = _section.shift;
            // A new passage begins at home, or now and then on the sixth or the fourth degree, or on the
            // chord of the area its section dwells on; a new section always at home, on the tonic held for
            // two bars.
            NextPassage();
            constexpr std::array<int, 5> OPENINGS = {0, 0, 0, 5, 3};
            _degree = _sectionBarsLeft == _section.bars ? 0
                      : _section.area > 0               ? _section.area
                                          : OPENINGS[static_cast<std::size_t>(_rng.Below(0, 5))];
            _arrival = _degree == 0;
        } else if (cadence && _degree != close) {
            // The end of a passage leans home through its cadence chord, reached at once or from one of the
            // two that lead to it.
            if (closing) {
                _shift = _next.shift;
            }
            const std::array<int, 4> approaches = {close, close, _def.cadence[1], _def.cadence[2]};
            _degree = _degree == _def.cadence[1] || _degree == _def.cadence[2]
                          ? close
                          : approaches[static_cast<std::size_t>(_rng.Below(0, 4))];
        } else {
            // Never straight back to the chord before: a swing between two chords would come back as the
            // same few bars.
            const std::vector<int>& moves = _def.moves[static_cast<std::size_t>(_degree)];
            int next = _degree;
            for (int attempt = 0; attempt < 8 && !moves.empty(); ++attempt) {
                next = moves[static_cast<std::size_t>(_rng.Below(0, static_cast<int>(moves.size())))];
                if (next != _previousDegree) {
                    break;
                }
            }
            // A section dwelling on an area comes back to its chord again and again; the tonic opens the
            // section and the cadence chord still closes each passage.
            if (_section.area > 0 && _degree != _section.area && _rng.Uniform(0.0, 1.0) < 0.75) {
                next = _section.area;
            }
            _degree = next;
        }
        _previousDegree = previous;
        _chordBarsLeft = _def.barsPerChord[static_cast<std::size_t>(
            _rng.Below(0, static_cast<int>(_def.barsPerChord.size())))];
        // Home is where the music rests: the tonic chord lasts a bar longer, and at an arrival at least two.
        if (_degree == 0 || _degree == _section.area) {
            _chordBarsLeft += 1;
        }
        if (_arrival) {
            _chordBarsLeft = std::max(_chordBarsLeft, 2);
        }
        _chordBarsLeft = std::max(1, std::min(_chordBarsLeft, std::max(1, _passageBarsLeft)));
        _raisedSeventh = cadence && _degree == 4 && _def.scale[6] == 10;
        // Over a pedal the bass keeps the tonic while the harmony moves: the mode's colour against it.
        _pedal = (_degree != close || _def.pedalUnderClose) &&
                 (_section.area == 0 || (_def.pedalUnderAreas && _degree == _section.area) ||
                  _rng.Uniform(0.0, 1.0) < _def.pedal);
        _chordCount = _rng.Uniform(0.0, 1.0) < _def.seventhChance ? 4 : 3;
        for (std::size_t n = 0; n < _chordCount; ++n) {
            _chordDegrees[n] = _degree + 2 * static_cast<int>(n);
        }
        for (std::size_t i = 0; i < _def.layers.size(); ++i) {
            const LayerDef& layer = _def.layers[i];
            _figure[i] = static_cast<std::size_t>(_rng.Below(0, static_cast<int>(layer.figures.size())));
            _rhythm[i] = static_cast<std::size_t>(_rng.Below(0, static_cast<int>(layer.rhythms.size())));
        }
        _chordStartBar = _bar;
    }

    // The chord's tones voiced close round `centre` (a MIDI note), lowest first.
    [[nodiscard]] std::array<int, 4> Voiced(double centre) const {
        // The window from centre - 6 up to, but not including, centre + 6 is one octave wide, so
        // each tone has exactly one place in it. Around 50, the tones 62, 66 and 69 become 50, 54
        // and 45, sorted to 45, 50, 54. Only the first _chordCount entries are meaningful; a triad
        // leaves the fourth at 0.
        std::array<int, 4> notes{};
        for (std::size_t n = 0; n < _chordCount; ++n) {
            int pitch = Degree(_chordDegrees[n]);
            while (pitch < centre - 6.0) {
                pitch += 12;
            }
            while (pitch >= centre + 6.0) {
                pitch -= 12;
            }
            notes[n] = pitch;
        }
        std::sort(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(_chordCount));
        return notes;
    }

    // `followed`: a note of the tune, a sparkle or a touch, which sounds above the rest. The chords, the
    // figures and the bass sit in the pad's register and may not be heard over it; nor may a note of the
    // tune that the turn to a lower key, or the pad's higher register, has brought among or just above the
    // held chord's tones.
    void Schedule(double seconds, Instrument instrument, const Note& note, float brightness,
                  bool followed = false) {
        if (_events.size() < MAX_EVENTS) {
            _events.push_back({FrameAt(seconds), instrument, note, brightness});
            // A repeat, or a step of a semitone, joins the note before rather than starting a new one.
            if (followed && note.pitch >= _padTop + CLEAR_OF_PAD &&
                std::abs(note.pitch - _lastFollowed) > 1.0) {
                _lastAttack = std::max(_lastAttack, seconds);
            }
            if (followed) {
                _lastFollowed = note.pitch;
            }
        }
    }

    // A passage without the tune and without figures is never left bare for long: a single chord tone on
    // the piece's lightest layer answers the pad.
    void Touch(double barStart) {
        if (_touchLayer >= _def.layers.size() ||
            barStart + BeatSeconds() * _def.beatsPerBar - _lastAttack < TOUCH_SECONDS) {
            return;
        }
        const LayerDef& layer = _def.layers[_touchLayer];
        // An octave above the layer's own register, so that it is heard over the pad.
        const std::array<int, 4> notes =
            Voiced(_def.tonic + 12.0 * (layer.octave + 1) + _registerValue + _section.registerShift);
        const double at = std::max(barStart, std::min(barStart + 0.5 * _def.beatsPerBar * BeatSeconds(),
                                                      _lastAttack + TOUCH_SECONDS));
        Schedule(at, layer.instrument,
                 {.length = BeatSeconds(),
                  .pitch = static_cast<double>(
                      notes[static_cast<std::size_t>(_rng.Below(0, static_cast<int>(_chordCount)))]),
                  .velocity = 0.8f * layer.level,
                  .pan = layer.pan},
                 layer.brightness, true);
    }

    void ComposeBar() {
        const double barSeconds = BeatSeconds() * _def.beatsPerBar;
        const double start = static_cast<double>(_bar) * barSeconds;
        _registerValue = _register.Next(barSeconds);
        _energyValue = _energy.Next(barSeconds);
        if (_chordBarsLeft <= 0) {
            NextChord();
        }
        // The held chords are laid down first: a note is only followed when it sounds above them.
        if (_chordStartBar == _bar) {
            _padTop = 0;
        }
        for (const bool held : {true, false}) {
            for (std::size_t i = 0; i < _def.layers.size(); ++i) {
                if ((_def.layers[i].role == Role::Chords) != held) {
                    continue;
                }
                const float brightness = std::clamp(_def.layers[i].brightness + _section.brightness +
                                                        static_cast<float>(_brightness[i].Next(barSeconds)),
                                                    0.0f, 1.0f);
                // At an arrival the bass sounds the tonic even where the passage has none.
                const bool arrivalBass =
                    _arrival && _chordStartBar == _bar && _def.layers[i].role == Role::Bass;
                if (Plays(i) || arrivalBass) {
                    PlayLayer(_def.layers[i], i, start, brightness);
                }
            }
        }
        Touch(start);
        std::ranges::sort(_events, {}, &Event::frame);
        --_chordBarsLeft;
        --_passageBarsLeft;
        --_sectionBarsLeft;
        ++_bar;
        _nextBarFrame = FrameAt(static_cast<double>(_bar) * barSeconds);
    }

    void PlayLayer(const LayerDef& layer, std::size_t index, double barStart, float brightness) {
        const double beat = BeatSeconds();
        const int beats = _def.beatsPerBar;
        const double centre = _def.tonic + 12.0 * layer.octave + _registerValue + _section.registerShift;
        const auto energy = static_cast<float>(_energyValue);
        const auto jitter = [this] { return static_cast<float>(_rng.Uniform(0.85, 1.0)); };
        const bool chordStarts = _chordStartBar == _bar;
        switch (layer.role) {
        case Role::Chords:
            if (chordStarts) {
                PlayChord(layer, barStart, centre, brightness);
            }
            break;
        case Role::Comp: {
            // The player varies the pattern and opens the voicing now and then, bar by bar.
            std::array<int, 4> notes = Voiced(centre);
            if (_rng.Uniform(0.0, 1.0) < 0.3) {
                notes[0] += 12;
            }
            if (!chordStarts && _rng.Uniform(0.0, 1.0) < 0.6) {
                _rhythm[index] =
                    static_cast<std::size_t>(_rng.Below(0, static_cast<int>(layer.rhythms.size())));
            }
            for (double hit : layer.rhythms[_rhythm[index]]) {
                // A player leaves out an off-beat now and then, more often in quiet stretches.
                if (hit != 0.0 && _rng.Uniform(0.0, 1.0) < 0.3 * (1.2 - energy)) {
                    continue;
                }
                const float velocity = (hit == 0.0 ? 0.8f : 0.6f) * (0.7f + 0.3f * energy) * jitter();
                // An off-beat is now and then played half a beat early, as a player leans into the next.
                const double at = hit != 0.0 && _rng.Uniform(0.0, 1.0) < 0.2 ? hit - 0.5 : hit;
                for (std::size_t n = 0; n < _chordCount; ++n) {
                    // A gentle roll: the chord's notes arrive a few milliseconds apart.
                    Schedule(barStart + at * beat + 0.014 * static_cast<double>(n), layer.instrument,
                             {.length = 1.4 * beat,
                              .pitch = static_cast<double>(notes[n]),
                              .velocity = velocity * layer.level,
                              .pan = layer.pan},
                             brightness);
                }
            }
            break;
        }
        case Role::Arpeggio: {
            const std::array<int, 4> notes = Voiced(centre);
            const std::vector<int>& figure = layer.figures[_figure[index]];
            const auto steps = static_cast<int>(std::lround(beats / layer.step));
            const auto count = static_cast<int>(_chordCount);
            const int offset = (_bar - _chordStartBar) * steps;
            bool leftOut = false;
            for (int s = 0; s < steps; ++s) {
                // Quieter stretches leave out some of the figure's inner notes, never two in a row: where
                // no pad plays, the figure is what carries the sound.
                if (s > 0 && !leftOut && _rng.Uniform(0.0, 1.0) < 0.35 * (1.0 - energy)) {
                    leftOut = true;
                    continue;
                }
                leftOut = false;
                const int tone =
                    figure[static_cast<std::size_t>((offset + s) % static_cast<int>(figure.size()))];
                const int pitch = notes[static_cast<std::size_t>(tone % count)] + 12 * (tone / count);
                // The metre is heard in the figure: the downbeat strongest, the other beats next, the notes
                // between them lightest.
                const double at = s * layer.step;
                const float accent = s == 0 ? 0.95f : at == std::floor(at) ? 0.7f : 0.55f;
                Schedule(barStart + s * layer.step * beat, layer.instrument,
                         {.length = 2.5 * layer.step * beat,
                          .pitch = static_cast<double>(pitch),
                          .velocity = accent * (0.75f + 0.25f * energy) * jitter() * layer.level,
                          .pan = layer.pan},
                         brightness);
            }
            break;
        }
        case Role::Melody:
            PlayMelody(layer, barStart, brightness);
            break;
        case Role::Bass: {
            // In three the bass marks every downbeat, so that the waltz is heard in three.
            if (chordStarts || beats == 3 || _rng.Uniform(0.0, 1.0) < 0.3) {
                const double pitch = Degree(_pedal ? 0 : _degree) + 12.0 * layer.octave;
                const bool fifth = beats >= 4 && !_arrival && _rng.Uniform(0.0, 1.0) < 0.3 * energy;
                const double length = (fifth ? beats / 2.0 : beats - 0.1) * beat;
                const float velocity = (_arrival ? 0.9f : 0.8f) * layer.level;
                Schedule(barStart, layer.instrument,
                         {.length = length, .pitch = pitch, .velocity = velocity, .pan = layer.pan},
                         brightness);
                if (fifth) {
                    Schedule(barStart + beats / 2.0 * beat, layer.instrument,
                             {.length = length - 0.1 * beat,
                              .pitch = pitch + 7.0,
                              .velocity = 0.6f * layer.level,
                              .pan = layer.pan},
                             brightness);
                }
            }
            break;
        }
        case Role::Sparkle:
            for (int b = 0; b < beats; ++b) {
                if (_rng.Uniform(0.0, 1.0) < layer.density * _section.density * energy) {
                    const std::array<int, 4> notes = Voiced(centre);
                    const int pitch =
                        notes[static_cast<std::size_t>(_rng.Below(0, static_cast<int>(_chordCount)))];
                    const double offset = _rng.Uniform(0.0, 1.0) < 0.5 ? 0.0 : 0.5;
                    Schedule(barStart + (b + offset) * beat, layer.instrument,
                             {.length = beat,
                              .pitch = static_cast<double>(pitch),
                              .velocity = 0.5f * jitter() * layer.level,
                              .pan = layer.pan + static_cast<float>(_rng.Uniform(-0.3, 0.3))},
                             brightness, true);
                }
            }
            break;
        }
    }

    // The held chord as a player would lay it down: its tones enter one after another, now and then
    // opened up (the lowest tone an octave higher) or coloured with the ninth.
    void PlayChord(const LayerDef& layer, double barStart, double centre, float brightness) {
        std::array<int, 4> notes = Voiced(centre);
        std::size_t count = _chordCount;
        // A section dwelling on an area holds the open fifth of the area's root under all its chords (over
        // a tonic pedal, the tonic's): the held sound itself takes the section's colour.
        const bool held = _section.area == 0 && _shift == _section.shift;
        if (held) {
            int root = Degree(_section.area);
            while (root < centre - 6.0) {
                root += 12;
            }
            while (root >= centre + 6.0) {
                root -= 12;
            }
            notes = {root, root + Degree(_section.area + 4) - Degree(_section.area), root + 12, 0};
            count = 3;
        } else if (_rng.Uniform(0.0, 1.0) < 0.3) {
            notes[0] += 12;
        }
        const double length = BeatSeconds() * _def.beatsPerBar * _chordBarsLeft;
        const auto play = [&](int pitch, std::size_t n) {
            _padTop = std::max(_padTop, static_cast<double>(pitch));
            const double delay = n == 0 ? 0.0 : _rng.Uniform(0.0, 0.6) * BeatSeconds();
            const float spread = 0.3f * (static_cast<float>(n) - 1.5f);
            Schedule(barStart + delay, layer.instrument,
                     {.length = length - delay,
                      .pitch = static_cast<double>(pitch),
                      .velocity = 0.75f * static_cast<float>(_rng.Uniform(0.8, 1.0)) * layer.level,
                      .pan = layer.pan + spread},
                     brightness);
        };
        for (std::size_t n = 0; n < count; ++n) {
            play(notes[n], n);
        }
        if (!held && count == 3 && _rng.Uniform(0.0, 1.0) < 0.3) {
            play(Degree(_degree + 8) + 12 * layer.octave, 3);
        }
    }

    // A phrase is made from one of the motifs, varied, at its start; each bar plays the notes that fall in
    // it, landing on a chord tone on the downbeat. Between phrases the tune rests.
    void PlayMelody(const LayerDef& layer, double barStart, float brightness) {
        const int beats = _def.beatsPerBar;
        if (_phraseBar >= PHRASE_BARS) {
            _phrase.clear();
            _phraseBar = 0;
            // Sparse sections rest longer between phrases, dense ones hardly at all.
            const int longest = _section.density > 1.2 ? 2 : _section.density < 0.8 ? 4 : 3;
            _melodyRest = _rng.Below(0, longest) + (_energyValue < 0.55 ? 1 : 0);
        }
        if (_phrase.empty()) {
            if (_melodyRest > 0) {
                --_melodyRest;
                return;
            }
            StartPhrase();
        }
        const double from = static_cast<double>(_phraseBar * beats);
        for (const PhraseNote& note : _phrase) {
            if (note.onset < from || note.onset >= from + beats) {
                continue;
            }
            int degree = note.degree;
            if (note.onset == from) {
                degree = NearestChordDegree(degree);
            }
            Schedule(barStart + (note.onset - from) * BeatSeconds(), layer.instrument,
                     {.length = note.length * BeatSeconds(),
                      .pitch = static_cast<double>(Degree(degree) + 12 * layer.octave),
                      .velocity = static_cast<float>(_rng.Uniform(0.65, 0.85)) * layer.level,
                      .pan = layer.pan},
                     brightness, true);
        }
        ++_phraseBar;
    }

    void StartPhrase() {
        const Motif& motif = _motifs[static_cast<std::size_t>(_rng.Below(0, MOTIFS))];
        const bool inverted = _rng.Uniform(0.0, 1.0) < 0.3;
        int degree = NearestChordDegree(_melodyDegree);
        for (std::size_t i = 0; i < motif.onsets.size(); ++i) {
            if (i > 0) {
                int step = motif.steps[i - 1] * (inverted ? -1 : 1);
                if (_rng.Uniform(0.0, 1.0) < 0.2) {
                    step += _rng.Below(-1, 2);
                }
                degree += step;
                // The tune keeps to about an octave and a half, turning back at its edges.
                if (degree < 0 || degree > 11) {
                    degree -= 2 * step;
                }
            }
            if (i > 0 && _rng.Uniform(0.0, 1.0) < 0.12) {
                continue;
            }
            _phrase.push_back({motif.onsets[i], motif.lengths[i], std::clamp(degree, 0, 11)});
        }
        // Over the tonic chord a phrase comes to rest on the tonic or its third.
        if (_degree == 0 && _phrase.size() > 1) {
            int& last = _phrase.back().degree;
            constexpr std::array<int, 4> RESTS = {0, 2, 7, 9};
            last = *std::ranges::min_element(RESTS, {}, [last](int rest) { return std::abs(rest - last); });
        }
        _melodyDegree = std::clamp(degree, 2, 9);
    }

    // Folds each chord tone into one octave and tries it in four, keeping the closest; on a tie
    // the one found first stays. With chord degrees 0, 2 and 4, degree 6 goes to 7, not 4. The
    // result is held to the tune's range of 0 to 11.
    [[nodiscard]] int NearestChordDegree(int degree) const {
        int best = _chordDegrees[0];
        for (std::size_t n = 0; n < _chordCount; ++n) {
            for (int octave = -1; octave <= 2; ++octave) {
                const int candidate = _chordDegrees[n] % 7 + 7 * octave;
                if (std::abs(candidate - degree) < std::abs(best - degree)) {
                    best = candidate;
                }
            }
        }
        return std::clamp(best, 0, 11);
    }

    // With the pool full the new note is skipped rather than cutting off one still ringing.
    void Start(const Event& event) {
        if (_voices.size() < MAX_VOICES) {
            _voices.emplace_back(event.instrument, event.note, event.brightness, synth::STREAM_RATE);
        }
    }

    void RenderChunk(float* out, std::size_t frames) {
        // Voices add into these buffers, so they have to be cleared for each chunk.
        std::fill_n(_left.begin(), frames, 0.0f);
        std::fill_n(_right.begin(), frames, 0.0f);
        synth::RenderVoices(_voices, _left.data(), _right.data(), frames);
        _master.Process(_left.data(), _right.data(), out, frames);
    }

    PieceDef _def;
    synth::Rng _rng;
    synth::Wander _register;
    synth::Wander _energy;
    std::vector<synth::Wander> _brightness;
    synth::StreamMaster _master;
    std::vector<synth::NoteVoice> _voices;
    std::vector<Event> _events;
    std::array<float, CHUNK> _left{};
    std::array<float, CHUNK> _right{};
    std::size_t _now = 0;
    std::size_t _nextBarFrame = 0;
    int _bar = 0;
    double _registerValue = 0.0;
    double _energyValue = 0.7;

    int _degree = 0;
    int _previousDegree = -1;
    std::array<int, 4> _chordDegrees{};
    std::size_t _chordCount = 3;
    int _chordBarsLeft = 0;
    int _chordStartBar = 0;
    int _passageBarsLeft = 0;
    std::uint32_t _texture = 0;
    std::uint32_t _melodyMask = 0;
    std::size_t _touchLayer = ~std::size_t{0};
    double _lastAttack = 0.0;
    double _padTop = 0.0;       ///< the highest note of the held chord sounding now
    double _lastFollowed = 0.0; ///< the pitch of the last followed note
    bool _arrival = false;
    bool _raisedSeventh = false;
    bool _pedal = false;

    Section _section;
    Section _next;
    int _sectionIndex = 0;
    int _areaTurn = 0;
    int _sectionBarsLeft = 0;
    int _shift = 0;
    std::vector<std::size_t> _figure;
    std::vector<std::size_t> _rhythm;

    std::vector<Motif> _motifs;
    std::vector<PhraseNote> _phrase;
    // Starts as if a phrase had just ended, so the melody's first bar draws a rest before any tune
    // begins.
    int _phraseBar = PHRASE_BARS;
    int _melodyRest = 1;
    int _melodyDegree = 4;
};

PieceGenerator::PieceGenerator(const PieceDef& def, std::uint64_t seed)
    : _composer(std::make_unique<Composer>(def, seed)) {}

// Defined here because deleting the composer needs its complete type.
PieceGenerator::~PieceGenerator() = default;

// Two samples make a frame; an odd last sample would be left untouched.
void PieceGenerator::Generate(std::span<float> out) {
    _composer->Render(out.data(), out.size() / 2);
}

FormPosition PieceGenerator::Form() const {
    return _composer->Form();
}

} // namespace content
