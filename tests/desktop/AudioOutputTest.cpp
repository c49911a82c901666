// What the sound device is given while the game is away or muted, heard through SDL's disk
// driver, which writes the device's output to a file as it plays.
#include "ProgramRunner.h"

#include "sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class HeardOutput : public ::testing::Test {
protected:
    void SetUp() override {
        output = fs::path(tempDir()) / "device.raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        ASSERT_EQ(SDL_Init(0), 0);
    }
    void TearDown() override { SDL_Quit(); }

    // The loudest sample the device played over a third of a second, once the last change has
    // had a few buffers' time to reach it.
    int loudestSoon() const {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        const auto from = fs::file_size(output);
        std::this_thread::sleep_for(std::chrono::milliseconds(330));
        const auto to = fs::file_size(output);
        std::ifstream in(output, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from & ~std::uintmax_t{1}));
        std::vector<std::int16_t> samples((to - from) / 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        EXPECT_GT(samples.size(), 10000u) << "the device played on";
        int loudest = 0;
        for (const auto s : samples)
            loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        return loudest;
    }
    static fs::path asset(const char* name) { return fs::path(QUILLMERE_ASSET_DIR) / name; }

    fs::path output;
};

// Muted or away, the device hears silence; the sound carries on afterwards, effects started
// while away included.
TEST_F(HeardOutput, AwayOrMutedTheDeviceHearsSilenceAndThenTheSoundGoesOn) {
    platform::SdlMixerAudio audio;
    ASSERT_TRUE(audio.isOpen()) << audio.error();
    std::string error;
    ASSERT_TRUE(audio.playMusic(asset("Sounds/mainmusic.wav"), true, error)) << error;
    ASSERT_TRUE(audio.playEffect(1, asset("Sounds/shower.wav"), true, 1, 0, 1, error)) << error;
    constexpr int kAudible = 300;
    EXPECT_GT(loudestSoon(), kAudible) << "playing";

    audio.setMuted(true);
    EXPECT_EQ(loudestSoon(), 0) << "muted";
    audio.setMuted(false);
    EXPECT_GT(loudestSoon(), kAudible) << "unmuted";

    audio.setPaused(true);
    EXPECT_EQ(loudestSoon(), 0) << "away";
    ASSERT_TRUE(audio.playEffect(2, asset("Sounds/spray.wav"), true, 1, 0, 1, error)) << error;
    audio.stopMusic();
    ASSERT_TRUE(audio.playMusic(asset("Sounds/mainmenu.mp3"), true, error)) << error;
    EXPECT_EQ(loudestSoon(), 0) << "what starts while away waits too";
    audio.setPaused(false);
    EXPECT_GT(loudestSoon(), kAudible) << "back";
}

} // namespace
