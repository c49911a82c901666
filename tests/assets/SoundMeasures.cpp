/*
 * Turns decoded samples into the figures the sound tests judge: where the energy lies in
 * frequency, what a 500 Hz high-pass leaves, and how steady a loop's level stays across its wrap.
 * The Spectrum constructor does the FFT work once, summing the power of each window into power_;
 * the other methods read that sum and divide by its total, so neither the number of windows nor
 * the sound's level shifts their answers. throughSmallSpeaker and seamLevel work straight on the
 * samples and keep nothing between calls.
 */
#include "SoundMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace quillmere::test {

namespace {

// Has to stay a power of two, which fft relies on. At 44100 Hz one bin is about 10.8 Hz wide.
constexpr std::size_t kWindow = 4096;

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // j counts in bit-reversed order: for n = 8 it runs 4, 2, 6, 1 while i runs 1, 2, 3, 4.
    // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const auto step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto x = a[i + k], y = a[i + k + length / 2] * w;
                a[i + k] = x + y;
                a[i + k + length / 2] = x - y;
                w *= step;
            }
        }
    }
}

double toDb(double ratio) { return 10.0 * std::log10(std::max(ratio, 1e-12)); }

} // namespace

Spectrum::Spectrum(const std::vector<float>& samples, int rate)
    : binHz_(static_cast<double>(rate) / kWindow), power_(kWindow / 2 + 1) {
    std::vector<float> padded = samples;
    if (padded.size() < kWindow)
        padded.resize(kWindow);
    std::vector<std::complex<double>> x(kWindow);
    // A tail too short for a full window is left out: 5000 samples give one window, and the last
    // 904 go unmeasured.
    for (std::size_t at = 0; at + kWindow <= padded.size(); at += kWindow / 2) {
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / kWindow);
            x[i] = hann * padded[at + i];
        }
        fft(x);
        for (std::size_t k = 0; k < power_.size(); ++k)
            power_[k] += std::norm(x[k]);
    }
    power_[0] = 0; // the constant offset is no sound
}

double Spectrum::centroid() const {
    double total = 0, weighted = 0;
    for (std::size_t k = 0; k < power_.size(); ++k) {
        total += power_[k];
        weighted += power_[k] * static_cast<double>(k) * binHz_;
    }
    return total > 0 ? weighted / total : 0;
}

double Spectrum::bandLevel(double lowHz, double highHz) const {
    double total = 0, band = 0;
    for (std::size_t k = 0; k < power_.size(); ++k) {
        total += power_[k];
        const double hz = static_cast<double>(k) * binHz_;
        // The upper edge is exclusive so that a bin on the border of two octave bands counts in
        // one of them only.
        if (hz >= lowHz && hz < highHz)
            band += power_[k];
    }
    return total > 0 ? toDb(band / total) : -120;
}

std::vector<double> Spectrum::octaveLevels() const {
    std::vector<double> levels;
    for (double centre = 125; centre <= 16000; centre *= 2)
        levels.push_back(bandLevel(centre / std::numbers::sqrt2, centre * std::numbers::sqrt2));
    return levels;
}

double spectralDistance(const Spectrum& a, const Spectrum& b) {
    const auto la = a.octaveLevels(), lb = b.octaveLevels();
    double sum = 0;
    for (std::size_t i = 0; i < la.size(); ++i) {
        // A band with next to nothing in either says nothing about the shape.
        const double d = std::max(la[i], -60.0) - std::max(lb[i], -60.0);
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(la.size()));
}

std::vector<float> throughSmallSpeaker(const std::vector<float>& samples, int rate, bool circular) {
    // Bilinear transform of the analogue Butterworth high-pass at 500 Hz.
    const double k = std::tan(std::numbers::pi * 500.0 / rate), q = std::numbers::sqrt2 / 2;
    const double norm = 1.0 / (1.0 + k / q + k * k);
    const double b0 = norm, b1 = -2.0 * norm, b2 = norm;
    const double a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;
    double z1 = 0, z2 = 0;
    std::vector<float> out(samples.size());
    // A circular run filters the samples twice with z1 and z2 carried over, so the second pass,
    // which overwrites out, starts in the state the loop's end leaves behind. A one-shot gets a
    // single pass, from rest.
    for (int pass = circular ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const double x = samples[i];
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            out[i] = static_cast<float>(y);
        }
    }
    return out;
}

SeamLevel seamLevel(const std::vector<float>& loop, int rate) {
    const std::size_t n = loop.size();
    const std::size_t window = static_cast<std::size_t>(rate) / 10, hop = static_cast<std::size_t>(rate) / 40;
    const double before = 0.5 * rate, after = 0.25 * rate;
    SeamLevel result{0, 0, 0};
    // Under 0.4 s the result is all zeros, not a measurement.
    if (n < 4 * window)
        return result;
    std::vector<double> levels;
    double atWrap = 1e9, elsewhere = 1e9;
    for (std::size_t start = 0; start < n; start += hop) {
        double sum = 0;
        for (std::size_t i = 0; i < window; ++i) {
            const double x = loop[(start + i) % n];
            sum += x * x;
        }
        const double level = 10.0 * std::log10(std::max(sum / static_cast<double>(window), 1e-12));
        levels.push_back(level);
        // Where the window's middle lies, counted from the wrap (negative: before it).
        double fromWrap = static_cast<double>(start + window / 2);
        // Windows near the end have their middle past it. In a 2 s loop at 44100 Hz (n = 88200) a
        // window starting at 87058 has its middle at 89263, which is 1063 after the wrap; one
        // starting at 66120 has it at 68325, which becomes -19875 and still falls in the half
        // second before.
        if (fromWrap >= static_cast<double>(n))
            fromWrap -= static_cast<double>(n);
        if (fromWrap > static_cast<double>(n) / 2)
            fromWrap -= static_cast<double>(n);
        double& quietest = fromWrap >= -before && fromWrap <= after ? atWrap : elsewhere;
        quietest = std::min(quietest, level);
    }
    std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2), levels.end());
    result.atWrap = atWrap;
    result.quietestElsewhere = elsewhere;
    result.median = levels[levels.size() / 2];
    return result;
}

} // namespace quillmere::test
