/*
 * Measures how loud a sound is and how high it peaks, in decibels. The two loudness functions
 * share one path: samples run through a pair of filters in series, are squared, and the mean of
 * those squares becomes a level. They differ in what they average, the loudest window or the whole
 * sound. The peak is taken from the raw samples and bypasses the filters. Filters are built afresh
 * for each measurement, so no state carries over between calls.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace assetgen::sound {

namespace {

// One second-order filter with its coefficients already divided by a0. z1 and z2 hold its history,
// so an instance serves a single stream of samples in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double run(double x) {
        const double y = b0 * x + z1;
        // Uses the z2 of the previous sample, so it must run before z2 is replaced on the next
        // line.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K curve: a +4 dB shelf above ~1.7 kHz (the head) and a high-pass
// near 38 Hz, designed for the given rate from their analogue prototypes.
std::vector<Biquad> kWeighting(int rate) {
    std::vector<Biquad> stages;
    {
        const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const double k = std::tan(std::numbers::pi * f0 / rate);
        const double vh = std::pow(10.0, gainDb / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        stages.push_back({(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0});
    }
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(std::numbers::pi * f0 / rate);
        const double a0 = 1.0 + k / q + k * k;
        // The numerator is left undivided by a0, as in the broadcast standard's own coefficients.
        // Its terms sum to zero, so a constant offset in the sound adds nothing to the loudness.
        stages.push_back({1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0});
    }
    return stages;
}

// The K-weighted power of every sample.
std::vector<double> weightedPower(std::span<const float> samples, int rate, bool circular) {
    auto stages = kWeighting(rate);
    std::vector<double> power(samples.size());
    // A loop runs twice with the filter state kept, and the second pass overwrites the first
    // pass's powers. A one-off sound starts at pass 1 and so runs once.
    for (int pass = circular ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            double x = samples[i];
            for (auto& s : stages)
                x = s.run(x);
            power[i] = x * x;
        }
    }
    return power;
}

// The offset cancels the gain the filters have near 1 kHz. A mean square of 1 gives -0.691; zero
// gives minus infinity instead of taking a logarithm of 0.
double toLoudness(double meanSquare) {
    if (meanSquare <= 0)
        return -std::numeric_limits<double>::infinity();
    return -0.691 + 10.0 * std::log10(meanSquare);
}

} // namespace

double momentaryLoudness(std::span<const float> samples, int rate, bool circular) {
    const std::size_t n = samples.size();
    if (n == 0)
        return -std::numeric_limits<double>::infinity();
    const std::vector<double> power = weightedPower(samples, rate, circular);
    // At 44100 Hz a window is 17640 samples and a hop 4410.
    const std::size_t window = static_cast<std::size_t>(0.4 * rate);
    const std::size_t hop = static_cast<std::size_t>(0.1 * rate);
    // Prefix sums make each window a subtraction; a loop is unrolled twice so windows wrap.
    std::vector<double> prefix(1, 0.0);
    const std::size_t span = circular ? 2 * n : n;
    prefix.reserve(span + 1);
    for (std::size_t i = 0; i < span; ++i)
        prefix.push_back(prefix.back() + power[i % n]);
    double loudest = 0;
    // The sum is still divided by a full window at the end: a steady sound lasting 100 ms fills a
    // quarter of it and reads about 6 dB lower than one that fills it.
    if (!circular && n <= window) {
        loudest = prefix[n];
    } else {
        const std::size_t starts = circular ? n : n - window + 1;
        for (std::size_t start = 0; start < starts; start += hop) {
            const std::size_t end = std::min(start + window, span);
            loudest = std::max(loudest, prefix[end] - prefix[start]);
        }
        // Hops rarely land exactly on the last possible window, so it is measured separately. With
        // 20000 samples only start 0 is visited above, and this adds 2360 to 20000.
        if (!circular)
            loudest = std::max(loudest, prefix[n] - prefix[n - window]);
    }
    return toLoudness(loudest / static_cast<double>(window));
}

double averageLoudness(std::span<const float> samples, int rate, bool circular) {
    if (samples.empty())
        return -std::numeric_limits<double>::infinity();
    // Divides by the sound's own length instead of a fixed window, so a short sound is not made
    // quieter here.
    double sum = 0;
    for (double p : weightedPower(samples, rate, circular))
        sum += p;
    return toLoudness(sum / static_cast<double>(samples.size()));
}

// A peak of 1.0 gives 0 dB and 0.5 about -6 dB.
double peakDb(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak > 0 ? 20.0 * std::log10(peak) : -std::numeric_limits<double>::infinity();
}

} // namespace assetgen::sound
