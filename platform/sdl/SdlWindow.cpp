/*
 * Opens an SDL 2 window and feeds its input to the engine. Opening starts SDL's video, refuses
 * drivers that show nothing, fits the wanted placement to the present screens and keeps the window
 * hidden until its icon is set. Each poll then drains SDL's queue: touches and key releases go to
 * the director, while quit, background and toggle requests come back as flags for the caller to
 * act on. Place and borders are recorded while the window is plainly shown, for leaving fullscreen
 * and for reporting the placement. A separate canvas draws into memory instead.
 */
#include "sdl/SdlWindow.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr int kBackKey = 6;
// Keys other than the back key reach the game as this code, which it ignores.
constexpr int kOtherKey = 0;

// Keeps SDL's display order, since fitToScreens() takes the first area as the main screen. Usable
// bounds leave out taskbars and docks; a display that cannot be queried is skipped, so the list
// may be empty.
std::vector<ScreenArea> screenAreas() {
    std::vector<ScreenArea> areas;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0)
            areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

} // namespace

// Returns null with error.reason filled on failure. The environment and the hint are set before
// SDL starts because SDL reads them as it sets up video and sound.
std::unique_ptr<SdlWindow> SdlWindow::open(const Request& request, const SurfaceBits& bits, OpenError& error) {
    // The class (X11) and app id (Wayland) by which desktops group the window under its
    // launcher; one the user set in the environment stays.
    ::setenv("SDL_VIDEO_X11_WMCLASS", request.appId.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", request.appId.c_str(), 0);
    // The name the sound server shows for the game's sound.
    SDL_SetHint(SDL_HINT_APP_NAME, request.title.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error.reason = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver ? driver : "")) {
        error.noDisplay = true;
        // The text is built before the subsystem quits, as the driver's name belongs to SDL.
        error.reason = std::string("SDL's video driver is '") + (driver ? driver : "") + "'";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // SDL reads these when it creates an OpenGL window, to choose its pixel format, so they must
    // be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bits.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, bits.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, bits.stencil);
    // Makes Android deliver its back button as the key SDLK_AC_BACK, which keyCodeFor() maps,
    // rather than leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The constructor is private, so make_unique cannot call it. From here an early return runs
    // the destructor, which copes with a window that was never made.
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow());
    const std::vector<ScreenArea> screens = screenAreas();
    const WindowPlacement place = fitToScreens(request.placement, screens);
    const int x = place.x ? *place.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = place.y ? *place.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // Shown once it has its icon.
    Uint32 shown = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (place.fullscreen)
        shown |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (place.maximized)
        shown |= SDL_WINDOW_MAXIMIZED;
    const char* title = request.title.c_str();
    w->window_ = SDL_CreateWindow(title, x, y, place.width, place.height, shown | SDL_WINDOW_OPENGL);
    if (!w->window_) {
        // No OpenGL: try any window the video driver offers.
        w->window_ = SDL_CreateWindow(title, x, y, place.width, place.height, shown);
    }
    if (!w->window_) {
        error.reason = SDL_GetError();
        return nullptr;
    }
    // The same least sides that fitToScreens() and placement() use, so a user cannot shrink the
    // window below what would be restored.
    SDL_SetWindowMinimumSize(w->window_, WindowPlacement::kLeastWidth, WindowPlacement::kLeastHeight);
    if (std::string problem; request.icon && !w->setIcon(*request.icon, problem))
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "quillmere: the window has no icon: %s", problem.c_str());
    SDL_ShowWindow(w->window_);
    // Gives normal_ a value even when the window opens fullscreen or maximised, so there is a size
    // to go back to. A 960x640 window without a position on a 1920x1080 area at (0, 0) gets (480,
    // 220).
    const ScreenArea home = screens.empty() ? ScreenArea{0, 0, place.width, place.height} : screens.front();
    w->normal_ = {place.x.value_or(home.x + (home.width - place.width) / 2),
                  place.y.value_or(home.y + (home.height - place.height) / 2), place.width, place.height};
    return w;
}

// Tries an accelerated renderer with vsync first, then any that can draw to textures. The window
// keeps and destroys the result; after a failure nothing is kept, so a later call tries again.
SDL_Renderer* SdlWindow::makeRenderer(std::string& error) {
    if (renderer_)
        return renderer_;
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_)
        error = SDL_GetError();
    return renderer_;
}

