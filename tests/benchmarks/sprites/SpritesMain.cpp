// The sprite frame that other engines are measured on, drawn through ours: a 960 x 640
// background and SPRITES translucent 64 x 64 sprites, each moved, turned and faded every frame,
// FRAMES frames, no vsync, the frame read back at the end so that the drawing is counted. In a
// window where DISPLAY is set, else on an offscreen context. Prints one line:
//   RESULT engine=quillmere n=N frames=F avg=MS p50=MS p90=MS p99=MS cpu=MS
// SHOT=FILE writes the last frame as a PNG after the timing.
#include "director/Director.h"
#include "gl/GlRenderBackend.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "sdl/SdlGlContext.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[k];
}

engine::Image filled(int width, int height, engine::Color4B c) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width * height) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = c.r;
        image.rgba[i + 1] = c.g;
        image.rgba[i + 2] = c.b;
        image.rgba[i + 3] = c.a;
    }
    return image;
}

// The window or the offscreen surface, with the GL renderer on it.
struct Output {
    std::unique_ptr<platform::SdlWindow> window;
    std::unique_ptr<platform::SdlGlContext> context;
    std::unique_ptr<platform::GlRenderBackend> renderer;
    bool onScreen = false;
};

bool openOutput(Output& out, std::string& error) {
    if (std::getenv("DISPLAY")) {
        platform::SdlWindow::OpenError openError;
        platform::SdlWindow::Request request;
        request.title = "sprites";
        request.appId = "quillmere-sprites";
        out.window = platform::SdlWindow::open(request, {8, 8, 8, 8, 0, 0}, openError);
        if (!out.window) {
            error = openError.reason;
            return false;
        }
        out.context = platform::SdlGlContext::forWindow(out.window->window(), false, error);
        out.onScreen = true;
    } else {
        out.context = platform::SdlGlContext::offscreen(960, 640, error);
    }
    if (out.context)
        out.renderer = platform::GlRenderBackend::create(*out.context, error);
    return out.renderer != nullptr;
}

} // namespace

int main() {
    const int count = fromEnvironment("SPRITES", 300);
    const int frames = fromEnvironment("FRAMES", 600);
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "sprites: %s\n", SDL_GetError());
        return 1;
    }
    Output out;
    std::string error;
    if (!openOutput(out, error)) {
        std::fprintf(stderr, "sprites: no GL renderer: %s\n", error.c_str());
        return 1;
    }

    // The two pictures, written where the engine reads pictures from.
    platform::SdlImageCodec codec;
    const fs::path assets = fs::temp_directory_path() / ("quillmere-sprites-" + std::to_string(::getpid()));
    fs::create_directories(assets);
    // The peers' pictures are each one colour, which any filter draws alike (the renderer samples
    // them nearest); DRAWN=1 gives each a texel of another colour, as a drawn picture has, so
    // that the turned sprites are filtered.
    engine::Image backdrop = filled(960, 640, {51, 102, 178, 255});
    engine::Image sprite = filled(64, 64, {255, 0, 0, 200});
    if (fromEnvironment("DRAWN", 0) > 0) {
        backdrop.rgba[0] = 52;
        sprite.rgba[0] = 254;
    }
    if (!codec.writePng(backdrop, (assets / "bg.png").string(), error) ||
        !codec.writePng(sprite, (assets / "sprite.png").string(), error)) {
        std::fprintf(stderr, "sprites: cannot write the pictures: %s\n", error.c_str());
        return 1;
    }

    {
        engine::Director::Services services;
        services.renderer = out.renderer.get();
        services.images = &codec;
        auto& director = engine::Director::create(services, assets.string());
        director.setLogToStderr(true);
        auto scene = engine::Scene::create("Sprites");
        director.runWithScene(scene);
        auto background = engine::Sprite::create("bg.png");
        background->setPosition(480, 320);
        scene->addChild(background);
        std::vector<std::shared_ptr<engine::Sprite>> sprites;
        for (int i = 0; i < count; ++i) {
            sprites.push_back(engine::Sprite::create("sprite.png"));
            scene->addChild(sprites.back());
        }

        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(frames));
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        auto previous = start;
        for (int f = 0; f < frames; ++f) {
            for (int i = 0; i < count; ++i) {
                engine::Sprite& s = *sprites[static_cast<std::size_t>(i)];
                // The peers' y runs down from the top.
                s.setPosition(static_cast<float>((i * 37) % 900), 640.0f - static_cast<float>((i * 53) % 600));
                s.setRotation(static_cast<float>((f + i) * 0.05 * 180.0 / std::numbers::pi));
                s.setOpacity(static_cast<std::uint8_t>(128 + i % 128));
            }
            director.runFrame();
            director.drawFrame();
            out.renderer->present();
            // Offscreen nothing waits for the drawing: wait here so that it is counted.
            if (!out.onScreen)
                out.renderer->finish();
            const auto now = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
            previous = now;
        }
        engine::Image last;
        out.renderer->readPixels(last.rgba, last.width, last.height);
        const auto end = std::chrono::steady_clock::now();
        const double cpu = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / frames;
        const double average = std::chrono::duration<double, std::milli>(end - start).count() / frames;
        std::printf("RESULT engine=quillmere n=%d frames=%d avg=%.3f p50=%.3f p90=%.3f p99=%.3f cpu=%.3f\n", count,
                    frames, average, percentile(times, 0.5), percentile(times, 0.9), percentile(times, 0.99), cpu);
        if (const char* shot = std::getenv("SHOT"))
            codec.writePng(last, shot, error);
        sprites.clear();
        scene.reset();
        background.reset();
        engine::Director::destroy();
    }
    std::error_code ignored;
    fs::remove_all(assets, ignored);
    out.renderer.reset();
    out.context.reset();
    out.window.reset();
    SDL_Quit();
    return 0;
}
