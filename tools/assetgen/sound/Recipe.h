#pragma once

// A sound recipe: the parsed form of an assets/sounds/*.sound file (format in README.md beside
// this file). Times are in seconds unless a name says beats; gains in decibels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assetgen::sound {

enum class Wave { Sine, Triangle, Square, Saw };
enum class FilterType { Lowpass, Highpass, Bandpass };
enum class NoiseColor { White, Pink, Brown };
enum class LayerKind { Tone, Noise, Drops };

struct Filter {
    FilterType type = FilterType::Lowpass;
    double hz = 1000;
    double q = 0.7071;
    double toHz = 0; // > 0: the cutoff glides to this over `sweep` seconds
    double sweep = 0;
    double follow = 0; // octaves the cutoff rises as the layer's tremolo swells
};

// One continuous strand of an effect: an oscillator, a band of noise or a patter of drops.
struct Layer {
    LayerKind kind = LayerKind::Tone;
    int line = 0;
    double gainDb = 0;
    double at = 0;          // start
    double duration = -1;   // < 0: to the end of the sound
    double attack = 0.002;  // raised-cosine rise
    double decay = 0;       // > 0: time to fall by 60 dB after the attack; 0: holds
    double release = 0.005; // raised-cosine fall at the end of the layer
    double tremoloRate = 0;
    double tremoloDepth = 0;
    std::vector<Filter> filters;

    // tone
    Wave wave = Wave::Sine;
    double pitch = 440;
    double pitchTo = 0; // > 0: glides to this over `glide` seconds
    double glide = 0;
    double vibratoRate = 0;
    double vibratoCents = 0;
    struct Partial {
        double ratio;
        double amplitude;
    };
    std::vector<Partial> partials; // extra sine partials above the wave

    // noise
    NoiseColor color = NoiseColor::White;

    // drops
    double rate = 20;  // drops per second
    double low = 1000; // resonance range of a drop
    double high = 3000;
    double ring = 0.02; // time a drop takes to fall by 60 dB
};

enum class Instrument { MusicBox, Glock, Marimba, Pluck, Bass, Pad, Flute, Shaker, Kick, Block };

struct Note {
    double beat = 0;        // start, in beats from the start of the part
    double beats = 1;       // length, in beats
    std::vector<double> hz; // empty for an unpitched hit
    double velocity = 1;
};

// A line of music played by one instrument.
struct Part {
    std::string name;
    int line = 0;
    Instrument instrument = Instrument::MusicBox;
    double step = 1; // beats per token
    double gainDb = 0;
    double at = 0;    // start, in beats
    int octave = 4;   // where chord symbols are voiced
    double strum = 0; // seconds between the notes of a chord
    int repeat = 1;
    std::vector<Note> notes;
    double beats = 0; // length of one pass
};

struct Recipe {
    double length = 0; // one-shot length in seconds
    double loop = 0;   // loop length in seconds (set from `loop N bars` too)
    double tempo = 120;
    int bar = 4;
    double level = -22; // loudness target of the loudest moment (LUFS-like)
    double peak = 0;    // < 0: the sound is set by its highest sample instead, in dBFS
    double reverbMix = 0;
    double reverbTime = 0;
    double fadeIn = 0.001;
    double fadeOut = 0.01;
    std::uint32_t seed = 1;
    std::vector<Layer> layers;
    std::vector<Part> parts;

    bool looping() const { return loop > 0; }
    double seconds() const { return looping() ? loop : length; }
    double beatSeconds() const { return 60.0 / tempo; }
};

// Parses a recipe. On failure returns nothing and sets `error` to "line N: what".
std::optional<Recipe> parseRecipe(const std::string& text, std::string& error);

// MIDI-style note name ("C4", "F#5", "Bb3") to frequency, equal temperament, A4 = 440 Hz.
std::optional<double> noteFrequency(const std::string& name);

} // namespace assetgen::sound
