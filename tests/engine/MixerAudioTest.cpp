#include "EngineFixture.h"
#include "GameHarness.h"

#include "sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

// SDL's audio driver for one test: "dummy" opens a device that plays into nothing.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;
};

const std::filesystem::path kMusic = std::filesystem::path(GameHarness::assetDir()) / "Sounds/mainmenu.mp3";
const std::filesystem::path kEffect = std::filesystem::path(GameHarness::assetDir()) / "Sounds/click.mp3";

// The device opens on its own thread: music and an effect asked for at once, before it is
// open, are played once it is, in the order asked; a stop asked after them stops them.
TEST(MixerAudio, WhatIsPlayedWhileTheDeviceOpensIsPlayedOnceItIsOpen) {
    SDL_Init(0);
    const AudioDriver driver("dummy");
    struct Case {
        const char* name;
        bool stopAfterwards;
        bool musicPlays;
    };
    for (const Case& c : {Case{"played", false, true}, Case{"played, then stopped", true, false}}) {
        std::vector<std::string> failures;
        std::promise<void> mayOpen;
        platform::SdlMixerAudio audio([&](const std::string& reason) { failures.push_back(reason); },
                                      [opening = mayOpen.get_future().share()] { opening.wait(); });
        std::string error;
        EXPECT_TRUE(audio.playMusic(kMusic, true, error)) << c.name << ": " << error;
        EXPECT_TRUE(audio.playEffect(7, kEffect, true, 1, 0, 1, error)) << c.name << ": " << error;
        if (c.stopAfterwards) {
            audio.stopMusic();
            audio.stopAllEffects();
        }
        EXPECT_EQ(Mix_PlayingMusic(), 0) << c.name << ": nothing plays before the device is open";
        mayOpen.set_value();
        ASSERT_TRUE(audio.waitUntilOpen()) << c.name;
        EXPECT_TRUE(failures.empty()) << c.name;
        EXPECT_EQ(Mix_PlayingMusic() == 1, c.musicPlays) << c.name;
        EXPECT_EQ(Mix_Playing(-1) > 0, c.musicPlays) << c.name << ": the looping effect";
        // Once open, calls answer for themselves again.
        EXPECT_FALSE(audio.playEffect(8, "/nonexistent/sound.wav", false, 1, 0, 1, error)) << c.name;
    }
}

// No device at all: the failure is said once, every call goes on silently.
TEST(MixerAudio, WithoutADeviceTheGameIsSilentAndToldOnce) {
    SDL_Init(0);
    const AudioDriver driver("no-such-driver");
    std::vector<std::string> failures;
    platform::SdlMixerAudio audio([&](const std::string& reason) { failures.push_back(reason); });
    std::string error;
    EXPECT_TRUE(audio.playMusic(kMusic, true, error));
    EXPECT_FALSE(audio.waitUntilOpen());
    EXPECT_TRUE(audio.failed());
    EXPECT_TRUE(audio.playEffect(1, kEffect, false, 1, 0, 1, error));
    audio.stopEffect(1);
    audio.stopAllEffects();
    audio.stopMusic();
    EXPECT_EQ(failures.size(), 1u);
}

} // namespace
