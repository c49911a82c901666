#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace engine {

class AssetPaths;
class Trace;

// What the engine needs from a sound device. Effects carry ids chosen by the engine.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // False, with the reason, when the file cannot be played (not a sound it can read).
    virtual bool playMusic(const std::filesystem::path& file, bool loop, std::string& error) = 0;
    virtual void stopMusic() = 0;
    virtual bool playEffect(unsigned id, const std::filesystem::path& file, bool loop, float pitch, float pan,
                            float gain, std::string& error) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
};

// The game's sound API: one background music at a time (a new one replaces it), effects with
// ids (never 0). Calls are recorded in the trace. Without a device, or for a missing or broken
// file, the game goes on silent; a file that cannot be played is logged once, not at every play.
class Audio {
public:
    using LogFunction = std::function<void(const std::string&)>;

    Audio(const AssetPaths& paths, Trace& trace, LogFunction log);

    void setBackend(AudioBackend* backend) { backend_ = backend; }

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();

    const std::string& currentMusic() const { return music_; }
    bool isMusicPlaying() const { return musicPlaying_; }

private:
    bool locate(const std::string& file, std::filesystem::path& resolved);
    void reportOnce(const std::string& file, const std::string& line);

    const AssetPaths& paths_;
    Trace& trace_;
    LogFunction log_;
    AudioBackend* backend_ = nullptr;
    unsigned nextId_ = 1;
    std::string music_;
    bool musicPlaying_ = false;
    std::set<std::string> reported_;
};

} // namespace engine
