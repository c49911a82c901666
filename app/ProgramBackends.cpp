#include "ProgramBackends.h"

#include "GameApp.h"
#include "desktop/Identity.h"

#include <iostream>

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;

} // namespace

std::unique_ptr<ProgramBackends> ProgramBackends::open(bool headless, const platform::WindowPlacement& placement,
                                                       const engine::Image* icon, std::string& message) {
    auto backends = std::unique_ptr<ProgramBackends>(new ProgramBackends());
    if (!(headless ? backends->openHeadless(message) : backends->openWindow(placement, icon, message)))
        return nullptr;
    return backends;
}

bool ProgramBackends::openHeadless(std::string& message) {
    std::string error;
    canvas_ = platform::SoftwareCanvas::create(kWindowWidth, kWindowHeight, error);
    if (!canvas_) {
        message = "quillmere: cannot make the offscreen frame: " + error;
        return false;
    }
    renderer_ = std::make_unique<platform::SdlRenderBackend>(canvas_->renderer());
    return true;
}

bool ProgramBackends::openWindow(const platform::WindowPlacement& placement, const engine::Image* icon,
                                 std::string& message) {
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
    audio_ = std::make_unique<platform::SdlMixerAudio>();
    if (!audio_->isOpen())
        std::cerr << "quillmere: no audio device (" << audio_->error() << "); playing silent\n";
    renderer_ = std::make_unique<platform::SdlRenderBackend>(window_->renderer());
    return true;
}
