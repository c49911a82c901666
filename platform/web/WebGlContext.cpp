/*
 * Creates a WebGL context on a canvas, makes it current and owns it until destruction. Objects
 * come only from create, so each one starts with a working handle; a failure gives null and a
 * reason instead.
 */
#include "web/WebGlContext.h"

#include <GLES2/gl2.h>
#include <emscripten/html5_webgl.h>

namespace platform {

std::unique_ptr<WebGlContext> WebGlContext::create(const char* canvas, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in the defaults for all fields, so it has to come before the settings below.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvas, &attributes);
    // Valid handles are positive; a failure comes back as zero or a negative result code, which
    // the message shows.
    if (context <= 0) {
        error = "the browser gives the canvas no WebGL (" + std::to_string(context) + ")";
        return nullptr;
    }
    // No object owns the handle yet, so a failure here must destroy it by hand.
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(context);
        error = "the canvas's WebGL context cannot be made current";
        return nullptr;
    }
    return std::unique_ptr<WebGlContext>(new WebGlContext(context));
}

WebGlContext::~WebGlContext() { emscripten_webgl_destroy_context(context_); }

void* WebGlContext::procAddress(const char* name) { return emscripten_webgl_get_proc_address(name); }

void WebGlContext::drawableSize(int& width, int& height) const {
    emscripten_webgl_get_drawing_buffer_size(context_, &width, &height);
}

std::string WebGlContext::describe() const {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "WebGL") + ", " + (renderer ? renderer : "an unknown renderer");
}

} // namespace platform
