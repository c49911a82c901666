/*
 * Builds the drawing, sound and picture backends for one run. open() takes one of two paths:
 * headless makes only an offscreen renderer, while the windowed one opens the window, then the
 * mixer, then a renderer, at once or later through openRenderer(). On either path renderer_ ends
 * up pointing into the backend that draws, which another member owns. The mixer's start callback
 * shares audioGate_ with this object and waits there for the first frame, the time limit or
 * destruction, whichever comes first.
 */
#include "ProgramBackends.h"

#include "GameApp.h"
#include "desktop/Identity.h"

#include <iostream>

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;

// Without a first frame (a window opened away from the screen draws none), the sound comes anyway.
constexpr std::chrono::milliseconds kLongestAudioHold{1000};

} // namespace

// The flag changes under the mutex so that a waiter cannot test it, miss the notify and then
// sleep. It is never cleared, so later waits return at once.
void StartGate::letGo() {
    {
        std::lock_guard lock(mutex_);
        gone_ = true;
    }
    changed_.notify_all();
}

// The predicate absorbs spurious wake-ups. Release and timeout look the same to the caller.
void StartGate::waitAtMost(std::chrono::milliseconds most) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, most, [this] { return gone_; });
}

// Opens the gate before the members are destroyed, so a thread still waiting there need not sit
// out the rest of its time.
ProgramBackends::~ProgramBackends() { audioGate_->letGo(); }

std::unique_ptr<ProgramBackends> ProgramBackends::open(bool headless, const platform::WindowPlacement& placement,
                                                       const engine::Image* icon, std::string& message,
                                                       bool rendererLater) {
    // The constructor is private, out of reach of std::make_unique.
    auto backends = std::unique_ptr<ProgramBackends>(new ProgramBackends());
    if (!(headless ? backends->openHeadless(message) : backends->openWindow(placement, icon, message, rendererLater)))
        return nullptr;
    return backends;
}

// A headless run already has its renderer, so this returns true without touching window_, which is
// null there.
bool ProgramBackends::openRenderer(std::string& message) { return renderer_ || openWindowRenderer(message); }

bool ProgramBackends::openHeadless(std::string&) {
    // The GL driver starts only when a screenshot is drawn.
    offscreen_ = std::make_unique<platform::OffscreenRenderBackend>(kWindowWidth, kWindowHeight);
    renderer_ = offscreen_.get();
    return true;
}

bool ProgramBackends::openWindow(const platform::WindowPlacement& placement, const engine::Image* icon,
                                 std::string& message, bool rendererLater) {
    const auto attrs = GameApp::initGLContextAttrs();
    platform::SdlWindow::OpenError error;
    window_ =
        platform::SdlWindow::open({desktop::kWindowTitle, desktop::kAppId, placement, icon},
                                  {attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil}, error);
    if (!window_) {
        message = error.noDisplay ? "quillmere: there is no display to open a window on (" + error.reason +
                                        "). Run with --headless to play without one."
                                  : "quillmere: cannot open a window (" + error.reason +
                                        "). Is there a display? Run with --headless to play without one.";
        return false;
    }
    // The device opens once the first frame is shown: loading SDL_mixer and the libraries it
    // brings holds the dynamic loader, which the renderer's start and the decoding threads need
    // too. What the game plays meanwhile waits in order.
    audio_ = std::make_unique<platform::SdlMixerAudio>(
        [](const std::string& reason) {
            std::cerr << "quillmere: no audio device (" << reason << "); playing silent\n";
        },
        [gate = audioGate_] { gate->waitAtMost(kLongestAudioHold); });
    // With rendererLater, renderer_ is still null here: renderer() must not be called until
    // openRenderer() has returned true.
    return rendererLater || openWindowRenderer(message);
}

bool ProgramBackends::openWindowRenderer(std::string& message) {
    std::string error;
    glContext_ = platform::SdlGlContext::forWindow(window_->window(), true, error);
    if (glContext_)
        gl_ = platform::GlRenderBackend::create(*glContext_, error);
    if (gl_) {
        renderer_ = gl_.get();
        return true;
    }
    // The context is given up before SDL makes its own renderer for the same window.
    glContext_.reset();
    std::cerr << "quillmere: no OpenGL in the window (" << error << "); drawing with SDL's renderer\n";
    SDL_Renderer* sdlRenderer = window_->makeRenderer(error);
    if (!sdlRenderer) {
        message = "quillmere: cannot draw in the window (" + error + ")";
        return false;
    }
    software_ = std::make_unique<platform::SdlRenderBackend>(sdlRenderer);
    renderer_ = software_.get();
    return true;
}

SessionServices ProgramBackends::services() {
    SessionServices services;
    services.renderer = renderer_;
    services.images = &images();
    services.audio = audio();
    services.shown = window() != nullptr;
    return services;
}
