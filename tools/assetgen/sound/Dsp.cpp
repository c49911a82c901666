/*
 * Produces and shapes sound one sample per call: a noise source, a filter whose cutoff may change
 * at each call, and a reverb that returns only its wet signal. Each object carries its history
 * from call to call, so samples must be fed in order and separate signals need separate objects.
 * The reverb sends its input through a high-pass and a pre-delay, then through parallel combs
 * whose average passes the all-passes in series.
 */
#include "Dsp.h"

#include <algorithm>

namespace assetgen::sound {

double Noise::next() {
    const double white = random_.bipolar();
    switch (color_) {
    case NoiseColor::White:
        // Uniform noise in [-1, 1) has an RMS of about 0.577, so half of it gives 0.29.
        return 0.5 * white;
    case NoiseColor::Pink: {
        // Sum of one-pole low-passes spaced over the audio band approximates a -3 dB/octave slope.
        b_[0] = 0.99886 * b_[0] + white * 0.0555179;
        b_[1] = 0.99332 * b_[1] + white * 0.0750759;
        b_[2] = 0.96900 * b_[2] + white * 0.1538520;
        b_[3] = 0.86650 * b_[3] + white * 0.3104856;
        b_[4] = 0.55000 * b_[4] + white * 0.5329522;
        b_[5] = -0.7616 * b_[5] - white * 0.0168980;
        // b_[6] still holds the previous call's white sample, scaled; it must be read here before
        // the next line replaces it.
        const double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
        b_[6] = white * 0.115926;
        return 0.13 * pink;
    }
    case NoiseColor::Brown:
        // Leaky integrator: -6 dB/octave above ~20 Hz, no drift.
        brown_ = 0.997 * brown_ + 0.0415 * white;
        return brown_;
    }
    return 0;
}

double Svf::run(double x, FilterType type, double hz, double q) {
    // The cutoff is held between 10 Hz and 19845 Hz, because the tangent grows without bound
    // towards half the sample rate. q must not be zero, as its inverse sets the damping.
    const double g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Both integrator states advance the same way whichever output is chosen, so the type only
    // selects what is returned.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (type) {
    case FilterType::Lowpass:
        return v2;
    case FilterType::Bandpass:
        return k * v1; // unity gain at the centre
    case FilterType::Highpass:
        // What is left of the input after the band and low parts, so the three outputs add up to
        // x.
        return x - k * v1 - v2;
    }
    return x;
}

Reverb::Reverb(double seconds) {
    // Comb lengths between 25 and 37 ms, mutually prime so their echoes do not line up.
    static const int combLengths[] = {1103, 1201, 1289, 1361, 1433, 1499, 1567, 1627};
    for (int length : combLengths) {
        Comb comb;
        comb.line.assign(static_cast<std::size_t>(length), 0.0);
        // One trip round the line takes length / kRate seconds, and this gain makes the trips
        // within the given seconds add up to -60 dB. For 1103 samples and 1 second it is about
        // 0.84. A positive time keeps it below 1, so the echoes die out.
        comb.feedback = std::pow(10.0, -3.0 * length / (seconds * kRate));
        combs_.push_back(std::move(comb));
    }
    for (int length : {557, 443, 331}) {
        AllPass pass;
        pass.line.assign(static_cast<std::size_t>(length), 0.0);
        allPasses_.push_back(std::move(pass));
    }
    preDelay_.assign(static_cast<std::size_t>(0.012 * kRate), 0.0);
}

double Reverb::run(double x) {
    // One-pole high-pass at ~250 Hz on the way in.
    lowState_ += 0.035 * (x - lowState_);
    const double input = x - lowState_;
    // Reading the slot before overwriting it delays the input by the full line, 529 samples.
    const double delayed = preDelay_[prePos_];
    preDelay_[prePos_] = input;
    prePos_ = (prePos_ + 1) % preDelay_.size();

    double sum = 0;
    for (Comb& comb : combs_) {
        const double out = comb.line[comb.pos];
        comb.damped = 0.7 * out + 0.3 * comb.damped; // highs die sooner, as in a furnished room
        comb.line[comb.pos] = delayed + comb.feedback * comb.damped;
        comb.pos = (comb.pos + 1) % comb.line.size();
        sum += out;
    }
    // Averages the combs; the divisor has to match the number of comb lengths in the constructor.
    double y = sum * (1.0 / 8.0);
    for (AllPass& pass : allPasses_) {
        const double stored = pass.line[pass.pos];
        // The same 0.6 with opposite signs in the two steps is what makes this an all-pass: it
        // smears echoes in time while leaving the level of each frequency unchanged.
        const double out = stored - 0.6 * y;
        pass.line[pass.pos] = y + 0.6 * out;
        pass.pos = (pass.pos + 1) % pass.line.size();
        y = out;
    }
    return y;
}

} // namespace assetgen::sound
