// Every sound file the game opens, decoded as the game decodes it and checked against what a
// child should hear: the right container, a sensible length, no clipping, no click where an
// effect starts or stops, loops that wrap without a seam or a gap, something left to hear on a
// phone's speaker, and the balance between files: even loudness, the reward standing out.

#include "AudioFile.h"
#include "GameSounds.h"
#include "SoundMeasures.h"
#include "sound/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quillmere::test::AudioFile;
using quillmere::test::Container;
using quillmere::test::decodedSound;
using quillmere::test::GameSound;
using quillmere::test::gameSoundName;
using quillmere::test::gameSounds;
using quillmere::test::gameSoundsOf;
using quillmere::test::Kind;
using quillmere::test::loops;

namespace {

struct Limits {
    double minSeconds, maxSeconds;
};

const std::map<Kind, Limits> kLimits{
    {Kind::Tap, {0.02, 0.15}},
    {Kind::Chime, {0.2, 1.0}},
    {Kind::Music, {20, 40}},
    {Kind::ToolLoop, {1, 3}},
};

fs::path assetDir() { return QUILLMERE_ASSET_DIR; }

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

double loudestMoment(const GameSound& sound) {
    const AudioFile& f = decodedSound(sound.path);
    return assetgen::sound::momentaryLoudness(f.samples, f.rate, loops(sound.kind));
}

double average(const GameSound& sound) {
    const AudioFile& f = decodedSound(sound.path);
    return assetgen::sound::averageLoudness(f.samples, f.rate, loops(sound.kind));
}

class SoundFile : public ::testing::TestWithParam<GameSound> {
protected:
    const AudioFile& file() {
        const AudioFile& f = decodedSound(GetParam().path);
        EXPECT_EQ(f.error, "") << GetParam().path;
        return f;
    }
    const Limits& limits() const { return kLimits.at(GetParam().kind); }
    bool loop() const { return loops(GetParam().kind); }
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

TEST_P(SoundFile, PeakAndLoudnessSitInTheirWindows) {
    const AudioFile& f = file();
    ASSERT_FALSE(f.samples.empty());
    const GameSound& c = GetParam();
    const double peak = assetgen::sound::peakDb(f.samples);
    EXPECT_GE(peak, c.minPeak);
    EXPECT_LE(peak, c.maxPeak);
    const double loudness = loudestMoment(c);
    EXPECT_GE(loudness, c.minLoudness);
    EXPECT_LE(loudness, c.maxLoudness);
}

// Most children hear the game through a phone's or a tablet's small speaker, which plays
// little below 500 Hz: a sound made of low hum alone all but vanishes there.
TEST_P(SoundFile, KeepsItsLoudnessOnASmallSpeaker) {
    const AudioFile& f = file();
    ASSERT_FALSE(f.samples.empty());
    const double full = assetgen::sound::momentaryLoudness(f.samples, f.rate, loop());
    const auto small = quillmere::test::throughSmallSpeaker(f.samples, f.rate, loop());
    const double onPhone = assetgen::sound::momentaryLoudness(small, f.rate, loop());
    EXPECT_GT(onPhone, full - 6.0) << "a phone's speaker plays it " << full - onPhone << " dB quieter";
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

// A loop goes on sounding through its wrap: the music's last notes ring into its first, so the
// half second before the wrap and the moment after it are no quieter than the quietest moment
// anywhere else, and nowhere does the loop fall near silent (a tune that ends on a rest, or a
// file padded with silence, leaves a gap every time round).
TEST_P(Loop, GoesOnSoundingAcrossTheWrap) {
    const AudioFile& f = file();
    ASSERT_GT(f.seconds(), 1.0);
    const auto level = quillmere::test::seamLevel(f.samples, f.rate);
    EXPECT_GE(level.atWrap, level.quietestElsewhere - 3.0)
        << "at the wrap " << level.atWrap << " dB, elsewhere no quieter than " << level.quietestElsewhere << " dB";
    EXPECT_GE(std::min(level.atWrap, level.quietestElsewhere), level.median - 20.0)
        << "the loop falls to " << std::min(level.atWrap, level.quietestElsewhere) << " dB, its median is "
        << level.median << " dB";
}

// A tool sound keeps its level across the wrap: its first and last 5 ms are no quieter than
// the quietest 5 ms anywhere else in it (a gap or a fade at either end, as MP3 padding or a
// one-shot's fades would leave, is), and the level does not step between the end and the start.
TEST_P(ToolLoop, KeepsItsLevelAcrossTheWrap) {
    const AudioFile& f = file();
    const auto& s = f.samples;
    const std::size_t n = s.size(), edge = ms(5);
    ASSERT_GT(n, 10 * edge);
    double quietest = 1e9;
    for (std::size_t at = edge; at + 2 * edge <= n; at += ms(1))
        quietest = std::min(quietest, toDb(rms(s, at, edge)));
    const double first = toDb(rms(s, 0, edge)), last = toDb(rms(s, n - edge, edge));
    EXPECT_GT(first, quietest - 3) << "the first 5 ms are quieter than anything in the loop: a gap or a fade-in";
    EXPECT_GT(last, quietest - 3) << "the last 5 ms are quieter than anything in the loop: a gap or a fade-out";
    const double end = toDb(rms(s, n - ms(10), ms(10))), start = toDb(rms(s, 0, ms(10)));
    EXPECT_NEAR(end, start, 3.0) << "level steps at the wrap";
}

INSTANTIATE_TEST_SUITE_P(GameSounds, SoundFile, ::testing::ValuesIn(gameSounds()), gameSoundName);
INSTANTIATE_TEST_SUITE_P(GameSounds, OneShot, ::testing::ValuesIn(gameSoundsOf({Kind::Tap, Kind::Chime})),
                         gameSoundName);
INSTANTIATE_TEST_SUITE_P(GameSounds, Loop, ::testing::ValuesIn(gameSoundsOf({Kind::Music, Kind::ToolLoop})),
                         gameSoundName);
INSTANTIATE_TEST_SUITE_P(GameSounds, ToolLoop, ::testing::ValuesIn(gameSoundsOf({Kind::ToolLoop})), gameSoundName);

// The figures of every file, for the record: peak, loudest moment, average over a loop, what
// a phone's speaker keeps, brightness and the level across the wrap.
TEST(GameSounds, Figures) {
    std::printf("  %-36s %7s %8s %8s %8s %7s %7s %s\n", "file", "seconds", "peak", "loudest", "average", "phone",
                "centre", "wrap / elsewhere / median (dB RMS)");
    for (const GameSound& c : gameSounds()) {
        const AudioFile& f = decodedSound(c.path);
        ASSERT_EQ(f.error, "") << c.path;
        ASSERT_FALSE(f.samples.empty()) << c.path;
        const bool loop = loops(c.kind);
        const double loudest = loudestMoment(c);
        const double phone = assetgen::sound::momentaryLoudness(
            quillmere::test::throughSmallSpeaker(f.samples, f.rate, loop), f.rate, loop);
        std::printf("  %-36s %7.2f %8.2f %8.2f %8.2f %7.2f %7.0f", c.path, f.seconds(),
                    assetgen::sound::peakDb(f.samples), loudest, average(c), phone - loudest,
                    quillmere::test::Spectrum(f.samples, f.rate).centroid());
        if (loop) {
            const auto level = quillmere::test::seamLevel(f.samples, f.rate);
            std::printf(" %6.1f / %6.1f / %6.1f", level.atWrap, level.quietestElsewhere, level.median);
        }
        std::printf("\n");
    }
}

// No file may jump out at a child: the music files are as loud as each other, and apart from
// the taps (judged by their peak) no file's loudest moment is far from another's.
TEST(GameSounds, LoudnessIsEvenAcrossFiles) {
    double loudest = -1e9, quietest = 1e9, loudestMusic = -1e9, quietestMusic = 1e9;
    for (const GameSound& c : gameSoundsOf({Kind::Chime, Kind::Music, Kind::ToolLoop})) {
        const double l = loudestMoment(c);
        loudest = std::max(loudest, l);
        quietest = std::min(quietest, l);
        if (c.kind == Kind::Music) {
            loudestMusic = std::max(loudestMusic, average(c));
            quietestMusic = std::min(quietestMusic, average(c));
        }
    }
    EXPECT_LE(loudest - quietest, 4.0);
    EXPECT_LE(loudestMusic - quietestMusic, 1.5);
}

// The balance between kinds: the sparkle, the child's reward, stands a little above the music's
// loudest moments and well above every tap; a tool's working sound, heard over the music for as
// long as the child works, is about as loud as the music on average.
TEST(GameSounds, RewardStandsOutAndToolsMatchTheMusic) {
    const GameSound sparkle = gameSoundsOf({Kind::Chime}).at(0);
    const double reward = loudestMoment(sparkle);
    for (const GameSound& tap : gameSoundsOf({Kind::Tap}))
        EXPECT_GE(reward, loudestMoment(tap) + 6.0) << tap.path << " against " << sparkle.path;
    double music = 0, loudestMusic = -1e9;
    const auto tunes = gameSoundsOf({Kind::Music});
    for (const GameSound& tune : tunes) {
        music += average(tune) / static_cast<double>(tunes.size());
        loudestMusic = std::max(loudestMusic, loudestMoment(tune));
    }
    EXPECT_GE(reward, loudestMusic) << sparkle.path << " against the music";
    EXPECT_LE(reward, loudestMusic + 4.0) << sparkle.path << " would startle over the music";
    for (const GameSound& tool : gameSoundsOf({Kind::ToolLoop}))
        EXPECT_NEAR(average(tool), music, 1.5) << tool.path << " against the music's average " << music;
}

// The shower and the spray are both water hissing; a child tells them apart by where they sit:
// the shower a low rush with the patter of drops, the spray a fine hiss far above it.
TEST(GameSounds, ShowerAndSprayAreToldApart) {
    const AudioFile& shower = decodedSound("Sounds/shower.wav");
    const AudioFile& spray = decodedSound("Sounds/spray.wav");
    ASSERT_FALSE(shower.samples.empty());
    ASSERT_FALSE(spray.samples.empty());
    const double low = quillmere::test::Spectrum(shower.samples, shower.rate).centroid();
    const double high = quillmere::test::Spectrum(spray.samples, spray.rate).centroid();
    EXPECT_GE(std::log2(high / low), 2.0) << "shower centred at " << low << " Hz, spray at " << high << " Hz";
}

} // namespace
