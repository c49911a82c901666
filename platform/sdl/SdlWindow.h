#pragma once

#include "director/Director.h"

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>

namespace platform {

struct SurfaceBits {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The game's window: resizable, the design area stretched to fill it; the mouse is touch 0,
// touchscreen fingers are touches of their own; Escape, Backspace and the phone's back button
// are the back key (6); minimising sends the app to the background.
class SdlWindow {
public:
    struct Events {
        bool quit = false;
        bool background = false;
        bool foreground = false;
    };

    struct OpenError {
        // SDL found no display and fell back on a video driver that shows nothing.
        bool noDisplay = false;
        std::string reason;
    };

    // Refuses SDL's offscreen and dummy video drivers: a window there is never seen.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height, const SurfaceBits& bits,
                                           OpenError& error);
    ~SdlWindow();

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Takes the pending window events, queues the input on the director in design points.
    Events poll(engine::Director& director);
    // Sleeps until an event arrives or the time is up, leaving the event to poll().
    void waitForEvents(int milliseconds);

    static int keyCodeFor(SDL_Keycode key);
    // The video drivers that draw where nobody sees it (evdev is the dummy driver reading input devices).
    static bool showsNothing(const std::string& videoDriver);

private:
    SdlWindow() = default;
    engine::Vec2 toDesign(float windowX, float windowY, const engine::Director& director) const;
    int fingerId(SDL_FingerID finger);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

// An offscreen frame in memory drawn by SDL's software renderer: no window, no display.
class SoftwareCanvas {
public:
    static std::unique_ptr<SoftwareCanvas> create(int width, int height, std::string& error);
    ~SoftwareCanvas();
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SoftwareCanvas() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace platform
