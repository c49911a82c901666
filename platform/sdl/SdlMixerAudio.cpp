/*
 * Plays music and effects through SDL_mixer, accepting requests while the device is still opening
 * on a second thread. Play, stop and pause requests ask openNow() first: with an open device the
 * caller acts at once, and before that the same work is queued for openDevice() to run in order.
 * mutex_ and state_ guard that hand-over, so a request is neither run twice nor overtaken by a
 * later one. The destructor joins the opening thread before it takes the mixer down.
 */
#include "sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace platform {

namespace {

constexpr int kChannels = 32;

// Which effect id plays on each channel; a channel that finishes forgets its id, so stopping
// an old id never cuts a newer effect that reused the channel. Written by the mixer's thread.
std::array<std::atomic<unsigned>, kChannels>& channelIds() {
    static std::array<std::atomic<unsigned>, kChannels> ids{};
    return ids;
}

void channelFinished(int channel) {
    if (channel >= 0 && channel < kChannels)
        channelIds()[static_cast<std::size_t>(channel)].store(0);
}

} // namespace

SdlMixerAudio::SdlMixerAudio(std::function<void(const std::string&)> onFailure, std::function<void()> beforeOpening)
    : onFailure_(std::move(onFailure)) {
    // Started once every member is there: the opener plays what was queued.
    opener_ = std::thread([this, beforeOpening = std::move(beforeOpening)] {
        if (beforeOpening)
            beforeOpening();
        openDevice();
    });
}

void SdlMixerAudio::openDevice() {
    std::string error;
    bool opened = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // Read before the two quit calls, which could replace the message. They undo what
            // succeeded here, because the destructor closes nothing after a failed opening.
            error = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            Mix_AllocateChannels(kChannels);
            Mix_ChannelFinished(channelFinished);
            Mix_SetPostMix(&SdlMixerAudio::silenceWhenMuted, this);
            opened = true;
        }
    }
    // Held until state_ is set, so a request made meanwhile waits in openNow() and then finds the
    // final state. Queued calls must not go through openNow() themselves, as that would lock
    // mutex_ twice.
    std::lock_guard lock(mutex_);
    if (opened) {
        // In the order the game asked, before anything asked from now on.
        for (auto& call : queue_)
            call();
        // Set after the queue has run: openNow() looks at state_ before it takes the lock, so an
        // earlier Open would let new requests overtake the queued ones.
        state_ = State::Open;
    } else {
        error_ = error;
        state_ = State::Failed;
        if (onFailure_)
            onFailure_(error);
    }
    queue_.clear();
}

bool SdlMixerAudio::waitUntilOpen() {
    if (opener_.joinable())
        opener_.join();
    return state_.load() == State::Open;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!waitUntilOpen())
        return;
    // The callback holds a pointer to this object, so it goes first. Playback stops before music
    // and chunks are freed, since the mixer reads their samples while they play.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_)
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::openNow(std::function<void()> later) {
    if (state_.load() == State::Open)
        return true;
    // The opener may have finished since the first look, so the state is read again under the
    // lock. Still Opening queues the call, Open leaves it to the caller, and Failed drops it.
    std::lock_guard lock(mutex_);
    if (state_.load() == State::Opening)
        queue_.push_back(std::move(later));
    return state_.load() == State::Open;
}

void SdlMixerAudio::silenceWhenMuted(void* self, std::uint8_t* stream, int length) {
    // The output is signed 16-bit, whose silence is all zero bytes.
    if (static_cast<SdlMixerAudio*>(self)->muted_.load() && length > 0)
        SDL_memset(stream, 0, static_cast<std::size_t>(length));
}

void SdlMixerAudio::setPaused(bool paused) {
    if (paused == paused_.load())
        return;
    // Set before anything is queued, because playMusicNow() and playEffectNow() read it as they
    // start: a play queued earlier is then paused as soon as it begins.
    paused_.store(paused);
    if (openNow([this, paused] { applyPause(paused); }))
        applyPause(paused);
}

void SdlMixerAudio::applyPause(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

namespace {

void reportLater(const std::string& what, const std::filesystem::path& file, const std::string& error) {
    std::cerr << "quillmere: cannot play " << what << " \"" << file.string() << "\": " << error << "\n";
}

} // namespace

bool SdlMixerAudio::playMusic(const std::filesystem::path& file, bool loop, std::string& error) {
    if (!openNow([this, file, loop] {
            std::string late;
            if (!playMusicNow(file, loop, late))
                reportLater("music", file, late);
        }))
        return true;
    return playMusicNow(file, loop, error);
}

bool SdlMixerAudio::playMusicNow(const std::filesystem::path& file, bool loop, std::string& error) {
    // The old music goes before the new file is loaded, so a file that fails leaves silence and a
    // null music_.
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        error = std::string("not a readable sound (") + Mix_GetError() + ")";
        return false;
    }
    Mix_PlayMusic(music_, loop ? -1 : 1);
    if (paused_.load())
        Mix_PauseMusic();
    return true;
}

void SdlMixerAudio::stopMusic() {
    if (openNow([] { Mix_HaltMusic(); }))
        Mix_HaltMusic();
}

// Loads a file once and keeps it until the destructor, keyed by its path. A failed load is kept as
// null, so asking again gives a shorter error without reading the disk.
Mix_Chunk* SdlMixerAudio::chunk(const std::filesystem::path& file, std::string& error) {
    const auto found = chunks_.find(file.string());
    if (found != chunks_.end()) {
        if (!found->second)
            error = "not a readable sound";
        return found->second;
    }
    Mix_Chunk* loaded = Mix_LoadWAV(file.c_str());
    if (!loaded)
        error = std::string("not a readable sound (") + Mix_GetError() + ")";
    chunks_[file.string()] = loaded;
    return loaded;
}

bool SdlMixerAudio::playEffect(unsigned id, const std::filesystem::path& file, bool loop, float, float pan, float gain,
                               std::string& error) {
    if (!openNow([this, id, file, loop, pan, gain] {
            std::string late;
            if (!playEffectNow(id, file, loop, pan, gain, late))
                reportLater("sound", file, late);
        }))
        return true;
    return playEffectNow(id, file, loop, pan, gain, error);
}

bool SdlMixerAudio::playEffectNow(unsigned id, const std::filesystem::path& file, bool loop, float pan, float gain,
                                  std::string& error) {
    Mix_Chunk* c = chunk(file, error);
    if (!c)
        return false;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels)
        return true; // every channel busy: this one is not heard, the file is fine
    if (paused_.load())
        Mix_Pause(channel);
    channelIds()[static_cast<std::size_t>(channel)].store(id);
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Pan lowers the far side and leaves the near one full: 0.5 gives 127.5, rounded to 128, on
    // the left and 255 on the right, while 0 gives 255 on both.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return true;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    // 0 marks an idle channel in channelIds(), so a search for it would match those instead of an
    // effect.
    if (id != 0 && openNow([this, id] { stopEffectNow(id); }))
        stopEffectNow(id);
}

void SdlMixerAudio::stopEffectNow(unsigned id) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (channelIds()[static_cast<std::size_t>(channel)].load() == id)
            Mix_HaltChannel(channel);
}

void SdlMixerAudio::stopAllEffects() {
    if (openNow([] { Mix_HaltChannel(-1); }))
        Mix_HaltChannel(-1);
}

} // namespace platform
