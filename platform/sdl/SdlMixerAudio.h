#pragma once

#include "audio/Audio.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// Plays music and effects through SDL_mixer. The device opens on a thread of its own, so the
// first frame need not wait for it; what the game asks for meanwhile waits in order and is
// done as soon as the device is open (a file found unplayable then is reported on standard
// error). If no device opens, it stays silent and says so once through onFailure; the game
// goes on. The platform can pause the whole output (the app is away: every sound holds where
// it is, and what starts meanwhile waits too) and mute it (the sounds go on unheard); neither
// changes what the game asked for.
class SdlMixerAudio : public engine::AudioBackend {
public:
    // beforeOpening runs first on the opening thread (a test holds the device back with it).
    explicit SdlMixerAudio(std::function<void(const std::string& reason)> onFailure = {},
                           std::function<void()> beforeOpening = {});
    ~SdlMixerAudio() override;
    // Waits for the device; whether it opened.
    bool waitUntilOpen();
    bool isOpen() { return waitUntilOpen(); }
    // Without waiting: the device could not be opened.
    bool failed() const { return state_.load() == State::Failed; }
    // Why it could not (once it has failed).
    const std::string& error() const { return error_; }

    void setPaused(bool paused);
    bool paused() const { return paused_.load(); }
    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }

    bool playMusic(const std::filesystem::path& file, bool loop, std::string& error) override;
    void stopMusic() override;
    bool playEffect(unsigned id, const std::filesystem::path& file, bool loop, float pitch, float pan, float gain,
                    std::string& error) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

private:
    enum class State { Opening, Open, Failed };
    void openDevice();
    // True when the device is open: the caller acts now. Otherwise the call is kept for when
    // it opens (or dropped where there is none), and the caller has nothing to report.
    bool openNow(std::function<void()> later);
    void applyPause(bool paused);
    bool playMusicNow(const std::filesystem::path& file, bool loop, std::string& error);
    bool playEffectNow(unsigned id, const std::filesystem::path& file, bool loop, float pan, float gain,
                       std::string& error);
    void stopEffectNow(unsigned id);
    Mix_Chunk* chunk(const std::filesystem::path& file, std::string& error);

    static void silenceWhenMuted(void* self, std::uint8_t* stream, int length);

    // SDL_mixer's functions, loaded when the device opens.
    struct Library;
    std::unique_ptr<Library> mix_;
    std::function<void(const std::string&)> onFailure_;
    std::atomic<State> state_{State::Opening};
    std::string error_;
    std::mutex mutex_; // guards the queue and the hand-over from opening to open
    std::vector<std::function<void()>> queue_;
    std::atomic<bool> paused_{false};
    // Read by the mixer's thread.
    std::atomic<bool> muted_{false};
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::thread opener_;
};

} // namespace platform
