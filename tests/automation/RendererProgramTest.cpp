#include "ProgramRunner.h"
#include "VirtualDisplay.h"

#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::string kProgram = QUILLMERE_PROGRAM;

engine::Image readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::SdlImageCodec codec;
    std::string error;
    auto image = codec.decode(bytes, error);
    EXPECT_TRUE(image) << path << ": " << error;
    return image.value_or(engine::Image{});
}

// The share of pixels where some colour channel differs by more than the tolerance.
double differingShare(const engine::Image& a, const engine::Image& b, int tolerance) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty())
        return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(int{a.rgba[i + k]} - int{b.rgba[i + k]}) > tolerance) {
                ++differing;
                break;
            }
    return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

// The window and headless screenshots are drawn by one renderer: the same frame looks the same
// in both, turned pictures, translucency and the level map's rippling water included.
TEST(Renderer, AWindowShotAndAHeadlessShotOfOneFrameMatch) {
    const VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.error();
    const std::string script = writeTempScript("same-frame.script", "wait 1.3\nshot frame\n");
    const std::string headlessShots = tempDir() + "/headless-shots";
    const std::string windowShots = tempDir() + "/window-shots";
    for (const char* scene : {"MainScene", "SelectionScene"}) {
        const auto headless =
            runProgramBinary(kProgram, {"--headless", "--start", scene, "--script", script, "--shots", headlessShots});
        ASSERT_EQ(headless.status, 0) << headless.errors;
        ProgramLaunch launch;
        // Under the sanitizers, the window's system libraries (the session bus, X) leave
        // allocations at exit that are not the game's.
        launch.environment = {{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                              {"DISPLAY", display.name()},
                              {"WAYLAND_DISPLAY", std::nullopt},
                              {"SDL_VIDEODRIVER", "x11"}};
        launch.killAfterSeconds = 120;
        const auto window =
            runProgramBinary(kProgram, {"--start", scene, "--script", script, "--shots", windowShots}, {}, launch);
        ASSERT_EQ(window.status, 0) << window.errors;
        EXPECT_EQ(window.errors.find("no OpenGL"), std::string::npos) << window.errors;

        const engine::Image a = readPicture(headlessShots + "/frame.png");
        const engine::Image b = readPicture(windowShots + "/frame.png");
        ASSERT_EQ(a.width, 960);
        ASSERT_EQ(a.height, 640);
        EXPECT_LE(differingShare(a, b, 8), 0.005) << scene;
    }
}

// Where no GL context can be made, headless screenshots are still drawn, by SDL's software
// renderer, and the program says so once however many it takes.
TEST(Renderer, WithoutGlHeadlessShotsFallBackToTheSoftwareRendererAndSaySoOnce) {
    const std::string script = writeTempScript("two-shots.script", "wait 0.5\nshot one\nwait 0.5\nshot two\n");
    const std::string shots = tempDir() + "/fallback-shots";
    ProgramLaunch launch;
    launch.environment = {{"SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1"}};
    const auto run = runProgramBinary(kProgram, {"--headless", "--script", script, "--shots", shots}, {}, launch);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.events("shot").size(), 2u);
    const std::string line = "drawing with SDL's software renderer";
    const auto first = run.errors.find(line);
    ASSERT_NE(first, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(line, first + 1), std::string::npos) << run.errors;
    const engine::Image two = readPicture(shots + "/two.png");
    EXPECT_EQ(two.width, 960);
    EXPECT_EQ(two.height, 640);
}

} // namespace
