#pragma once

// Small signal-processing parts the synthesiser is built from. Everything is deterministic:
// the noise source is our own generator, seeded by the recipe, so a recipe always gives the
// same samples.

#include "Recipe.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace assetgen::sound {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// ln(1000): an exponential that falls by 60 dB over T seconds is exp(-kSixtyDb * t / T).
constexpr double kSixtyDb = 6.907755278982137;

// splitmix64: tiny, fast and identical on every platform, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; } // [0, 1)
    double bipolar() { return 2.0 * uniform() - 1.0; }                         // [-1, 1)

private:
    std::uint64_t state_;
};

// White noise coloured to pink (-3 dB/octave) or brown (-6 dB/octave), each scaled to an RMS
// near 0.3 so recipes can mix colours by ear.
class Noise {
public:
    Noise(NoiseColor color, std::uint64_t seed) : color_(color), random_(seed) {}
    double next();

private:
    NoiseColor color_;
    Random random_;
    double b_[7] = {};
    double brown_ = 0;
};

// State-variable filter (trapezoidal integration): stable under fast cutoff changes, which
// the sweeping and tremolo-following filters need.
class Svf {
public:
    double run(double x, FilterType type, double hz, double q);

private:
    double ic1_ = 0, ic2_ = 0;
};

// A small room: parallel damped comb filters into series all-passes, mono. Bass is kept out
// of the room so low notes stay clean.
class Reverb {
public:
    explicit Reverb(double seconds);
    double run(double x); // wet signal only

private:
    struct Comb {
        std::vector<double> line;
        std::size_t pos = 0;
        double feedback = 0;
        double damped = 0;
    };
    struct AllPass {
        std::vector<double> line;
        std::size_t pos = 0;
    };
    std::vector<Comb> combs_;
    std::vector<AllPass> allPasses_;
    std::vector<double> preDelay_;
    std::size_t prePos_ = 0;
    double lowState_ = 0;
};

} // namespace assetgen::sound
