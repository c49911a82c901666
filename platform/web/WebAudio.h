#pragma once

#include "audio/Audio.h"

namespace platform {

// The game's sound through the browser's Web Audio: the browser decodes the MP3 and WAV files
// (read from the page's file system), each effect is a source of its own under the engine's
// id, with its pitch, pan and gain. Browsers start sound only after the player has touched the
// page: until then effects are dropped and the music waits, starting at the first touch.
class WebAudio : public engine::AudioBackend {
public:
    WebAudio();
    // False where the browser has no Web Audio.
    bool available() const { return available_; }

    bool playMusic(const std::filesystem::path& file, bool loop, std::string& error) override;
    void stopMusic() override;
    bool playEffect(unsigned id, const std::filesystem::path& file, bool loop, float pitch, float pan, float gain,
                    std::string& error) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;

    // Held while the page is hidden.
    void setPaused(bool paused);
    // Silent (the game's sounds go on unheard) or not.
    void setMuted(bool muted);

private:
    bool available_;
};

} // namespace platform
