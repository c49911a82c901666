/*
 * Passes the window loop's requests on to the SDL window, the renderer and the mixer, none of
 * which it owns, so they must outlive it.
 */
#include "SdlWindowPort.h"

#include "desktop/Identity.h"
#include "render/RenderBackend.h"

#include <SDL2/SDL.h>

#include <utility>

SdlWindowPort::SdlWindowPort(platform::SdlWindow& window, engine::RenderBackend& renderer,
                             platform::SdlMixerAudio* mixer, std::function<void()> firstFrameShown)
    : window_(window), renderer_(renderer), mixer_(mixer), firstFrameShown_(std::move(firstFrameShown)) {}

platform::SdlWindow::Events SdlWindowPort::poll(engine::Director& director) { return window_.poll(director); }

void SdlWindowPort::waitForEvents(int milliseconds) { window_.waitForEvents(milliseconds); }

void SdlWindowPort::sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }

// The callback is emptied before it is called, so it runs once, and only after a frame has been
// presented.
void SdlWindowPort::present() {
    renderer_.present();
    if (firstFrameShown_)
        std::exchange(firstFrameShown_, nullptr)();
}

// Seconds from an arbitrary starting point: only the difference between two calls means anything.
double SdlWindowPort::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindowPort::toggleFullscreen() { window_.setFullscreen(!window_.fullscreen()); }

void SdlWindowPort::setAudioPaused(bool paused) {
    if (mixer_)
        mixer_->setPaused(paused);
}

// The title changes even without a mixer, so the M key still shows an effect in a silent run.
void SdlWindowPort::setMuted(bool muted) {
    if (mixer_)
        mixer_->setMuted(muted);
    window_.setTitle(muted ? std::string(desktop::kWindowTitle) + " (sound off: press M)" : desktop::kWindowTitle);
}
