#pragma once

#include "GameSession.h"
#include "gl/GlRenderBackend.h"
#include "sdl/OffscreenRenderBackend.h"
#include "sdl/SdlGlContext.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlMixerAudio.h"
#include "sdl/SdlRenderBackend.h"
#include "sdl/SdlWindow.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

// Holds a thread back until it is let go, or for at most a given time.
class StartGate {
public:
    void letGo();
    void waitAtMost(std::chrono::milliseconds most);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool gone_ = false;
};

// What draws, sounds and reads pictures in one run of the program, and the one place that
// chooses them: headless, the GL renderer on an offscreen context opened for the first
// screenshot, and no sound device; otherwise the window with the GL renderer on its context and
// the sound device (silent when there is none). SDL's renderer draws where GL cannot.
class ProgramBackends {
public:
    // The backends of a run, or nothing with the line to print; the window opens where it was
    // left, with its icon.
    // With `rendererLater`, the window's renderer waits for openRenderer().
    static std::unique_ptr<ProgramBackends> open(bool headless, const platform::WindowPlacement& placement,
                                                 const engine::Image* icon, std::string& message,
                                                 bool rendererLater = false);
    // Starts the window's renderer (its GL driver) if it has not started: the game's first
    // scene may be set up meanwhile, its pictures decoding while the driver starts.
    bool openRenderer(std::string& message);

    engine::RenderBackend& renderer() { return *renderer_; }
    bool hasRenderer() const { return renderer_ != nullptr; }
    engine::ImageCodec& images() { return codec_; }
    // Nothing when the run is silent.
    engine::AudioBackend* audio() { return audio_ && !audio_->failed() ? audio_.get() : nullptr; }
    // The GL renderer, window or offscreen, once it is open; nothing otherwise.
    platform::GlRenderBackend* gl() { return gl_ ? gl_.get() : offscreen_ ? offscreen_->gl() : nullptr; }
    // The window; nothing headless.
    platform::SdlWindow* window() { return window_.get(); }
    // What a session of the game is given of them (the desktop's host in the window).
    SessionServices services();
    // The sound device's mixer; nothing headless or when there is no sound device.
    platform::SdlMixerAudio* mixer() { return audio_ && !audio_->failed() ? audio_.get() : nullptr; }
    // The window's first frame is on the screen: the sound device may open.
    void firstFrameShown() { audioGate_->letGo(); }
    ~ProgramBackends();
    ProgramBackends(const ProgramBackends&) = delete;
    ProgramBackends& operator=(const ProgramBackends&) = delete;

private:
    ProgramBackends() = default;
    bool openHeadless(std::string& message);
    bool openWindow(const platform::WindowPlacement& placement, const engine::Image* icon, std::string& message,
                    bool rendererLater);
    bool openWindowRenderer(std::string& message);

    // Destroyed in reverse: the renderer's pictures go before the context and the window.
    platform::SdlImageCodec codec_;
    std::shared_ptr<StartGate> audioGate_ = std::make_shared<StartGate>();
    std::unique_ptr<platform::SdlWindow> window_;
    std::unique_ptr<platform::SdlMixerAudio> audio_;
    std::unique_ptr<platform::SdlGlContext> glContext_;
    std::unique_ptr<platform::GlRenderBackend> gl_;
    std::unique_ptr<platform::SdlRenderBackend> software_;
    std::unique_ptr<platform::OffscreenRenderBackend> offscreen_;
    engine::RenderBackend* renderer_ = nullptr;
};
