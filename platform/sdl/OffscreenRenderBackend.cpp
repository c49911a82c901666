/*
 * Forwards the drawing calls to one renderer, which open() picks once and keeps in drawing_. Most
 * calls go through open() and so start it; destroyTexture, maxTextureSize and keepsPixels look at
 * drawing_ alone and leave it closed. When neither renderer can be made, drawing_ stays null and
 * the calls answer with id 0, false or a size of 0 x 0, or do nothing.
 */
#include "sdl/OffscreenRenderBackend.h"

#include <iostream>

namespace platform {

OffscreenRenderBackend::OffscreenRenderBackend(int width, int height) : width_(width), height_(height) {}

OffscreenRenderBackend::~OffscreenRenderBackend() {
    // The renderers' pictures go before the surfaces they live on.
    gl_.reset();
    context_.reset();
    software_.reset();
    canvas_.reset();
}

// Const because outputSize, a const call, may be the first to need the renderer; hence the mutable
// members.
engine::RenderBackend* OffscreenRenderBackend::open() const {
    if (opened_)
        return drawing_;
    // Set before anything is tried, so a failed attempt is not repeated: later calls get the null
    // drawing_, and the messages below appear once.
    opened_ = true;
    std::string error;
    context_ = SdlGlContext::offscreen(width_, height_, error);
    if (context_)
        gl_ = GlRenderBackend::create(*context_, error);
    if (gl_) {
        drawing_ = gl_.get();
        return drawing_;
    }
    // A context may exist although no renderer could be built on it; it is released before the
    // software path starts.
    context_.reset();
    std::cerr << "quillmere: no OpenGL for drawing offscreen (" << error << "); drawing with SDL's software renderer\n";
    canvas_ = SoftwareCanvas::create(width_, height_, error);
    if (!canvas_) {
        std::cerr << "quillmere: cannot make a frame in memory either (" << error << "); nothing is drawn\n";
        return nullptr;
    }
    // The renderer keeps a plain pointer to what the canvas made, so canvas_ must outlive
    // software_.
    software_ = std::make_unique<SdlRenderBackend>(canvas_->renderer());
    drawing_ = software_.get();
    return drawing_;
}

bool OffscreenRenderBackend::opensGl() { return open() && gl_ != nullptr; }

engine::TextureId OffscreenRenderBackend::createTexture(int width, int height, const std::uint8_t* rgba) {
    engine::RenderBackend* backend = open();
    return backend ? backend->createTexture(width, height, rgba) : 0;
}

engine::TextureId OffscreenRenderBackend::createTarget(int width, int height) {
    engine::RenderBackend* backend = open();
    return backend ? backend->createTarget(width, height) : 0;
}

void OffscreenRenderBackend::destroyTexture(engine::TextureId texture) {
    // Nothing was made before the renderer opened: nothing to destroy.
    if (drawing_)
        drawing_->destroyTexture(texture);
}

void OffscreenRenderBackend::setTarget(engine::TextureId target) {
    if (engine::RenderBackend* backend = open())
        backend->setTarget(target);
}

void OffscreenRenderBackend::clear(engine::Color4B color) {
    if (engine::RenderBackend* backend = open())
        backend->clear(color);
}

void OffscreenRenderBackend::drawTriangles(engine::TextureId texture, const engine::Vertex* vertices, int vertexCount,
                                           const int* indices, int indexCount, engine::BlendMode blend) {
    if (engine::RenderBackend* backend = open())
        backend->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void OffscreenRenderBackend::outputSize(int& width, int& height) const {
    // Zeroed first, so that without a renderer the caller gets 0 x 0 and not stale numbers.
    width = height = 0;
    if (engine::RenderBackend* backend = open())
        backend->outputSize(width, height);
}

void OffscreenRenderBackend::present() {
    if (engine::RenderBackend* backend = open())
        backend->present();
}

bool OffscreenRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    engine::RenderBackend* backend = open();
    return backend && backend->readPixels(rgba, width, height);
}

int OffscreenRenderBackend::maxTextureSize() const {
    // Asked when the game starts: answering must not open the driver. Until it is open there is no
    // known limit; a picture the renderer then refuses shows the placeholder.
    return drawing_ ? drawing_->maxTextureSize() : 0;
}

// False until some other call has opened the renderer, so an early answer can differ from a later
// one.
bool OffscreenRenderBackend::keepsPixels() const { return drawing_ && drawing_->keepsPixels(); }

void OffscreenRenderBackend::finish() {
    if (engine::RenderBackend* backend = open())
        backend->finish();
}

} // namespace platform
