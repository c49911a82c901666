// Every sound file the game opens, decoded as the game decodes it and checked against what a
// child should hear: the right container, a sensible length, no clipping, no click where an
// effect starts or stops, loops that wrap without a seam, and an even loudness across files.

#include "AudioFile.h"
#include "sound/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quillmere::test::AudioFile;
using quillmere::test::Container;

namespace {

enum class Kind { Tap, Chime, Music, ToolLoop };

struct Limits {
    double minSeconds, maxSeconds;
    double minLoudness, maxLoudness; // momentary loudness of the loudest moment
    bool loops;
};

const std::map<Kind, Limits> kLimits{
    {Kind::Tap, {0.02, 0.15, -30, -18, false}},
    {Kind::Chime, {0.2, 1.0, -27, -17, false}},
    {Kind::Music, {20, 40, -24, -16, true}},
    {Kind::ToolLoop, {1, 3, -28, -18, true}},
};

struct Case {
    const char* path; // as the game names it
    Kind kind;
};

const Case kCases[] = {
    {"Sounds/click.mp3", Kind::Tap},         {"sounds/btnclick.wav", Kind::Tap},
    {"Sounds/sparkle.mp3", Kind::Chime},     {"Sounds/mainmusic.wav", Kind::Music},
    {"Sounds/mainmenu.mp3", Kind::Music},    {"Sounds/TruckCleaningSceneMusic.wav", Kind::Music},
    {"Sounds/Rub.mp3", Kind::ToolLoop},      {"Sounds/shower.wav", Kind::ToolLoop},
    {"Sounds/spray.wav", Kind::ToolLoop},    {"Sounds/machine.mp3", Kind::ToolLoop},
    {"Sounds/air-leak.mp3", Kind::ToolLoop},
};

// Names a case by its file in test output.
[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.path; }

fs::path assetDir() { return QUILLMERE_ASSET_DIR; }

const AudioFile& decoded(const std::string& path) {
    static std::map<std::string, AudioFile> cache;
    auto found = cache.find(path);
    if (found == cache.end())
        found = cache.emplace(path, quillmere::test::readAudio(assetDir() / path)).first;
    return found->second;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

double maxAbs(const std::vector<float>& s, std::size_t from, std::size_t count) {
    float m = 0;
    for (std::size_t i = from; i < from + count; ++i)
        m = std::max(m, std::abs(s[i]));
    return m;
}

double toDb(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

class SoundFile : public ::testing::TestWithParam<Case> {
protected:
    const AudioFile& file() {
        const AudioFile& f = decoded(GetParam().path);
        EXPECT_EQ(f.error, "") << GetParam().path;
        return f;
    }
    const Limits& limits() const { return kLimits.at(GetParam().kind); }
    std::size_t ms(double milliseconds) const { return static_cast<std::size_t>(milliseconds * 44.1); }
};

TEST_P(SoundFile, ContainerMatchesItsExtension) {
    const fs::path path = assetDir() / GetParam().path;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const Container expected = path.extension() == ".wav" ? Container::Wav : Container::Mp3;
    EXPECT_EQ(quillmere::test::sniff(path), expected);
    const AudioFile& f = file();
    EXPECT_EQ(f.rate, 44100);
    if (expected == Container::Wav) {
        EXPECT_EQ(f.bits, 16);
    }
}

TEST_P(SoundFile, LastsAsLongAsItsKindShould) {
    const AudioFile& f = file();
    EXPECT_GE(f.seconds(), limits().minSeconds);
    EXPECT_LE(f.seconds(), limits().maxSeconds);
}

TEST_P(SoundFile, PeaksBelowMinusOneDecibel) {
    const AudioFile& f = file();
    ASSERT_FALSE(f.samples.empty());
    EXPECT_LT(assetgen::sound::peakDb(f.samples), -1.0);
}

TEST_P(SoundFile, LoudnessSitsInItsBand) {
    const AudioFile& f = file();
    ASSERT_FALSE(f.samples.empty());
    const double loudness = assetgen::sound::momentaryLoudness(f.samples, f.rate, limits().loops);
    EXPECT_GE(loudness, limits().minLoudness);
    EXPECT_LE(loudness, limits().maxLoudness);
}

// A one-shot starts and stops in silence and ramps in and out: the first half millisecond
// stays well under the peak and the last 3 ms have nearly faded.
class OneShot : public SoundFile {};
class Loop : public SoundFile {};
class ToolLoop : public SoundFile {};

TEST_P(OneShot, FadesInAndOut) {
    const AudioFile& f = file();
    ASSERT_GT(f.samples.size(), ms(10));
    const double peak = maxAbs(f.samples, 0, f.samples.size());
    EXPECT_LT(std::abs(f.samples.front()), 0.001);
    EXPECT_LT(std::abs(f.samples.back()), 0.001);
    EXPECT_LT(maxAbs(f.samples, 0, ms(0.5)), 0.25 * peak) << "starts with a click";
    EXPECT_LT(maxAbs(f.samples, f.samples.size() - ms(3), ms(3)), 0.1 * peak) << "stops with a click";
}

// Played end to end, the last sample runs into the first: the step across the wrap is no
// bigger than the steps between neighbouring samples just before and after it.
TEST_P(Loop, WrapsWithoutAJump) {
    const AudioFile& f = file();
    const auto& s = f.samples;
    const std::size_t n = s.size(), window = ms(20);
    ASSERT_GT(n, 4 * window);
    double sum = 0;
    for (std::size_t i = n - window; i < n; ++i)
        sum += std::pow(s[i] - s[i - 1], 2);
    for (std::size_t i = 1; i <= window; ++i)
        sum += std::pow(s[i] - s[i - 1], 2);
    const double typical = std::sqrt(sum / (2.0 * static_cast<double>(window)));
    const double jump = std::abs(s.front() - s.back());
    EXPECT_LE(jump, 3.0 * typical + 2.0 / 32768) << "wrap step " << jump << ", typical step " << typical;
}

// A tool sound keeps its level across the wrap: no gap or fade at either end (as MP3 padding
// or a one-shot's fades would leave), and no step in loudness between the end and the start.
TEST_P(ToolLoop, KeepsItsLevelAcrossTheWrap) {
    const AudioFile& f = file();
    const auto& s = f.samples;
    // Each 5 ms edge against 20 ms a little further in, clear of any fade a bad file might have.
    const std::size_t n = s.size(), edge = ms(5), inside = ms(20), away = ms(15);
    ASSERT_GT(n, 2 * (away + inside));
    const double first = toDb(rms(s, 0, edge)), afterFirst = toDb(rms(s, away, inside));
    const double last = toDb(rms(s, n - edge, edge)), beforeLast = toDb(rms(s, n - away - inside, inside));
    EXPECT_GT(first, afterFirst - 6) << "the first 5 ms are quieter than what follows: a gap or a fade-in";
    EXPECT_GT(last, beforeLast - 6) << "the last 5 ms are quieter than what precedes: a gap or a fade-out";
    const double end = toDb(rms(s, n - ms(10), ms(10))), start = toDb(rms(s, 0, ms(10)));
    EXPECT_NEAR(end, start, 3.0) << "level steps at the wrap";
}

std::vector<Case> casesOf(std::initializer_list<Kind> kinds) {
    std::vector<Case> picked;
    for (const Case& c : kCases)
        if (std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end())
            picked.push_back(c);
    return picked;
}

std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name = param.param.path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(GameSounds, SoundFile, ::testing::ValuesIn(kCases), caseName);
INSTANTIATE_TEST_SUITE_P(GameSounds, OneShot, ::testing::ValuesIn(casesOf({Kind::Tap, Kind::Chime})), caseName);
INSTANTIATE_TEST_SUITE_P(GameSounds, Loop, ::testing::ValuesIn(casesOf({Kind::Music, Kind::ToolLoop})), caseName);
INSTANTIATE_TEST_SUITE_P(GameSounds, ToolLoop, ::testing::ValuesIn(casesOf({Kind::ToolLoop})), caseName);

// No file may jump out at a child: the loudest and the quietest are within a few decibels,
// and no effect is louder than the music it plays over.
TEST(GameSounds, LoudnessIsEvenAcrossFiles) {
    double loudest = -1e9, quietest = 1e9, loudestMusic = -1e9, loudestEffect = -1e9;
    for (const Case& c : kCases) {
        const AudioFile& f = decoded(c.path);
        if (!f.error.empty() || f.samples.empty())
            continue;
        const bool loops = kLimits.at(c.kind).loops;
        const double l = assetgen::sound::momentaryLoudness(f.samples, f.rate, loops);
        const double peak = assetgen::sound::peakDb(f.samples);
        std::printf("  %-36s %6.2f s  peak %6.2f dBFS  loudness %6.2f\n", c.path, f.seconds(), peak, l);
        loudest = std::max(loudest, l);
        quietest = std::min(quietest, l);
        double& group = c.kind == Kind::Music ? loudestMusic : loudestEffect;
        group = std::max(group, l);
    }
    EXPECT_LE(loudest - quietest, 8.0);
    EXPECT_LE(loudestEffect, loudestMusic + 1.0);
}

} // namespace
