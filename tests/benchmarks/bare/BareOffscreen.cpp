// The least a program can do to write a first screenshot as the headless game does: SDL2's
// offscreen video driver with an OpenGL ES 2.0 context (desktop GL 2.1 where there is none) of
// the game's size, one cleared frame read back and written as a PNG by libpng, then it ends.
// What the game's first headless screenshot is measured against:
//   LD_PRELOAD=build/bench/libstartup-probe.so build/bench/bare-offscreen [FILE.png]
#include <SDL2/SDL.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using ClearColor = void (*)(float, float, float, float);
using Clear = void (*)(unsigned);
using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
constexpr unsigned kColorBufferBit = 0x00004000;
constexpr unsigned kRgba = 0x1908;
constexpr unsigned kUnsignedByte = 0x1401;
constexpr int kWidth = 960;
constexpr int kHeight = 640;

} // namespace

int main(int argc, char** argv) {
    const char* file = argc > 1 ? argv[1] : "bare-offscreen.png";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare-offscreen: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare-offscreen: %s\n", SDL_GetError());
        return 1;
    }
    const auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    const auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    clearColor(0, 0, 0, 1);
    clear(kColorBufferBit);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    readPixels(0, 0, kWidth, kHeight, kRgba, kUnsignedByte, rgba.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    // GL's rows run bottom to top: a negative stride writes them top to bottom.
    const int ok =
        png_image_write_to_file(&image, file, 0, rgba.data() + (kHeight - 1) * kWidth * 4, -kWidth * 4, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ok ? 0 : 1;
}
