#pragma once

#include "WindowEvents.h"
#include "director/Director.h"
#include "sdl/WindowPlacement.h"

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {

struct SurfaceBits {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The game's window: resizable, the design area stretched to fill it; the mouse is touch 0,
// touchscreen fingers are touches of their own; Escape, Backspace and the phone's back button
// are the back key (6); minimising sends the app to the background. F11 and Alt+Enter (switch
// fullscreen) and M (sound off and on) are the window's own keys: the game never sees them.
class SdlWindow {
public:
    using Events = WindowEvents;

    // The window asked for: its title, the application id desktops group its windows by (and
    // find its launcher and icon with), and where it stood last time.
    struct Request {
        std::string title;
        std::string appId;
        WindowPlacement placement;
        // The picture the desktop shows for the window, there from its first showing on.
        const engine::Image* icon = nullptr;
    };

    struct OpenError {
        // SDL found no display and fell back on a video driver that shows nothing.
        bool noDisplay = false;
        std::string reason;
    };

    // Refuses SDL's offscreen and dummy video drivers: a window there is never seen.
    static std::unique_ptr<SdlWindow> open(const Request& request, const SurfaceBits& bits, OpenError& error);
    ~SdlWindow();

    // SDL's own renderer on the window, made on first call: only where the game's GL renderer
    // cannot run. Nothing, with the reason, when SDL has none either.
    SDL_Renderer* makeRenderer(std::string& error);
    SDL_Window* window() const { return window_; }
    // Takes the pending window events, queues the input on the director in design points.
    Events poll(engine::Director& director);
    // Sleeps until an event arrives or the time is up, leaving the event to poll().
    void waitForEvents(int milliseconds);

    void setFullscreen(bool on);
    bool fullscreen() const;
    // Where the window stands now, with its size and place from before it went fullscreen or
    // maximised. The place is that of its frame (the window manager's border around it), which
    // is where a window asked to open at a place is put: opened there again, it comes back
    // exactly where it was.
    WindowPlacement placement() const;
    void setTitle(const std::string& title);
    // The picture the desktop shows for the window (RGBA rows from the top).
    bool setIcon(const engine::Image& picture, std::string& error);

    static int keyCodeFor(SDL_Keycode key);
    // Whether a key press is one of the window's own keys, and which.
    enum class WindowKey { None, Fullscreen, Mute };
    static WindowKey windowKeyFor(SDL_Keycode key, Uint16 modifiers);
    // The video drivers that draw where nobody sees it (evdev is the dummy driver reading input devices).
    static bool showsNothing(const std::string& videoDriver);

private:
    SdlWindow() = default;
    engine::Vec2 toDesign(float windowX, float windowY, const engine::Director& director) const;
    int fingerId(SDL_FingerID finger);
    bool plainlyShown() const;
    // The frame's place and the window's size now.
    SDL_Rect frame() const;
    void rememberNormalPlace();
    void pressWindowKey(const SDL_KeyboardEvent& key, Events& events);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    // The window's own keys held down: their releases are not the game's either.
    std::set<SDL_Keycode> windowKeysDown_;
    // Size and place (of the frame) while neither fullscreen nor maximised.
    SDL_Rect normal_{};
    // The frame's left and top border, as last seen while neither fullscreen nor maximised.
    int borderLeft_ = 0;
    int borderTop_ = 0;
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
