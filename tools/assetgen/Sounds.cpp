#include "Sounds.h"

#include "sound/Dsp.h"
#include "sound/Encode.h"
#include "sound/Loudness.h"
#include "sound/Recipe.h"
#include "sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

// The loudest sample a file may hold, kept under the -1 dBFS the game asks for with room for
// the small overshoot MP3 coding adds.
constexpr double kCeilingDb = -2.0;
constexpr double kDecodedCeilingDb = -1.2;
// How near a decoded MP3 set by its peak comes to that peak.
constexpr double kPeakTolerance = 0.1;

std::vector<std::int16_t> quantise(const std::vector<float>& samples, double gain) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = std::round(samples[i] * gain * 32767.0);
        pcm[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return pcm;
}

} // namespace

std::string buildSound(const std::filesystem::path& recipePath, const std::filesystem::path& target,
                       int mp3KbitPerSecond) {
    namespace snd = sound;
    const std::string extension = target.extension().string();
    if (extension != ".wav" && extension != ".mp3")
        return "a sound must be named .wav or .mp3, not '" + extension + "'";

    std::ifstream file(recipePath);
    if (!file)
        return "cannot read the recipe";
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    const auto recipe = snd::parseRecipe(text.str(), error);
    if (!recipe)
        return error;

    std::vector<double> rendered;
    try {
        rendered = snd::render(*recipe);
    } catch (const std::exception& e) {
        return e.what();
    }
    std::vector<float> samples(rendered.begin(), rendered.end());

    // Level: the loudest moment meets the recipe's target, unless that would push the peak
    // past the ceiling, in which case the peak decides. A sound set by its peak (a tap, too
    // short for a loudness meter to weigh) is scaled to put its highest sample there.
    const double loudness = snd::momentaryLoudness(samples, snd::kRate, recipe->looping());
    const double peak = snd::peakDb(samples);
    if (!std::isfinite(loudness) || !std::isfinite(peak))
        return "the recipe renders silence";
    const bool byPeak = recipe->peak < 0;
    double gainDb = byPeak ? recipe->peak - peak : std::min(recipe->level - loudness, kCeilingDb - peak);

    std::vector<unsigned char> bytes;
    if (extension == ".wav") {
        bytes = snd::encodeWav(quantise(samples, std::pow(10.0, gainDb / 20.0)));
    } else {
        // MP3 coding moves a peak a little; measure what a decoder gives and step until the
        // decoded peak is where the recipe puts it, or under the ceiling.
        for (int attempt = 0;; ++attempt) {
            error = snd::encodeMp3(quantise(samples, std::pow(10.0, gainDb / 20.0)), recipe->looping(), bytes,
                                   mp3KbitPerSecond);
            if (!error.empty())
                return error;
            const double decodedPeak = snd::peakDb(snd::decodeMp3(bytes));
            const double off = byPeak ? decodedPeak - recipe->peak : decodedPeak - kDecodedCeilingDb;
            if (byPeak ? std::abs(off) <= kPeakTolerance : off <= 0)
                break;
            if (attempt == 3)
                return "the decoded MP3 peaks at " + std::to_string(decodedPeak) + " dBFS";
            gainDb -= off + (byPeak ? 0.0 : 0.1);
        }
    }
    return snd::writeFile(target, bytes);
}

} // namespace assetgen
