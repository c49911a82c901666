/*
 * Passes the window loop's calls on to the page, the renderer and the audio output; either of the
 * last two may be null, and its calls then do nothing.
 */
#include "WebPort.h"

#include "render/RenderBackend.h"

#include <emscripten/emscripten.h>

namespace web {

WebPort::WebPort(platform::WebPage& page, engine::RenderBackend* renderer, platform::WebAudio* audio)
    : page_(page), renderer_(renderer), audio_(audio) {}

platform::WindowEvents WebPort::poll(engine::Director& director) { return page_.take(director); }

void WebPort::present() {
    if (renderer_)
        renderer_->present();
}

// The browser's clock counts milliseconds, so 1500 becomes 1.5 seconds.
double WebPort::now() { return emscripten_get_now() / 1000.0; }

void WebPort::setAudioPaused(bool paused) {
    if (audio_)
        audio_->setPaused(paused);
}

void WebPort::setMuted(bool muted) {
    if (audio_)
        audio_->setMuted(muted);
}

} // namespace web
