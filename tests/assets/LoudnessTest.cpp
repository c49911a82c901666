// The level meter the synthesiser sets files by and the file checks read them with, and the
// file checks' other measures: spectrum, a phone's speaker, the level across a loop's wrap.

#include "sound/Loudness.h"
#include "SoundMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using assetgen::sound::averageLoudness;
using assetgen::sound::momentaryLoudness;
using assetgen::sound::peakDb;

std::vector<float> sine(double hz, double amplitude, double seconds, int rate = 44100) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return s;
}

struct MeterCase {
    const char* what;
    double hz, amplitude, seconds;
    bool circular;
    double expected; // LUFS-like
    double tolerance;
};

// A full-scale 1 kHz sine reads -3.01 on a K-weighted meter (the curve's +0.69 dB at 1 kHz is
// what the -0.691 offset takes back). Well above the shelf the curve gives +4.0 dB, so 8 kHz
// reads 3.3 dB over 1 kHz; at 30 Hz the second-order high-pass (38 Hz, Q 0.5) takes 8.35 dB.
// A sound shorter than the 400 ms window counts as padded with silence.
const MeterCase kMeterCases[] = {
    {"1 kHz at full scale", 1000, 1.0, 2.0, false, -3.01, 0.1},
    {"1 kHz at -20 dB", 1000, 0.1, 2.0, false, -23.01, 0.1},
    {"1 kHz loop", 1000, 0.1, 2.0, true, -23.01, 0.1},
    {"8 kHz: on the shelf", 8000, 0.1, 2.0, false, -19.70, 0.15},
    {"30 Hz: below the high-pass", 30, 0.1, 2.0, false, -32.05, 0.15},
    {"100 ms burst: a quarter of the window", 1000, 0.1, 0.1, false, -29.03, 0.1},
};

[[maybe_unused]] void PrintTo(const MeterCase& c, std::ostream* os) { *os << c.what; }

class Meter : public ::testing::TestWithParam<MeterCase> {};

TEST_P(Meter, ReadsAsABroadcastMeterWould) {
    const MeterCase& c = GetParam();
    EXPECT_NEAR(momentaryLoudness(sine(c.hz, c.amplitude, c.seconds), 44100, c.circular), c.expected, c.tolerance)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sines, Meter, ::testing::ValuesIn(kMeterCases));

TEST(Meter, TakesTheLoudestMomentNotTheAverage) {
    auto s = sine(1000, 0.01, 4.0);
    const auto loud = sine(1000, 0.1, 0.5);
    std::copy(loud.begin(), loud.end(), s.begin() + 44100 * 2);
    EXPECT_NEAR(momentaryLoudness(s, 44100, false), -23.01, 0.2);
}

TEST(Meter, WrapsItsWindowAroundALoop) {
    // Loud only across the wrap: a loop meter sees the joined 400 ms, a plain one only halves.
    auto s = sine(1000, 0.0, 2.0);
    const auto loud = sine(1000, 0.1, 0.2);
    std::copy(loud.begin(), loud.end(), s.begin());
    std::copy(loud.begin(), loud.end(), s.end() - static_cast<long>(loud.size()));
    EXPECT_NEAR(momentaryLoudness(s, 44100, true), -23.01, 0.2);
    EXPECT_NEAR(momentaryLoudness(s, 44100, false), -26.0, 0.3);
}

TEST(Meter, AverageWeighsTheWholeSound) {
    // Loud for a quarter of the time at -20 dB, silent otherwise: the loudest moment reads the
    // loud part, the average a quarter of its power (6 dB less).
    auto s = sine(1000, 0.0, 4.0);
    const auto loud = sine(1000, 0.1, 1.0);
    std::copy(loud.begin(), loud.end(), s.begin());
    EXPECT_NEAR(momentaryLoudness(s, 44100, true), -23.01, 0.1);
    EXPECT_NEAR(averageLoudness(s, 44100, true), -29.03, 0.1);
    EXPECT_NEAR(averageLoudness(sine(1000, 0.1, 2.0), 44100, false), -23.01, 0.1);
}

TEST(Meter, PeakAndSilence) {
    EXPECT_NEAR(peakDb(sine(1000, 0.5, 0.1)), -6.02, 0.01);
    const std::vector<float> silence(1000, 0.0f);
    EXPECT_TRUE(std::isinf(momentaryLoudness(silence, 44100, false)));
    EXPECT_TRUE(std::isinf(peakDb(silence)));
    EXPECT_TRUE(std::isinf(averageLoudness(silence, 44100, true)));
}

struct ToneCase {
    double hz;
    double speakerLoss; // dB a phone's speaker takes from a sine: 12 dB an octave under 500 Hz
    double tolerance;
};

// A second-order Butterworth high-pass at 500 Hz: -3 dB at the corner, about 12 dB more for
// each octave below it, next to nothing above.
const ToneCase kTones[] = {
    {100, 27.96, 0.2}, {250, 12.30, 0.2}, {500, 3.01, 0.1}, {2000, 0.02, 0.05}, {8000, 0.0, 0.05},
};

class Tone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(Tone, SpectrumAndSmallSpeakerSeeItWhereItIs) {
    const ToneCase& c = GetParam();
    const auto s = sine(c.hz, 0.1, 2.0);
    const quillmere::test::Spectrum spectrum(s, 44100);
    EXPECT_NEAR(spectrum.centroid(), c.hz, 0.03 * c.hz);
    EXPECT_GT(spectrum.bandLevel(c.hz / 1.2, c.hz * 1.2), -0.1) << "the power lies around the tone";
    const auto small = quillmere::test::throughSmallSpeaker(s, 44100, true);
    EXPECT_NEAR(momentaryLoudness(s, 44100, true) - momentaryLoudness(small, 44100, true), c.speakerLoss, c.tolerance);
}

[[maybe_unused]] void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.hz << " Hz"; }

INSTANTIATE_TEST_SUITE_P(Sines, Tone, ::testing::ValuesIn(kTones));

TEST(Spectrum, DistanceIsAboutShapeNotLevel) {
    const quillmere::test::Spectrum low(sine(500, 0.1, 1.0), 44100), quieter(sine(500, 0.01, 1.0), 44100);
    const quillmere::test::Spectrum high(sine(4000, 0.1, 1.0), 44100);
    EXPECT_LT(quillmere::test::spectralDistance(low, quieter), 0.1);
    EXPECT_GT(quillmere::test::spectralDistance(low, high), 20.0);
}

// A loop that sounds throughout reads the same at its wrap as in its middle; one whose last
// half second is silent (a tune that ends on a rest) reads silent there, and only there.
TEST(SeamLevel, FindsTheGapAtTheWrapAndOnlyThere) {
    auto s = sine(440, 0.1, 4.0);
    const auto steady = quillmere::test::seamLevel(s, 44100);
    EXPECT_NEAR(steady.atWrap, steady.median, 0.5);
    EXPECT_NEAR(steady.quietestElsewhere, steady.median, 0.5);
    EXPECT_NEAR(steady.median, -23.01, 0.1); // RMS of a sine at 0.1
    std::fill(s.end() - 44100 / 2, s.end(), 0.0f);
    const auto gap = quillmere::test::seamLevel(s, 44100);
    EXPECT_LT(gap.atWrap, gap.median - 60);
    // Elsewhere only a window reaching into the gap from outside its half second dips a little.
    EXPECT_GT(gap.quietestElsewhere, gap.median - 6);
}

} // namespace
