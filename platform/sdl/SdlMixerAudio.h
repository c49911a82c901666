#pragma once

#include "audio/Audio.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// Plays music and effects through SDL_mixer. If no audio device opens, it stays silent and
// says so once; the game goes on. The platform can pause the whole output (the app is away:
// every sound holds where it is, and what starts meanwhile waits too) and mute it (the sounds
// go on unheard); neither changes what the game asked for.
class SdlMixerAudio : public engine::AudioBackend {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;
    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }

    bool playMusic(const std::filesystem::path& file, bool loop, std::string& error) override;
    void stopMusic() override;
    bool playEffect(unsigned id, const std::filesystem::path& file, bool loop, float pitch, float pan, float gain,
                    std::string& error) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

private:
    Mix_Chunk* chunk(const std::filesystem::path& file, std::string& error);

    static void silenceWhenMuted(void* self, std::uint8_t* stream, int length);

    bool open_ = false;
    bool paused_ = false;
    // Read by the mixer's thread.
    std::atomic<bool> muted_{false};
    std::string error_;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
};

} // namespace platform
