#pragma once

#include "WindowLoop.h"
#include "sdl/SdlMixerAudio.h"
#include "sdl/SdlWindow.h"

#include <functional>

namespace engine {
class RenderBackend;
}

// The real window, its sound device (none when silent) and the performance counter.
class SdlWindowPort : public WindowPort {
public:
    // firstFrameShown runs once, after the first frame is presented.
    SdlWindowPort(platform::SdlWindow& window, engine::RenderBackend& renderer, platform::SdlMixerAudio* mixer,
                  std::function<void()> firstFrameShown = {});
    platform::SdlWindow::Events poll(engine::Director& director) override;
    void waitForEvents(int milliseconds) override;
    void sleep(int milliseconds) override;
    void present() override;
    double now() override;
    void toggleFullscreen() override;
    void setAudioPaused(bool paused) override;
    // The title says when the sound is off, so that a silent game is never a puzzle.
    void setMuted(bool muted) override;

private:
    platform::SdlWindow& window_;
    engine::RenderBackend& renderer_;
    platform::SdlMixerAudio* mixer_;
    std::function<void()> firstFrameShown_;
};
