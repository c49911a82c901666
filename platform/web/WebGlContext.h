#pragma once

#include "gl/GlContext.h"

#include <emscripten/html5.h>

#include <memory>
#include <string>

namespace platform {

// The page canvas's WebGL 1 context (OpenGL ES 2.0 to the renderer): opaque, without depth or
// stencil (the game draws in painter's order), not antialiased (pictures are drawn texel for
// pixel where they can be). The browser shows the frame when the animation frame returns.
class WebGlContext : public GlContext {
public:
    // Nothing, with the reason, where the browser gives no WebGL.
    static std::unique_ptr<WebGlContext> create(const char* canvas, std::string& error);
    ~WebGlContext() override;
    WebGlContext(const WebGlContext&) = delete;
    WebGlContext& operator=(const WebGlContext&) = delete;

    void* procAddress(const char* name) override;
    bool isEs() const override { return true; }
    void drawableSize(int& width, int& height) const override;
    void swap() override {}
    std::string describe() const override;

private:
    explicit WebGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {}
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

} // namespace platform
