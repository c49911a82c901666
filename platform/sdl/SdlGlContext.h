#pragma once

#include "gl/GlContext.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace platform {

// An OpenGL context made by SDL: OpenGL ES 2.0 where the driver offers it, else desktop
// OpenGL 2.1. Either on the game's window, or on a hidden window of SDL's offscreen video
// driver (EGL; Mesa's llvmpipe where there is no GPU), which needs no display.
class SdlGlContext : public GlContext {
public:
    // The window must have been made with SDL_WINDOW_OPENGL.
    static std::unique_ptr<SdlGlContext> forWindow(SDL_Window* window, bool vsync, std::string& error);
    static std::unique_ptr<SdlGlContext> offscreen(int width, int height, std::string& error);
    ~SdlGlContext() override;
    SdlGlContext(const SdlGlContext&) = delete;
    SdlGlContext& operator=(const SdlGlContext&) = delete;

    void* procAddress(const char* name) override;
    bool isEs() const override { return es_; }
    void drawableSize(int& width, int& height) const override;
    void swap() override;
    std::string describe() const override { return description_; }

private:
    SdlGlContext() = default;
    // ES 2.0 first, then the driver's default desktop context.
    bool createContext(std::string& error);

    SDL_Window* window_ = nullptr;
    bool ownsWindow_ = false;
    bool ownsVideo_ = false;
    SDL_GLContext context_ = nullptr;
    bool es_ = false;
    std::string description_;
};

} // namespace platform
