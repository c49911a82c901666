/*
 * Forwards the engine's sound calls to JavaScript functions. Whether audio could be opened is
 * asked once, in the constructor, and the calls that follow go by that answer: without audio,
 * starting music or an effect fails with an error, while stopping, pausing and muting do nothing.
 */
#include "web/WebAudio.h"

extern "C" {
// platform/web/page/library.js
int quillmere_audio_open();
void quillmere_audio_music(const char* file, int loop);
void quillmere_audio_stop_music();
void quillmere_audio_effect(unsigned id, const char* file, int loop, float pitch, float pan, float gain);
void quillmere_audio_stop_effect(unsigned id);
void quillmere_audio_stop_all_effects();
void quillmere_audio_pause(int paused);
void quillmere_audio_mute(int muted);
}

namespace platform {

WebAudio::WebAudio() : available_(quillmere_audio_open() != 0) {}

bool WebAudio::playMusic(const std::filesystem::path& file, bool loop, std::string& error) {
    if (!available_) {
        error = "the browser has no Web Audio";
        return false;
    }
    // True means only that the request was handed over: the JavaScript function returns nothing,
    // so a file that cannot be played is not reported here.
    quillmere_audio_music(file.c_str(), loop ? 1 : 0);
    return true;
}

void WebAudio::stopMusic() {
    if (available_)
        quillmere_audio_stop_music();
}

bool WebAudio::playEffect(unsigned id, const std::filesystem::path& file, bool loop, float pitch, float pan, float gain,
                          std::string& error) {
    if (!available_) {
        error = "the browser has no Web Audio";
        return false;
    }
    // The name is a pointer into the caller's path, good only while that path lives.
    quillmere_audio_effect(id, file.c_str(), loop ? 1 : 0, pitch, pan, gain);
    return true;
}

void WebAudio::stopEffect(unsigned id) {
    if (available_)
        quillmere_audio_stop_effect(id);
}

void WebAudio::stopAllEffects() {
    if (available_)
        quillmere_audio_stop_all_effects();
}

void WebAudio::setPaused(bool paused) {
    if (available_)
        quillmere_audio_pause(paused ? 1 : 0);
}

void WebAudio::setMuted(bool muted) {
    if (available_)
        quillmere_audio_mute(muted ? 1 : 0);
}

} // namespace platform
