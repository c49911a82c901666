/*
 * Renders a Recipe to samples at kRate. render() adds the layers and parts into one mix, runs the
 * reverb over it, and last fades the ends of a one-shot or picks a quiet starting point for a loop
 * without parts. Loops are made to join in three ways: a Canvas wraps what runs past the end,
 * steady layers round their rates to whole cycles, and filters and reverb run ahead until they
 * have settled. Each layer and part gets a seed of its own, derived from the recipe's. The
 * loudness target recipe.level is not applied here.
 */
#include "Synth.h"

#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <stdexcept>

namespace assetgen::sound {

namespace {

// Where notes and drops are written. In a loop, whatever runs past the end wraps to the start.
class Canvas {
public:
    Canvas(std::vector<double>& samples, bool loop) : s_(samples), loop_(loop) {}
    void add(long long i, double v) {
        const long long n = static_cast<long long>(s_.size());
        // The remainder keeps the sign of i, so with n = 100 index 105 becomes 5, while -3 stays
        // -3 and needs n added to reach 97.
        if (loop_) {
            i %= n;
            if (i < 0)
                i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s_[static_cast<std::size_t>(i)] += v;
    }
    bool loop() const { return loop_; }

private:
    std::vector<double>& s_;
    bool loop_;
};

// Smooth ramp from 0 to 1, clamped outside. Its slope is zero at both ends, so envelopes built on
// it start and stop without a corner.
double raisedCosine(double x) { return x <= 0 ? 0 : x >= 1 ? 1 : 0.5 - 0.5 * std::cos(std::numbers::pi * x); }
double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// ---------------------------------------------------------------------------------------------
// Instruments. Struck ones (music box, glock, marimba, pluck, block) are sums of decaying
// sine modes at the ratios of the real object: a tuned tine, a free bar, a string; they ring
// on past the note. Held ones (bass, pad, flute) follow the note's length.

struct Mode {
    double ratio;
    double amplitude;
    double t60; // seconds to fall by 60 dB
};

// Adds one struck note. A mode is a complex number multiplied by w once per sample: the angle of w
// sets the frequency and its magnitude the decay, so the loop needs no sine or exp per mode. With
// dampAt at 0 the modes ring out; above 0 the note fades over dampTime from that moment.
void struck(Canvas& canvas, long long start, double hz, double velocity, const std::vector<Mode>& modes, double attack,
            double dampAt = 0, double dampTime = 0.08) {
    struct Ringing {
        std::complex<double> z, w;
    };
    std::vector<Ringing> ringing;
    double longest = 0;
    for (const Mode& m : modes) {
        const double f = m.ratio * hz;
        // Modes near or above half the sample rate would fold back as false tones, so high notes
        // lose their upper modes.
        if (f >= 0.45 * kRate || m.amplitude <= 0)
            continue;
        const double perSample = std::exp(-kSixtyDb / (m.t60 * kRate));
        ringing.push_back({std::complex<double>(0.0, m.amplitude), std::polar(perSample, kTwoPi * f / kRate)});
        longest = std::max(longest, m.t60);
    }
    // t60 covers 60 dB, so 80 dB takes 80/60 of it: 2.4 s becomes 3.2 s. If no mode is left,
    // longest is 0 and nothing is written.
    double seconds = std::min(longest * 80.0 / 60.0, 5.0); // until -80 dB
    if (dampAt > 0)
        seconds = std::min(seconds, dampAt + dampTime);
    const long long length = static_cast<long long>(seconds * kRate);
    for (long long i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double sum = 0;
        for (Ringing& r : ringing) {
            sum += r.z.real();
            r.z *= r.w;
        }
        // Each mode starts from zero as a sine; the short attack ramp softens the strike.
        double envelope = raisedCosine(t / attack);
        if (dampAt > 0 && t > dampAt)
            envelope *= 1.0 - raisedCosine((t - dampAt) / dampTime);
        canvas.add(start + i, velocity * envelope * sum);
    }
}

struct Harmonic {
    double amplitude;
    double fade; // per second: upper harmonics of a plucked bass mellow away
};

// Adds one sustained note; entry k of the list is harmonic k + 1. It holds for seconds and fades
// over release after that, so back-to-back notes overlap. A detune above 0 plays two voices, one
// flat and one sharp, that beat slowly: 5 cents at 440 Hz gives 438.7 and 441.3 Hz.
void held(Canvas& canvas, long long start, double hz, double seconds, double velocity,
          const std::vector<Harmonic>& harmonics, double attack, double release, double vibratoCents = 0,
          double detuneCents = 0) {
    const long long length = static_cast<long long>((seconds + release) * kRate);
    const int voices = detuneCents > 0 ? 2 : 1;
    for (int v = 0; v < voices; ++v) {
        const double detune = voices == 1 ? 1.0 : std::pow(2.0, (v == 0 ? -detuneCents : detuneCents) / 1200.0);
        double phase = v * 1.3; // the two voices start apart so they do not cancel
        for (long long i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double f = hz * detune;
            if (vibratoCents > 0)
                f *= std::pow(2.0, vibratoCents * raisedCosine(t / 0.35) * std::sin(kTwoPi * 5.0 * t) / 1200.0);
            phase += kTwoPi * f / kRate;
            // Sines of the multiples come from sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x),
            // starting at sin 0 and sin x, so one sine and one cosine serve however many harmonics
            // there are.
            const double s1 = std::sin(phase), c2 = 2.0 * std::cos(phase);
            double previous = 0, current = s1, sum = 0;
            for (std::size_t k = 0; k < harmonics.size(); ++k) {
                if ((k + 1) * f < 0.45 * kRate)
                    sum += harmonics[k].amplitude * std::exp(-harmonics[k].fade * t) * current;
                const double next = c2 * current - previous;
                previous = current;
                current = next;
            }
            double envelope = raisedCosine(t / attack);
            if (t > seconds)
                envelope *= 1.0 - raisedCosine((t - seconds) / release);
            canvas.add(start + i, velocity * envelope * sum / voices);
        }
    }
}

// start is a sample index and seconds the length of the note, which bass, pad, flute and pluck
// obey and the others ignore. hz is 0 for an unpitched hit; render() refuses those for instruments
// that need a pitch. Only the shaker uses seed.
void playNote(Canvas& canvas, Instrument instrument, long long start, double hz, double seconds, double velocity,
              std::uint64_t seed) {
    switch (instrument) {
    case Instrument::MusicBox: {
        // Lower notes ring longer: s is 1 at 440 Hz and about 0.78 at 880 Hz, where the main mode
        // takes 1.9 s instead of 2.4. The last mode has a fixed short decay, and the one at 1.0015
        // beats slowly against the first.
        const double s = std::pow(440.0 / hz, 0.35);
        struck(canvas, start, hz, velocity,
               {{1, 1, 2.4 * s}, {1.0015, 0.25, 2.0 * s}, {2, 0.16, 1.0 * s}, {3, 0.05, 0.5 * s}, {5.93, 0.09, 0.12}},
               0.0008);
        break;
    }
    case Instrument::Glock: {
        const double s = std::pow(880.0 / hz, 0.3);
        struck(canvas, start, hz, velocity,
               {{1, 1, 2.2 * s}, {2.756, 0.26, 0.5 * s}, {5.404, 0.08, 0.18 * s}, {8.933, 0.03, 0.09 * s}}, 0.0006);
        break;
    }
    case Instrument::Marimba: {
        // The cap takes hold below about 96 Hz.
        const double s = std::min(2.5, std::pow(440.0 / hz, 0.6));
        struck(canvas, start, hz, velocity, {{1, 1, s}, {3.99, 0.2, 0.22 * s}, {9.9, 0.045, 0.06}}, 0.0015);
        break;
    }
    case Instrument::Pluck: {
        // A string plucked a fifth of the way along: harmonic k has |sin(k pi p)| / k^1.3,
        // and the higher ones die sooner.
        std::vector<Mode> modes;
        // Dividing by 0.64 brings the first harmonic close to 1, as sin(0.22 pi) is about 0.64.
        // The tenth dies 4.15 times as fast as the first. The string is damped from 0.2 s after
        // the note's end.
        const double s = 1.7 * std::pow(262.0 / hz, 0.4);
        for (int k = 1; k <= 10; ++k)
            modes.push_back({static_cast<double>(k),
                             std::abs(std::sin(k * std::numbers::pi * 0.22)) / std::pow(k, 1.3) / 0.64,
                             s / (1.0 + 0.35 * (k - 1))});
        struck(canvas, start, hz, velocity, modes, 0.0015, seconds + 0.2, 0.08);
        break;
    }
    case Instrument::Block: {
        const double f = hz > 0 ? hz : 880.0;
        struck(canvas, start, f, velocity, {{1, 1, 0.08}, {2.57, 0.3, 0.035}, {4.1, 0.1, 0.02}}, 0.0006);
        break;
    }
    // The fundamental holds while the others fade: after one second the second harmonic is down
    // from 0.3 to about 0.07.
    case Instrument::Bass:
        held(canvas, start, hz, seconds, velocity, {{1, 0}, {0.3, 1.5}, {0.1, 3.0}, {0.03, 4.5}}, 0.012, 0.07);
        break;
    // With a rise of 0.35 s, a shorter note begins its release before it has reached full level.
    case Instrument::Pad:
        held(canvas, start, hz, seconds, velocity, {{1, 0}, {0.25, 0}, {0.11, 0}, {0.06, 0}, {0.04, 0}, {0.028, 0}},
             0.35, 0.6, 0, 5);
        break;
    case Instrument::Flute:
        held(canvas, start, hz, seconds, velocity, {{1, 0}, {0.2, 0}, {0.06, 0}}, 0.045, 0.09, 12);
        break;
    case Instrument::Shaker: {
        Noise noise(NoiseColor::White, seed);
        Svf band, high;
        const long long length = static_cast<long long>(0.12 * kRate);
        for (long long i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double x = band.run(noise.next(), FilterType::Bandpass, 7000, 0.8);
            x = high.run(x, FilterType::Highpass, 3000, 0.7);
            canvas.add(start + i, 2.0 * velocity * raisedCosine(t / 0.004) * std::exp(-kSixtyDb * t / 0.07) * x);
        }
        break;
    }
    case Instrument::Kick: {
        // A soft thump: a sine falling from ~150 to 52 Hz.
        double phase = 0;
        const long long length = static_cast<long long>(0.45 * kRate);
        for (long long i = 0; i < length; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The frequency changes with time, so the phase is summed step by step; the sine of
            // frequency times time would give a wrong pitch.
            phase += kTwoPi * (52.0 + 95.0 * std::exp(-t / 0.028)) / kRate;
            const double x = std::sin(phase) + 0.15 * std::sin(2 * phase);
            canvas.add(start + i, velocity * raisedCosine(t / 0.002) * std::exp(-kSixtyDb * t / 0.32) * x);
        }
        break;
    }
    }
}

bool pitched(Instrument instrument) {
    return instrument != Instrument::Shaker && instrument != Instrument::Kick && instrument != Instrument::Block;
}

// Strong beats a little louder than the rest, off-beats softer: a played line, not a machine.
double accent(double beat, int bar) {
    // Both tests allow for rounding, so beat 3.9999999 counts as the start of the next bar. With 4
    // beats to a bar, beat 8 gives 1.0, beat 9 gives 0.84 and beat 9.5 gives 0.7.
    const double inBar = std::fmod(beat, static_cast<double>(bar));
    if (inBar < 1e-6 || bar - inBar < 1e-6)
        return 1.0;
    if (std::abs(inBar - std::round(inBar)) < 1e-6)
        return 0.84;
    return 0.7;
}

// ---------------------------------------------------------------------------------------------
// Layers

struct Timing {
    long long start = 0;     // first sample
    long long length = 0;    // samples the layer sounds for
    bool continuous = false; // spans a whole loop, no beginning and no end
    double loopSeconds = 0;  // > 0 in a loop: rates are rounded to whole cycles of it
};

// Moves a rate to the nearest one that fits the loop a whole number of times, at least once, so
// its phase at the end meets its start. In a 2 s loop 0.7 Hz becomes 0.5 Hz. A loopSeconds of 0
// leaves the rate alone.
double wholeCycles(double hz, double loopSeconds) {
    if (loopSeconds <= 0)
        return hz;
    return std::max(1.0, std::round(hz * loopSeconds)) / loopSeconds;
}

double tremolo(const Layer& l, double rate, double t) {
    return l.tremoloDepth > 0 ? 0.5 - 0.5 * std::cos(kTwoPi * rate * t) : 0.0;
}

// Builds the wave from harmonics up to 0.45 of the sample rate, which avoids the false tones of a
// wave drawn with hard edges. hz sets how many fit and must be above 0; phase alone sets the
// position. The recurrence is the one in held().
double bandLimitedWave(Wave wave, double phase, double hz) {
    if (wave == Wave::Sine)
        return std::sin(phase);
    const int count = std::max(1, static_cast<int>(0.45 * kRate / hz));
    const double s1 = std::sin(phase), c2 = 2.0 * std::cos(phase);
    double previous = 0, current = s1, sum = 0;
    for (int k = 1; k <= count; ++k) {
        switch (wave) {
        case Wave::Saw:
            sum += current / k;
            break;
        case Wave::Square:
            if (k % 2)
                sum += current / k;
            break;
        case Wave::Triangle:
            if (k % 2)
                sum += ((k / 2) % 2 ? -1.0 : 1.0) * current / (static_cast<double>(k) * k);
            break;
        case Wave::Sine:
            break;
        }
        const double next = c2 * current - previous;
        previous = current;
        current = next;
    }
    // The Fourier factors scale the full series to a peak of 1. Saw and square are lowered by
    // 0.85; their cut-off sums overshoot at the jumps.
    switch (wave) {
    case Wave::Saw:
        return sum * 2.0 / std::numbers::pi * 0.85;
    case Wave::Square:
        return sum * 4.0 / std::numbers::pi * 0.85;
    case Wave::Triangle:
        return sum * 8.0 / (std::numbers::pi * std::numbers::pi);
    case Wave::Sine:
        break;
    }
    return sum;
}

std::vector<double> toneSource(const Layer& l, const Timing& timing, std::size_t length) {
    std::vector<double> out(length);
    const double loop = timing.continuous ? timing.loopSeconds : 0;
    const double base = wholeCycles(l.pitch, loop);
    const double vibratoRate = wholeCycles(l.vibratoRate, loop);
    struct Extra {
        double ratio, amplitude, phase;
    };
    std::vector<Extra> extras;
    // A partial is rounded by its own frequency, then stored relative to base. With pitch 440.3 in
    // a 2 s loop, base is 440.5 Hz and a ratio of 2.76 gives 1215 Hz, 2430 whole cycles.
    for (const auto& p : l.partials)
        extras.push_back({wholeCycles(p.ratio * l.pitch, loop) / base, p.amplitude, 0});
    double phase = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = base;
        // Glides by equal ratios, so 400 to 800 Hz passes 566 Hz halfway, and then stays. A steady
        // loop skips this, because the pitch would jump back at each repeat.
        if (!timing.continuous && l.pitchTo > 0)
            f *= std::pow(l.pitchTo / l.pitch, std::min(t / l.glide, 1.0));
        if (l.vibratoCents > 0) {
            const double tAbs = static_cast<double>(timing.start) / kRate + t;
            f *= std::pow(2.0, l.vibratoCents * std::sin(kTwoPi * vibratoRate * tAbs) / 1200.0);
        }
        double x = bandLimitedWave(l.wave, phase, f);
        for (Extra& e : extras) {
            if (e.ratio * f < 0.45 * kRate)
                x += e.amplitude * std::sin(e.phase);
            e.phase += kTwoPi * e.ratio * f / kRate;
        }
        out[i] = x;
        phase += kTwoPi * f / kRate;
    }
    return out;
}

std::vector<double> noiseSource(const Layer& l, const Timing& timing, std::size_t length, std::uint64_t seed) {
    Noise noise(l.color, seed);
    const std::size_t warmUp = kRate / 2; // lets the colouring filters settle
    for (std::size_t i = 0; i < warmUp; ++i)
        noise.next();
    if (!timing.continuous) {
        std::vector<double> out(length);
        for (double& x : out)
            x = noise.next();
        return out;
    }
    // One loop of noise plus a stretch past its end; that stretch is cross-faded over the
    // start at equal power (the two ends are unrelated noise), so the last sample runs on into
    // the first and the level does not dip.
    const std::size_t fade = std::min<std::size_t>(length / 4, kRate / 10);
    std::vector<double> raw(length + fade);
    for (double& x : raw)
        x = noise.next();
    std::vector<double> out(raw.begin(), raw.begin() + static_cast<long>(length));
    for (std::size_t i = 0; i < fade; ++i) {
        const double angle = 0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(fade);
        // At i = 0 the output is raw[length], the sample that follows raw[length - 1] in the same
        // stream, so the wrap is as smooth as the noise itself.
        out[i] = raw[i] * std::sin(angle) + raw[i + length] * std::cos(angle);
    }
    return out;
}

// Water drops: a short sine whose pitch rises as it rings, the sound of a small bubble.
std::vector<double> dropsSource(const Layer& l, const Timing& timing, std::size_t length, std::uint64_t seed) {
    std::vector<double> out(length);
    Canvas canvas(out, timing.continuous);
    Random random(seed);
    const double seconds = static_cast<double>(length) / kRate;
    const int count = std::max(1, static_cast<int>(std::lround(l.rate * seconds)));
    const long long ringLength = static_cast<long long>(l.ring * 1.4 * kRate);
    for (int d = 0; d < count; ++d) {
        // The draws for a drop are made before the inner loop, which can stop early. Adding or
        // moving a draw changes the drops after it for the same seed.
        const long long at = static_cast<long long>(random.uniform() * static_cast<double>(length));
        // Spread evenly in pitch rather than in Hz: a draw of 0.5 between 1000 and 3000 Hz gives
        // 1732 Hz.
        const double hz = l.low * std::pow(l.high / l.low, random.uniform());
        const double amplitude = 0.35 + 0.65 * random.uniform();
        double phase = 0;
        for (long long i = 0; i < ringLength; ++i) {
            const double t = static_cast<double>(i) / kRate;
            phase += kTwoPi * hz * (1.0 + 0.6 * t / l.ring) / kRate;
            const double envelope = raisedCosine(t / 0.0004) * std::exp(-kSixtyDb * t / l.ring);
            if (!timing.continuous && at + i >= static_cast<long long>(length))
                break;
            canvas.add(at + i, amplitude * envelope * std::sin(phase));
        }
    }
    return out;
}

// Renders one layer into a buffer as long as the sound, in the order source, envelope, filters,
// gain. With the envelope first, the filters can ring on into the silent tail.
std::vector<double> renderLayer(const Recipe& recipe, const Layer& l, std::size_t total, std::uint64_t seed) {
    Timing timing;
    timing.loopSeconds = recipe.looping() ? static_cast<double>(total) / kRate : 0;
    // In a loop a layer without a duration is a steady bed: it ignores at, attack, decay and
    // release, as well as glides and filter sweeps, which would restart at each repeat.
    timing.continuous = recipe.looping() && l.duration < 0;
    const std::size_t tail = timing.continuous ? 0 : kRate / 20; // room for the filters to ring out
    if (timing.continuous) {
        timing.length = static_cast<long long>(total);
    } else {
        timing.start = std::lround(l.at * kRate);
        timing.length = l.duration < 0 ? static_cast<long long>(total) - timing.start : std::lround(l.duration * kRate);
    }
    const std::size_t length = static_cast<std::size_t>(timing.length) + tail;

    std::vector<double> x;
    switch (l.kind) {
    case LayerKind::Tone:
        x = toneSource(l, timing, length);
        break;
    case LayerKind::Noise:
        x = noiseSource(l, timing, length, seed);
        break;
    case LayerKind::Drops:
        x = dropsSource(l, timing, length, seed);
        break;
    }

    // Envelope and tremolo. The tremolo runs on the sound's clock, so it lines up with the loop.
    const double tremoloRate = l.tremoloDepth > 0 ? wholeCycles(l.tremoloRate, timing.loopSeconds) : 0;
    const double seconds = static_cast<double>(timing.length) / kRate;
    // Kept for the filters below, whose follow option moves the cutoff with the tremolo.
    std::vector<double> swell(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tAbs = static_cast<double>(timing.start + static_cast<long long>(i)) / kRate;
        swell[i] = tremolo(l, tremoloRate, tAbs);
        double envelope = 1.0 - l.tremoloDepth + l.tremoloDepth * swell[i];
        if (!timing.continuous) {
            if (t >= seconds)
                envelope = 0;
            if (l.attack > 0)
                envelope *= raisedCosine(t / l.attack);
            if (l.decay > 0 && t > l.attack)
                envelope *= std::exp(-kSixtyDb * (t - l.attack) / l.decay);
            // The release counts back from the end and so lies inside the layer's duration, unlike
            // the one in held().
            if (l.release > 0)
                envelope *= raisedCosine((seconds - t) / l.release);
        }
        x[i] *= envelope;
    }

    // Filters. Over a loop they run twice and keep the second pass, which has settled into the
    // loop's steady state and so wraps cleanly.
    if (!l.filters.empty()) {
        // A filter remembers past samples, so each needs its own state, carried from the first
        // pass into the second. in keeps the unfiltered signal, because the first pass overwrites
        // x.
        std::vector<Svf> state(l.filters.size());
        std::vector<double> in = x;
        for (int pass = timing.continuous ? 0 : 1; pass < 2; ++pass) {
            for (std::size_t i = 0; i < length; ++i) {
                const double t = static_cast<double>(i) / kRate;
                double y = in[i];
                for (std::size_t k = 0; k < l.filters.size(); ++k) {
                    const Filter& f = l.filters[k];
                    double hz = f.hz;
                    if (f.toHz > 0 && !timing.continuous)
                        hz *= std::pow(f.toHz / f.hz, std::min(t / f.sweep, 1.0));
                    if (f.follow != 0)
                        hz *= std::pow(2.0, f.follow * swell[i]);
                    y = state[k].run(y, f.type, hz, f.q);
                }
                x[i] = y;
            }
        }
    }

    const double gain = fromDb(l.gainDb);
    std::vector<double> out(total);
    Canvas canvas(out, recipe.looping());
    for (std::size_t i = 0; i < length; ++i)
        canvas.add(timing.start + static_cast<long long>(i), gain * x[i]);
    return out;
}

// Adds a part straight into the mix, pass by pass. hit gives each note a seed of its own; the
// factor 7919 keeps parts with neighbouring seeds apart until one plays more notes than that.
void renderPart(const Recipe& recipe, const Part& part, std::vector<double>& mix, std::uint64_t seed) {
    Canvas canvas(mix, recipe.looping());
    const double beat = recipe.beatSeconds();
    const double gain = fromDb(part.gainDb);
    std::uint64_t hit = 0;
    for (int pass = 0; pass < part.repeat; ++pass) {
        for (const Note& note : part.notes) {
            const double startBeat = part.at + pass * part.beats + note.beat;
            const double velocity = gain * note.velocity * accent(startBeat, recipe.bar);
            if (note.hz.empty()) {
                playNote(canvas, part.instrument, std::lround(startBeat * beat * kRate), 0, note.beats * beat, velocity,
                         seed * 7919 + hit++);
                continue;
            }
            // Dividing by the root of the count keeps a chord's power about that of a single note:
            // four notes play at half amplitude each.
            const double share = velocity / std::sqrt(static_cast<double>(note.hz.size()));
            for (std::size_t c = 0; c < note.hz.size(); ++c) {
                // Strum is in seconds, so it does not stretch with the tempo. A delayed tone keeps
                // its full length and also ends later.
                const double at = startBeat * beat + static_cast<double>(c) * part.strum;
                playNote(canvas, part.instrument, std::lround(at * kRate), note.hz[c], note.beats * beat, share,
                         seed * 7919 + hit++);
            }
        }
    }
}

// Turns a loop to begin at a zero crossing in its quietest 10 ms, so starting it is gentle.
void beginQuietly(std::vector<double>& s) {
    const std::size_t n = s.size();
    const std::size_t window = kRate / 100, hop = kRate / 1000;
    double best = 1e300;
    std::size_t where = 0;
    for (std::size_t start = 0; start < n; start += hop) {
        double energy = 0;
        for (std::size_t i = 0; i < window; ++i)
            energy += s[(start + i) % n] * s[(start + i) % n];
        if (energy < best) {
            best = energy;
            where = start;
        }
    }
    double smallest = 1e300;
    std::size_t at = where;
    for (std::size_t i = 0; i < window; ++i) {
        const std::size_t k = (where + i) % n;
        // Two neighbours that are both small mark a crossing. Adding n before subtracting 1 keeps
        // the unsigned index from dropping below zero at k = 0.
        const double here = std::abs(s[k]) + std::abs(s[(k + n - 1) % n]);
        if (here < smallest) {
            smallest = here;
            at = k;
        }
    }
    // The sample before the chosen one becomes the last, so the turned loop has its quiet spot at
    // the join.
    std::rotate(s.begin(), s.begin() + static_cast<long>(at), s.end());
}

} // namespace

std::vector<double> render(const Recipe& recipe) {
    const std::size_t total = static_cast<std::size_t>(std::lround(recipe.seconds() * kRate));
    std::vector<double> mix(total);
    // Seed 1 numbers its layers and parts 1001, 1002 and so on, clear of seed 2 up to a thousand
    // of them. Layers count first, so a new layer changes the noise of what follows it.
    std::uint64_t seed = static_cast<std::uint64_t>(recipe.seed) * 1000;
    for (const Layer& layer : recipe.layers) {
        const auto x = renderLayer(recipe, layer, total, ++seed);
        for (std::size_t i = 0; i < total; ++i)
            mix[i] += x[i];
    }
    for (const Part& part : recipe.parts) {
        // The parser accepts x for any instrument, so the check sits here and ends the render with
        // an exception.
        if (pitched(part.instrument))
            for (const Note& note : part.notes)
                if (note.hz.empty())
                    throw std::runtime_error("part '" + part.name + "' plays hits (x) on a pitched instrument");
        renderPart(recipe, part, mix, ++seed);
    }

    // Runs before the fades, so that they close the reverb tail too.
    if (recipe.reverbMix > 0) {
        Reverb room(recipe.reverbTime);
        // A loop feeds the room with itself until the tail of earlier passes has settled.
        const int passes =
            recipe.looping() ? 1 + static_cast<int>(std::ceil(1.5 * recipe.reverbTime / recipe.loop)) : 0;
        // With a reverb time of 2 s and a loop of 1.5 s, 1 + ceil(2) = 3 passes run before the one
        // that is kept; a one-shot runs none.
        for (int p = 0; p < passes; ++p)
            for (double x : mix)
                room.run(x);
        std::vector<double> wet(total);
        for (std::size_t i = 0; i < total; ++i)
            wet[i] = room.run(mix[i]);
        for (std::size_t i = 0; i < total; ++i)
            mix[i] += recipe.reverbMix * wet[i];
    }

    if (!recipe.looping()) {
        const double seconds = static_cast<double>(total) / kRate;
        for (std::size_t i = 0; i < total; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The ends sit exactly at zero: the first sample and the last one are silent.
            const double in = recipe.fadeIn > 0 ? raisedCosine(t / recipe.fadeIn) : 1.0;
            const double out = recipe.fadeOut > 0 ? raisedCosine((seconds - t - 1.0 / kRate) / recipe.fadeOut) : 1.0;
            mix[i] *= in * out;
        }
    } else if (recipe.parts.empty()) {
        // A loop with parts keeps its first beat at sample 0, so only loops made of layers alone
        // are turned. This comes last, as start times and tremolo count from the unturned
        // beginning.
        beginQuietly(mix);
    }
    return mix;
}

} // namespace assetgen::sound
