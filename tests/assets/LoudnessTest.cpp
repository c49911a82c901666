// The level meter the synthesiser sets files by and the file checks read them with.

#include "sound/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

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

TEST(Meter, PeakAndSilence) {
    EXPECT_NEAR(peakDb(sine(1000, 0.5, 0.1)), -6.02, 0.01);
    const std::vector<float> silence(1000, 0.0f);
    EXPECT_TRUE(std::isinf(momentaryLoudness(silence, 44100, false)));
    EXPECT_TRUE(std::isinf(peakDb(silence)));
}

} // namespace
