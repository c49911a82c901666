#pragma once

// Measures of a decoded sound beyond its level: where its energy lies in frequency, what a
// phone's small speaker keeps of it, and how its level runs across a loop's wrap.

#include <vector>

namespace quillmere::test {

// Power spectrum averaged over half-overlapping Hann windows of 4096 samples; a sound shorter
// than one window is taken padded with silence.
class Spectrum {
public:
    Spectrum(const std::vector<float>& samples, int rate);

    // The power-weighted mean frequency, in Hz: where the sound's brightness sits.
    double centroid() const;
    // Share of the power between the two frequencies, in dB of the whole.
    double bandLevel(double lowHz, double highHz) const;
    // Octave bands centred at 125 Hz .. 16 kHz, each in dB of the whole.
    std::vector<double> octaveLevels() const;

private:
    double binHz_;
    std::vector<double> power_;
};

// How far apart the shapes of two spectra are: the root mean square of the differences of their
// octave-band levels, in dB (0 for the same shape at any level).
double spectralDistance(const Spectrum& a, const Spectrum& b);

// The sound as a phone's speaker plays it: flat above 500 Hz, falling 12 dB an octave below
// (a second-order Butterworth high-pass). With `circular` the filter settles over the loop first.
std::vector<float> throughSmallSpeaker(const std::vector<float>& samples, int rate, bool circular);

// The level of a loop across its wrap, from the RMS of 100 ms windows every 25 ms (in dBFS):
// the quietest window within half a second before the wrap or a quarter second after it, the
// quietest window anywhere else, and the median of all windows.
struct SeamLevel {
    double atWrap;
    double quietestElsewhere;
    double median;
};
SeamLevel seamLevel(const std::vector<float>& loop, int rate);

} // namespace quillmere::test