// The renderer goes first, because it draws on the window.
SdlWindow::~SdlWindow() {
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
}

bool SdlWindow::showsNothing(const std::string& videoDriver) {
    return videoDriver == "offscreen" || videoDriver == "dummy" || videoDriver == "evdev";
}

// With a null event pointer SDL only reports that an event is there and does not remove it.
void SdlWindow::waitForEvents(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

// SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test also holds for the desktop
// fullscreen used here.
bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

bool SdlWindow::plainlyShown() const {
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) == 0;
}

// The position SDL gives is that of the area inside the border, so the border is taken off: an
// inside corner at (105, 130) with a left border of 5 and a top one of 30 gives (100, 100). The
// size stays without the border.
SDL_Rect SdlWindow::frame() const {
    SDL_Rect r{};
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    int top = borderTop_, left = borderLeft_, bottom = 0, right = 0;
    // Without a window manager there is no frame (and SDL may say so by failing).
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
        top = borderTop_;
        left = borderLeft_;
    }
    return {r.x - left, r.y - top, r.w, r.h};
}

// Does nothing while fullscreen, maximised or minimised, so the moves and resizes those states
// cause do not overwrite the place to return to.
void SdlWindow::rememberNormalPlace() {
    if (!plainlyShown())
        return;
    normal_ = frame();
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    // frame() gives only the corner, so the borders come back as the difference: 105 - 100 = 5.
    borderLeft_ = x - normal_.x;
    borderTop_ = y - normal_.y;
}

void SdlWindow::setFullscreen(bool on) {
    if (on == fullscreen())
        return;
    // Must come before the switch: afterwards the window no longer counts as plainly shown and
    // nothing would be recorded.
    if (on)
        rememberNormalPlace();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return;
    // Back in a window: its old size and place (without a window manager SDL keeps the
    // screen's). SDL places the window inside its frame.
    if (!on && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) == 0) {
        SDL_SetWindowSize(window_, normal_.w, normal_.h);
        SDL_SetWindowPosition(window_, normal_.x + borderLeft_, normal_.y + borderTop_);
    }
}

// A minimised window also reports normal_. The sides are clamped, so a width of 200 is reported as
// 320.
WindowPlacement SdlWindow::placement() const {
    WindowPlacement p;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    p.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    const SDL_Rect r = plainlyShown() ? frame() : normal_;
    p.x = r.x;
    p.y = r.y;
    p.width = std::clamp(r.w, WindowPlacement::kLeastWidth, WindowPlacement::kMostSide);
    p.height = std::clamp(r.h, WindowPlacement::kLeastHeight, WindowPlacement::kMostSide);
    return p;
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool SdlWindow::setIcon(const engine::Image& picture, std::string& error) {
    // The bytes must match the size exactly, or SDL would read past the end: 64x64 needs 16384.
    // Multiplying as size_t keeps large sides from overflowing int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
        error = "the icon has no pixels";
        return false;
    }
    // The surface borrows the picture's pixels, at width * 4 bytes a row. SDL_SetWindowIcon takes
    // its own copy, so freeing the surface at once is fine and leaves the picture untouched.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

// Shift is not looked at, so Shift+F11 still switches. Ctrl or the GUI key rules out every match:
// Ctrl+M gives None.
SdlWindow::WindowKey SdlWindow::windowKeyFor(SDL_Keycode key, Uint16 modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool otherModifier = (modifiers & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (key == SDLK_F11 && !alt && !otherModifier)
        return WindowKey::Fullscreen;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt && !otherModifier)
        return WindowKey::Fullscreen;
    if (key == SDLK_m && !alt && !otherModifier)
        return WindowKey::Mute;
    return WindowKey::None;
}

// Records the keys whose releases poll() must swallow. Left Alt+Enter stores both Enter and left
// Alt, and each release then removes its own entry.
void SdlWindow::pressWindowKey(const SDL_KeyboardEvent& key, Events& events) {
    if (windowKeysDown_.count(key.keysym.sym))
        return; // held: the key's repeats change nothing
    const WindowKey which = windowKeyFor(key.keysym.sym, key.keysym.mod);
    if (which == WindowKey::None)
        return;
    windowKeysDown_.insert(key.keysym.sym);
    // The Alt of Alt+Enter belongs to the chord: its release is no key of the game's.
    if ((key.keysym.mod & KMOD_LALT) != 0)
        windowKeysDown_.insert(SDLK_LALT);
    if ((key.keysym.mod & KMOD_RALT) != 0)
        windowKeysDown_.insert(SDLK_RALT);
    // Flipped rather than set, so two full presses within one poll cancel out.
    if (which == WindowKey::Fullscreen)
        events.toggleFullscreen = !events.toggleFullscreen;
    else
        events.toggleMute = !events.toggleMute;
}

// Keys without a meaning still get a code, and poll() queues their releases too.
int SdlWindow::keyCodeFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return kBackKey;
    default:
        return kOtherKey;
    }
}

