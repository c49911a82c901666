#pragma once

#include <string>

namespace platform {

// A current OpenGL context and the surface it draws on, made by whoever owns the surface (an SDL
// window, an offscreen EGL surface, a browser canvas). The renderer only draws through it.
class GlContext {
public:
    virtual ~GlContext() = default;
    // The address of an entry point ("glClear"), or nullptr.
    virtual void* procAddress(const char* name) = 0;
    // OpenGL ES (or WebGL): shaders are GLSL ES 1.00; otherwise desktop GLSL 1.20.
    virtual bool isEs() const = 0;
    // The default framebuffer's size in pixels.
    virtual void drawableSize(int& width, int& height) const = 0;
    // Shows the frame drawn into the default framebuffer (nothing to do offscreen).
    virtual void swap() = 0;
    // What the context is, for the log ("OpenGL ES 3.2 Mesa 22.3.6, llvmpipe").
    virtual std::string describe() const { return {}; }
};

} // namespace platform
