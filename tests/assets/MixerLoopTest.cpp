// Every looping sound as the window plays it: through the game's SDL_mixer backend on SDL's
// disk driver, which writes what the device is given to a file, here as fast as it can mix.
// Across each wrap the device must hear the file again from its first sample: nothing added
// (MP3 padding that a decoder keeps, a gap while the music starts over), nothing lost, and
// every sample as decoded.

#include "GameSounds.h"

#include "sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using quillmere::test::AudioFile;
using quillmere::test::GameSound;
using quillmere::test::Kind;

namespace {

constexpr int kWraps = 2;

class MixerLoop : public ::testing::TestWithParam<GameSound> {
protected:
    void SetUp() override {
        output_ = fs::temp_directory_path() / ("quillmere-mixer-" + std::to_string(::getpid()) + ".raw");
        fs::remove(output_);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1); // no waiting between buffers
        ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        ::unsetenv("SDL_DISKAUDIODELAY");
        fs::remove(output_);
    }

    // Plays the sound looped as the game does and returns the left channel of what the device
    // got, at least `frames` past the first sounding sample (the device may play silence for a
    // while before: it runs as soon as it opens, while the file is still loading).
    std::vector<float> heard(const GameSound& sound, std::size_t frames) {
        const fs::path file = fs::path(QUILLMERE_ASSET_DIR) / sound.path;
        {
            platform::SdlMixerAudio audio;
            EXPECT_TRUE(audio.isOpen()) << audio.error();
            if (!audio.isOpen())
                return {};
            int rate = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&rate, &format, &channels);
            EXPECT_EQ(rate, 44100);
            EXPECT_EQ(format, AUDIO_S16LSB);
            EXPECT_EQ(channels, 2);
            std::string error;
            const bool started = sound.kind == Kind::Music ? audio.playMusic(file, true, error)
                                                           : audio.playEffect(1, file, true, 1, 0, 1, error);
            EXPECT_TRUE(started) << error;
            std::size_t wanted = frames;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (fs::file_size(output_) < 4 * wanted)
                    continue;
                const std::size_t sounding = firstSounding(leftChannel());
                if (fs::file_size(output_) >= 4 * (sounding + frames))
                    break;
                wanted = sounding + frames;
            }
        }
        return leftChannel();
    }

    std::vector<float> leftChannel() const {
        std::ifstream in(output_, std::ios::binary);
        std::vector<std::int16_t> raw(fs::file_size(output_) / 4 * 2);
        in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 2));
        std::vector<float> left(raw.size() / 2);
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = static_cast<float>(raw[2 * i]) / 32768.0f;
        return left;
    }

    static std::size_t firstSounding(const std::vector<float>& s) {
        std::size_t i = 0;
        while (i < s.size() && std::abs(s[i]) < 0.5f / 32768)
            ++i;
        return i;
    }

    fs::path output_;
};

// Mean absolute difference between the device's output from `at` and the loop from `from`.
double misfit(const std::vector<float>& out, std::size_t at, const std::vector<float>& loop, std::size_t from,
              std::size_t count) {
    double sum = 0;
    for (std::size_t j = 0; j < count; ++j)
        sum += std::abs(out[at + j] - loop[(from + j) % loop.size()]);
    return sum / static_cast<double>(count);
}

TEST_P(MixerLoop, StartsOverWithoutAGapOrAStep) {
    const AudioFile& file = quillmere::test::decodedSound(GetParam().path);
    ASSERT_EQ(file.error, "");
    const std::vector<float>& loop = file.samples;
    const std::size_t n = loop.size(), probe = 2048, margin = 22050;
    const auto out = heard(GetParam(), kWraps * n + 3 * margin);

    // Before the first buffer that carries the sound the device hears silence.
    const std::size_t sounding = firstSounding(out), leading = firstSounding(loop);
    ASSERT_LT(sounding, out.size());
    ASSERT_GE(sounding, leading);
    std::size_t start = sounding - leading;
    ASSERT_LT(misfit(out, start, loop, 0, probe), 1e-4) << "the device does not play the file as decoded";

    for (int wrap = 1; wrap <= kWraps; ++wrap) {
        const std::size_t seam = start + static_cast<std::size_t>(wrap) * n;
        ASSERT_LE(seam + margin, out.size()) << "the device stopped before wrap " << wrap;
        // Where the file's first samples come round again, whatever the mixer put before them.
        long lag = 0;
        double best = 1e9;
        for (long d = -static_cast<long>(probe); d <= static_cast<long>(probe); ++d) {
            const double m = misfit(out, static_cast<std::size_t>(static_cast<long>(seam) + d), loop, 0, probe);
            if (m < best) {
                best = m;
                lag = d;
            }
        }
        double largest = 0;
        for (std::size_t j = seam - margin / 10; j < seam + margin / 10; ++j)
            largest = std::max(largest, static_cast<double>(std::abs(out[j] - loop[(j - start) % n])));
        std::printf("  %-36s wrap %d: %+ld samples, largest difference from the file within 50 ms: %.1f dBFS\n",
                    GetParam().path, wrap, lag, 20.0 * std::log10(std::max(largest, 1e-9)));
        EXPECT_EQ(lag, 0) << "wrap " << wrap << ": samples added (+) or lost (-)";
        EXPECT_LE(largest, 2.0 / 32768) << "wrap " << wrap << ": the output leaves the file";
    }
}

INSTANTIATE_TEST_SUITE_P(Window, MixerLoop,
                         ::testing::ValuesIn(quillmere::test::gameSoundsOf({Kind::Music, Kind::ToolLoop})),
                         quillmere::test::gameSoundName);

} // namespace
