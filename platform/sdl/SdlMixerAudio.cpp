/*
 * Opens the sound device on its own thread and plays through function pointers looked up in
 * SDL_mixer at run time. Playing, stopping and pausing pass through openNow: while the device is
 * opening they are queued as closures, once it is open they act at once, and after a failure they
 * are dropped. openDevice replays the queue and changes state_ under mutex_, which keeps the calls
 * in order. The channel ids and the paused and muted flags are atomics because threads share them.
 */
#include "sdl/SdlMixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace platform {

// Names without their Mix_ prefix, expanded twice in Library: to declare the pointers and to look
// them up. A function added here gets both.
#define QUILLMERE_MIXER_FUNCTIONS(F)                                                                                   \
    F(Init)                                                                                                            \
    F(Quit) F(OpenAudio) F(CloseAudio) F(AllocateChannels) F(ChannelFinished) F(SetPostMix) F(HaltChannel)             \
        F(HaltMusic) F(FreeMusic) F(FreeChunk) F(Pause) F(PauseMusic) F(Resume) F(ResumeMusic) F(LoadMUS) F(PlayMusic) \
            F(LoadWAV_RW) F(PlayChannelTimed) F(Volume) F(SetPanning)

// SDL_mixer and the many libraries it brings (decoders, synthesizers, sound servers) are loaded
// on the opening thread rather than with the program: they are not there to slow its start, and
// a headless run never loads them.
struct SdlMixerAudio::Library {
    void* handle = nullptr;
// decltype takes each signature from SDL_mixer's header without using the symbol itself, so this
// creates no link-time dependency on the library.
#define QUILLMERE_MIXER_FUNCTION(name) decltype(&::Mix_##name) name = nullptr;
    QUILLMERE_MIXER_FUNCTIONS(QUILLMERE_MIXER_FUNCTION)
#undef QUILLMERE_MIXER_FUNCTION

    // Everything, or nothing with the reason.
    static std::unique_ptr<Library> load(std::string& error) {
        auto library = std::make_unique<Library>();
        library->handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library->handle) {
            const char* why = dlerror();
            error = std::string("no SDL_mixer library (") + (why ? why : "not found") + ")";
            return nullptr;
        }
        bool complete = true;
#define QUILLMERE_MIXER_FUNCTION(name)                                                                                 \
    library->name = reinterpret_cast<decltype(&::Mix_##name)>(dlsym(library->handle, "Mix_" #name));                   \
    complete = complete && library->name != nullptr;
        QUILLMERE_MIXER_FUNCTIONS(QUILLMERE_MIXER_FUNCTION)
#undef QUILLMERE_MIXER_FUNCTION
        if (!complete) {
            error = "the SDL_mixer library lacks functions the game uses";
            dlclose(library->handle);
            return nullptr;
        }
        return library;
    }
    // Does not close the handle: load closes it itself when the table is incomplete, and otherwise
    // the library stays loaded.
    ~Library() = default;
};

namespace {

constexpr int kChannels = 32;

// Which effect id plays on each channel; a channel that finishes forgets its id, so stopping
// an old id never cuts a newer effect that reused the channel. Written by the mixer's thread.
std::array<std::atomic<unsigned>, kChannels>& channelIds() {
    static std::array<std::atomic<unsigned>, kChannels> ids{};
    return ids;
}

// SDL_mixer calls this for a halted channel too, so stopping an effect clears its id just as
// playing to the end does. Zero means no effect.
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
    mix_ = Library::load(error);
    if (!mix_) {
        // error says why
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
    } else {
        mix_->Init(MIX_INIT_MP3);
        if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // The error text is taken before the cleanup, whose calls could replace it. The
            // cleanup is done here because the destructor returns early unless the device is open.
            error = SDL_GetError();
            mix_->Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            mix_->AllocateChannels(kChannels);
            mix_->ChannelFinished(channelFinished);
            mix_->SetPostMix(&SdlMixerAudio::silenceWhenMuted, this);
            opened = true;
        }
    }
    // Held through the replay, so a call arriving meanwhile blocks in openNow until the queue is
    // done; state_ turns Open only after the last queued call, which keeps openNow's lock-free
    // shortcut shut until then. Neither a queued call nor onFailure_ may enter openNow: this
    // thread already holds the mutex, which is not recursive.
    std::lock_guard lock(mutex_);
    if (opened) {
        // In the order the game asked, before anything asked from now on.
        for (auto& call : queue_)
            call();
        state_ = State::Open;
    } else {
        error_ = error;
        state_ = State::Failed;
        if (onFailure_)
            onFailure_(error);
    }
    queue_.clear();
}

