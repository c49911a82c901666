/*
 * Makes a GL context through SDL, either on a window handed in or on a hidden one made here, and
 * takes it down again. Both factories fill in the window first and then share createContext(),
 * which leaves the context current. The two ownership flags record what this object made itself,
 * so the destructor can run after a failure at any step and undo just that much. The factories
 * return nothing and set the error text when a step fails.
 */
#include "sdl/SdlGlContext.h"

#include "gl/GlFunctions.h"

namespace platform {

namespace {

using GetString = const GLubyte*(GL_APIENTRYP)(GLenum);

// Gives "?" when the function was not found or GL returns no text, since building a string from
// null is not allowed.
std::string glString(GetString getString, GLenum name) {
    const GLubyte* text = getString ? getString(name) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "?";
}

// The offscreen driver for the length of one call, whatever the process had asked for.
class VideoDriverHint {
public:
    explicit VideoDriverHint(const char* driver) {
        // The text belongs to SDL and may be freed when the hint is set anew, so it is copied
        // before SetHint.
        const char* before = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (before)
            before_ = before;
        had_ = before != nullptr;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    // A hint that was unset is reset instead of being set to an empty text, so SDL sees it as it
    // was before.
    ~VideoDriverHint() {
        if (had_)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, before_.c_str());
        else
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // A copy would put the old hint back a second time, perhaps over a newer value.
    VideoDriverHint(const VideoDriverHint&) = delete;
    VideoDriverHint& operator=(const VideoDriverHint&) = delete;

private:
    std::string before_;
    bool had_ = false;
};

// Mesa's drivers do not free everything they hold when they are unloaded, and what they kept
// then looks leaked to a leak checker; loaded once more, the driver stays until the process ends.
// Each start of SDL's video loads the library anew, so each context holds it once more.
void keepTheDriverLoaded() { SDL_GL_LoadLibrary(nullptr); }

} // namespace

// Needs window_ to be set. SDL reads the attributes when the context is created, so they are set
// again before each attempt.
bool SdlGlContext::createContext(std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    context_ = SDL_GL_CreateContext(window_);
    es_ = context_ != nullptr;
    if (!context_) {
        // The ES profile asked for above would still hold for the second attempt; 0 leaves the
        // profile to the driver.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (!context_) {
        error = std::string("no OpenGL context (") + SDL_GetError() + ")";
        return false;
    }
    // glGetString answers only for a current context, so this comes before the description is
    // read.
    SDL_GL_MakeCurrent(window_, context_);
    keepTheDriverLoaded();
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    description_ = glString(getString, GL_VERSION) + ", " + glString(getString, GL_RENDERER);
    return true;
}

// The window stays the caller's: ownsWindow_ remains false and the destructor leaves it alone, so
// it has to outlive the context.
std::unique_ptr<SdlGlContext> SdlGlContext::forWindow(SDL_Window* window, bool vsync, std::string& error) {
    auto context = std::unique_ptr<SdlGlContext>(new SdlGlContext());
    context->window_ = window;
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        error = "the window cannot show OpenGL";
        return nullptr;
    }
    if (!context->createContext(error))
        return nullptr;
    // Adaptive sync first, plain sync where it is not offered.
    if (vsync && SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);
    if (!vsync)
        SDL_GL_SetSwapInterval(0);
    return context;
}

std::unique_ptr<SdlGlContext> SdlGlContext::offscreen(int width, int height, std::string& error) {
    auto context = std::unique_ptr<SdlGlContext>(new SdlGlContext());
    {
        // SDL picks its video driver while the subsystem starts, so the hint is needed only inside
        // this block. The closing brace restores it, on the failing return too.
        const VideoDriverHint hint("offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no offscreen video driver (") + SDL_GetError() + ")";
            return nullptr;
        }
    }
    // Set as soon as the start has succeeded, so that each later return gives the subsystem back
    // through the destructor.
    context->ownsVideo_ = true;
    // These come after video has started, because SDL keeps them with the video driver, and before
    // the window, whose pixel format is chosen from them. createContext() sets the version again
    // for its own attempts.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    context->window_ =
        SDL_CreateWindow("quillmere-offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!context->window_) {
        error = std::string("no offscreen surface (") + SDL_GetError() + ")";
        return nullptr;
    }
    context->ownsWindow_ = true;
    if (!context->createContext(error))
        return nullptr;
    // Nobody watches a hidden window, so swaps need not wait for a display.
    SDL_GL_SetSwapInterval(0);
    return context;
}

// Runs in the reverse order of making: the context needs its window, and the window needs the
// video subsystem. SDL counts subsystem starts, so quitting here gives back only the one taken in
// offscreen().
SdlGlContext::~SdlGlContext() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (ownsWindow_ && window_)
        SDL_DestroyWindow(window_);
    if (ownsVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void* SdlGlContext::procAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void SdlGlContext::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlGlContext::swap() { SDL_GL_SwapWindow(window_); }

} // namespace platform
