#pragma once

#include "WindowLoop.h"
#include "web/WebAudio.h"
#include "web/WebPage.h"

namespace engine {
class RenderBackend;
}

namespace web {

// The window loop's view of the page: its input and life cycle, the browser's clock, the
// frame shown when the animation frame ends (the loop never sleeps: the browser calls it once
// a frame) and the Web Audio output.
class WebPort : public WindowPort {
public:
    WebPort(platform::WebPage& page, engine::RenderBackend* renderer, platform::WebAudio* audio);
    platform::WindowEvents poll(engine::Director& director) override;
    void waitForEvents(int) override {}
    void sleep(int) override {}
    void present() override;
    double now() override;
    // The browser's own key (F11) makes the page fullscreen.
    void toggleFullscreen() override {}
    void setAudioPaused(bool paused) override;
    void setMuted(bool muted) override;

private:
    platform::WebPage& page_;
    engine::RenderBackend* renderer_;
    platform::WebAudio* audio_;
};

} // namespace web