// After the join, state_ is either Open or Failed, and later calls find nothing left to join. The
// opening thread must not call this, as it would wait for itself.
bool SdlMixerAudio::waitUntilOpen() {
    if (opener_.joinable())
        opener_.join();
    return state_.load() == State::Open;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!waitUntilOpen())
        return;
    // The post-mix hook holds a pointer to this object, so it is removed first; sounds are halted
    // before the memory they play from is freed.
    mix_->SetPostMix(nullptr, nullptr);
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    if (music_)
        mix_->FreeMusic(music_);
    for (auto& [name, c] : chunks_)
        mix_->FreeChunk(c);
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::openNow(std::function<void()> later) {
    if (state_.load() == State::Open)
        return true;
    // The state is read again under the lock. If it is still Opening, the replay has not begun and
    // will include this call; if it turned Open during the wait, nothing is queued and the caller
    // acts itself.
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
    // Stored before it is applied, because queued plays read the current value when they are
    // replayed and start held if it is set.
    paused_.store(paused);
    if (openNow([this, paused] { applyPause(paused); }))
        applyPause(paused);
}

void SdlMixerAudio::applyPause(bool paused) {
    if (paused) {
        mix_->Pause(-1);
        mix_->PauseMusic();
    } else {
        mix_->Resume(-1);
        mix_->ResumeMusic();
    }
}

namespace {

void reportLater(const std::string& what, const std::filesystem::path& file, const std::string& error) {
    std::cerr << "quillmere: cannot play " << what << " \"" << file.string() << "\": " << error << "\n";
}

} // namespace

bool SdlMixerAudio::playMusic(const std::filesystem::path& file, bool loop, std::string& error) {
    // The closure outlives this call, so it copies its arguments and uses its own error string;
    // the caller has already been told true.
    if (!openNow([this, file, loop] {
            std::string late;
            if (!playMusicNow(file, loop, late))
                reportLater("music", file, late);
        }))
        return true;
    return playMusicNow(file, loop, error);
}

bool SdlMixerAudio::playMusicNow(const std::filesystem::path& file, bool loop, std::string& error) {
    // The old music goes before the new file is loaded, so an unreadable file leaves silence and a
    // null music_, not the previous tune.
    mix_->HaltMusic();
    if (music_)
        mix_->FreeMusic(music_);
    music_ = mix_->LoadMUS(file.c_str());
    if (!music_) {
        error = std::string("not a readable sound (") + SDL_GetError() + ")";
        return false;
    }
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannelTimed in playEffectNow counts
    // repeats, so there 0 means once. In both, -1 is endless.
    mix_->PlayMusic(music_, loop ? -1 : 1);
    if (paused_.load())
        mix_->PauseMusic();
    return true;
}

// The halted music stays loaded in music_ until playMusicNow or the destructor frees it.
void SdlMixerAudio::stopMusic() {
    if (openNow([this] { mix_->HaltMusic(); }))
        mix_->HaltMusic();
}

Mix_Chunk* SdlMixerAudio::chunk(const std::filesystem::path& file, std::string& error) {
    const auto found = chunks_.find(file.string());
    if (found != chunks_.end()) {
        if (!found->second)
            error = "not a readable sound";
        return found->second;
    }
    // The final 1 makes the loader close the file. The result is stored even when null, so an
    // unreadable file is not tried again.
    Mix_Chunk* loaded = mix_->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!loaded)
        error = std::string("not a readable sound (") + SDL_GetError() + ")";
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
    const int channel = mix_->PlayChannelTimed(-1, c, loop ? -1 : 0, -1);
    if (channel < 0 || channel >= kChannels)
        return true; // every channel busy: this one is not heard, the file is fine
    if (paused_.load())
        mix_->Pause(channel);
    channelIds()[static_cast<std::size_t>(channel)].store(id);
    // The volume stays with the channel, so it is set for each play; otherwise a reused channel
    // would keep the last effect's. A gain of 0.5 gives 64 of 128.
    mix_->Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Only the side away from the sound gets quieter: pan 0.5 gives left 255 * 0.5 = 127.5,
    // rounded to 128, and right 255; pan 0 leaves both at 255.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    mix_->SetPanning(channel, left, right);
    return true;
}

// Id 0 is turned away because it marks the free entries in channelIds and would match every idle
// channel.
void SdlMixerAudio::stopEffect(unsigned id) {
    if (id != 0 && openNow([this, id] { stopEffectNow(id); }))
        stopEffectNow(id);
}

void SdlMixerAudio::stopEffectNow(unsigned id) {
    for (int channel = 0; channel < kChannels; ++channel)
        if (channelIds()[static_cast<std::size_t>(channel)].load() == id)
            mix_->HaltChannel(channel);
}

void SdlMixerAudio::stopAllEffects() {
    if (openNow([this] { mix_->HaltChannel(-1); }))
        mix_->HaltChannel(-1);
}

} // namespace platform
