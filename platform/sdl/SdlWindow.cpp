#include "sdl/SdlWindow.h"

namespace platform {

namespace {

constexpr int kBackKey = 6;
// Keys other than the back key reach the game as this code, which it ignores.
constexpr int kOtherKey = 0;

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height, const SurfaceBits& bits,
                                           OpenError& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error.reason = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (showsNothing(driver ? driver : "")) {
        error.noDisplay = true;
        error.reason = std::string("SDL's video driver is '") + (driver ? driver : "") + "'";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, bits.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, bits.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, bits.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, bits.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, bits.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, bits.stencil);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    if (!w->window_) {
        // No OpenGL: try any window the video driver offers.
        w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!w->window_) {
        error.reason = SDL_GetError();
        return nullptr;
    }
    w->renderer_ = SDL_CreateRenderer(
        w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!w->renderer_)
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!w->renderer_) {
        error.reason = SDL_GetError();
        return nullptr;
    }
    return w;
}

SdlWindow::~SdlWindow() {
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
}

bool SdlWindow::showsNothing(const std::string& videoDriver) {
    return videoDriver == "offscreen" || videoDriver == "dummy" || videoDriver == "evdev";
}

void SdlWindow::waitForEvents(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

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
            break;
        case SDL_KEYUP:
            director.queueInput({Type::Key, keyCodeFor(e.key.keysym.sym), {}});
            break;
        case SDL_MOUSEBUTTONDOWN:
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
            const engine::Vec2 at =
                toDesign(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h), director);
            const int id = fingerId(e.tfinger.fingerId);
            const Type type = e.type == SDL_FINGERDOWN ? Type::Down : e.type == SDL_FINGERUP ? Type::Up : Type::Move;
            director.queueInput({type, id, at});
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

SoftwareCanvas::~SoftwareCanvas() {
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

} // namespace platform