// Scales each axis on its own and turns y over, as design points count up from the bottom. In a
// 1920x1280 window with a 960x640 design, (480, 320) becomes (240, 480). The max keeps a zero size
// from dividing.
engine::Vec2 SdlWindow::toDesign(float windowX, float windowY, const engine::Director& director) const {
    int w = 1;
    int h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const engine::Size design = director.getDesignSize();
    return {windowX * design.width / static_cast<float>(std::max(1, w)),
            design.height - windowY * design.height / static_cast<float>(std::max(1, h))};
}

int SdlWindow::fingerId(SDL_FingerID finger) {
    const auto found = fingers_.find(finger);
    if (found != fingers_.end())
        return found->second;
    // Touch 0 is the mouse; fingers take the lowest free id from 1.
    int id = 1;
    // Tries ids upwards until no finger uses one: with 1 and 3 taken, the answer is 2. The break
    // comes before the increment, so id stays at the free one.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [f, used] : fingers_)
            taken = taken || used == id;
        if (!taken)
            break;
    }
    fingers_[finger] = id;
    return id;
}

SdlWindow::Events SdlWindow::poll(engine::Director& director) {
    Events events;
    SDL_Event e;
    using Type = engine::InputEvent::Type;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            events.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events.background = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events.foreground = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                events.background = true;
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
                events.foreground = true;
            else if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                rememberNormalPlace();
            break;
        case SDL_KEYDOWN:
            pressWindowKey(e.key, events);
            break;
        case SDL_KEYUP:
            // Nothing erased means the key was not the window's own, so the game gets it. Keys
            // reach the game on release only.
            if (windowKeysDown_.erase(e.key.keysym.sym) == 0)
                director.queueInput({Type::Key, keyCodeFor(e.key.keysym.sym), {}});
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID; taking them
            // would report each finger a second time as touch 0.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                director.queueInput(
                    {Type::Down, 0,
                     toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), director)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
                director.queueInput(
                    {Type::Move, 0,
                     toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), director)});
            break;
        case SDL_MOUSEBUTTONUP:
            // An Up is queued only after a Down that was, so a press that was never taken does not
            // end in a stray release.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                director.queueInput(
                    {Type::Up, 0, toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y), director)});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 1;
            int h = 1;
            SDL_GetWindowSize(window_, &w, &h);
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // units first: 0.25 of 1920 is 480.
            const engine::Vec2 at =
                toDesign(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h), director);
            const int id = fingerId(e.tfinger.fingerId);
            const Type type = e.type == SDL_FINGERDOWN ? Type::Down : e.type == SDL_FINGERUP ? Type::Up : Type::Move;
            director.queueInput({type, id, at});
            // Forgotten only after the Up is queued, so the Up carries the same id as the Down;
            // the id is then free for the next finger.
            if (e.type == SDL_FINGERUP)
                fingers_.erase(e.tfinger.fingerId);
            break;
        }
        default:
            break;
        }
    }
    return events;
}

// The renderer draws straight into the surface, which must therefore outlive it. If either step
// fails, the half-made canvas is released on return.
std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(int width, int height, std::string& error) {
    auto canvas = std::unique_ptr<SoftwareCanvas>(new SoftwareCanvas());
    canvas->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas->surface_) {
        error = SDL_GetError();
        return nullptr;
    }
    canvas->renderer_ = SDL_CreateSoftwareRenderer(canvas->surface_);
    if (!canvas->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    return canvas;
}

// Renderer before surface, the reverse of the order they were made in.
SoftwareCanvas::~SoftwareCanvas() {
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

} // namespace platform
