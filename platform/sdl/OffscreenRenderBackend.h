#pragma once

#include "gl/GlRenderBackend.h"
#include "render/RenderBackend.h"
#include "sdl/SdlGlContext.h"
#include "sdl/SdlRenderBackend.h"
#include "sdl/SdlWindow.h"

#include <memory>

namespace platform {

// Headless drawing, opened at its first use, so that a run that takes no screenshot never
// starts a GL driver: the GL renderer on an offscreen context, the same renderer as the
// window's; where no context can be made, SDL's software renderer on a memory frame, said once
// on standard error.
class OffscreenRenderBackend : public engine::RenderBackend {
public:
    OffscreenRenderBackend(int width, int height);
    ~OffscreenRenderBackend() override;

    engine::TextureId createTexture(int width, int height, const std::uint8_t* rgba) override;
    engine::TextureId createTarget(int width, int height) override;
    void destroyTexture(engine::TextureId texture) override;
    void setTarget(engine::TextureId target) override;
    void clear(engine::Color4B color) override;
    void drawTriangles(engine::TextureId texture, const engine::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, engine::BlendMode blend) override;
    void outputSize(int& width, int& height) const override;
    void present() override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    int maxTextureSize() const override;
    bool keepsPixels() const override;
    void finish() override;

    // Opens the renderer now if it is not open yet; whether it draws through GL.
    bool opensGl();
    // The GL renderer once it is open; nothing before, or where GL could not be had.
    GlRenderBackend* gl() const { return gl_.get(); }

private:
    // The renderer that draws, opened on first use; nothing if not even a memory frame could be made.
    engine::RenderBackend* open() const;

    int width_;
    int height_;
    mutable bool opened_ = false;
    mutable std::unique_ptr<SdlGlContext> context_;
    mutable std::unique_ptr<GlRenderBackend> gl_;
    mutable std::unique_ptr<SoftwareCanvas> canvas_;
    mutable std::unique_ptr<SdlRenderBackend> software_;
    mutable engine::RenderBackend* drawing_ = nullptr;
};

} // namespace platform
