// The game's window on a desktop, on a virtual display of its own: where it opens, its
// fullscreen and sound keys, and who it is to the desktop (title, class, icon), as the program
// shows it and keeps it between runs.
#include "EngineFixture.h"
#include "ProgramOnADisplay.h"

#include "app/GameApp.h"
#include "app/ProgramTarget.h"
#include "app/SdlWindowPort.h"
#include "app/WindowLoop.h"
#include "app/desktop/WindowSettings.h"
#include "desktop/Identity.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlMixerAudio.h"
#include "sdl/SdlWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Last: X's headers define names (None) that others use.
#include "WatchedWindow.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace fs = std::filesystem;
using platform::ScreenArea;
using platform::SdlWindow;
using platform::WindowPlacement;

namespace {

constexpr int kScreenW = VirtualDisplay::kWidth;
constexpr int kScreenH = VirtualDisplay::kHeight;

TEST(WindowPlacement, AKeptPlaceIsShownOnTheScreensThereAreNow) {
    const ScreenArea one[] = {{0, 0, 1280, 800}};
    const ScreenArea two[] = {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}};
    const struct {
        const char* what;
        WindowPlacement kept;
        std::span<const ScreenArea> screens;
        WindowPlacement shown;
    } cases[] = {
        {"on the screen", {100, 50, 800, 500, false, false}, one, {100, 50, 800, 500, false, false}},
        {"on the second screen", {1500, 100, 1200, 900, true, false}, two, {1500, 100, 1200, 900, true, false}},
        {"on a screen unplugged since", {1500, 100, 800, 500, false, false}, one, {{}, {}, 800, 500, false, false}},
        {"a sliver on the screen", {1240, 760, 800, 500, false, false}, one, {{}, {}, 800, 500, false, false}},
        {"larger than the screen", {0, 0, 2400, 1600, false, true}, one, {0, 0, 1280, 800, false, true}},
        {"centred and too large", {{}, {}, 1600, 700, false, false}, one, {{}, {}, 1280, 700, false, false}},
        {"no screens known", {5000, 5000, 800, 500, false, false}, {}, {5000, 5000, 800, 500, false, false}},
        {"off the left, wider than the screen",
         {-1700, 100, 1920, 700, false, false},
         one,
         {{}, {}, 1280, 700, false, false}},
        {"mostly off the left", {-500, 100, 800, 500, false, false}, one, {{}, {}, 800, 500, false, false}},
        {"half off the right", {880, 100, 800, 500, false, false}, one, {880, 100, 800, 500, false, false}},
        {"mostly off the bottom", {100, 600, 800, 500, false, false}, one, {{}, {}, 800, 500, false, false}},
        {"its top above the screen", {100, -40, 800, 500, false, false}, one, {{}, {}, 800, 500, false, false}},
        {"at the top-left corner", {0, 0, 800, 500, false, false}, one, {0, 0, 800, 500, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::fitToScreens(c.kept, c.screens), c.shown) << c.what;
}

void pollEvents() {
    SDL_PumpEvents();
    SDL_Delay(30);
    SDL_PumpEvents();
}

// What the window's system libraries allocate and leave at exit (the session bus, X, the GL
// driver) is not counted as the game's leak under the sanitizers.
void ignoreLeaksFromHere() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
}

void countLeaksAgain() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

// A window test's own display, with SDL's video on it.
class OnADisplay : public EngineFixture {
protected:
    void SetUp() override {
        ignoreLeaksFromHere();
        ASSERT_TRUE(display.ready()) << display.error();
        ::setenv("DISPLAY", display.name().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        EngineFixture::SetUp();
    }
    void TearDown() override {
        window.reset();
        EngineFixture::TearDown();
        SDL_Quit();
        countLeaksAgain();
    }
    void open(const WindowPlacement& placement) {
        SdlWindow::OpenError error;
        window = SdlWindow::open({desktop::kWindowTitle, desktop::kAppId, placement}, {}, error);
        ASSERT_TRUE(window) << error.reason;
        pollEvents();
    }
    SDL_Rect shown() const {
        SDL_Rect r{};
        SDL_GetWindowPosition(window->window(), &r.x, &r.y);
        SDL_GetWindowSize(window->window(), &r.w, &r.h);
        return r;
    }
    void press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.windowID = SDL_GetWindowID(window->window());
            e.key.keysym.sym = key;
            e.key.keysym.mod = modifiers;
            SDL_PushEvent(&e);
        }
    }
    // Key codes the game was handed, in order.
    std::vector<int> keysTheGameSaw() const {
        std::vector<int> codes;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            const auto at = line.find("\"code\":");
            if (line.find("\"ev\":\"input\"") != std::string::npos && at != std::string::npos)
                codes.push_back(std::stoi(line.substr(at + 7)));
        }
        return codes;
    }

    VirtualDisplay display;
    std::unique_ptr<SdlWindow> window;
};

TEST_F(OnADisplay, TheWindowOpensWhereItWasLeft) {
    open({100, 60, 800, 500, false, false});
    EXPECT_EQ(shown().x, 100);
    EXPECT_EQ(shown().y, 60);
    EXPECT_EQ(shown().w, 800);
    EXPECT_EQ(shown().h, 500);
    EXPECT_EQ(window->placement(), (WindowPlacement{100, 60, 800, 500, false, false}));
    window.reset();

    // Fullscreen, it keeps the size and place it goes back to.
    open({100, 60, 800, 500, true, false});
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(shown().w, kScreenW);
    EXPECT_EQ(shown().h, kScreenH);
    EXPECT_EQ(window->placement(), (WindowPlacement{100, 60, 800, 500, true, false}));
    window.reset();

    // Left on a screen that is gone: centred on this one.
    open({3000, 2000, 800, 500, false, false});
    EXPECT_EQ(shown().x, (kScreenW - 800) / 2);
    EXPECT_EQ(shown().y, (kScreenH - 500) / 2);
}

// F11 and Alt+Enter switch fullscreen and back to the window's old size and place; the picture
// fills the screen (a touch at its centre is the design's centre); M switches the sound and the
// title says so. None of these keys reaches the game; every other key does as before.
TEST_F(OnADisplay, TheFullscreenAndSoundKeysAreTheWindowsOwn) {
    open({200, 100, 800, 500, false, false});
    GameApp app;
    platform::SdlImageCodec codec;
    ProgramTarget target(app, nullptr, codec, ".");
    SdlWindowPort port(*window, backend, nullptr);
    WindowLoop::Run run;
    run.step = [this] {
        director().runFrame();
        return true;
    };
    WindowLoop loop(port, director(), target, run);
    auto passes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(loop.pass());
            pollEvents();
        }
    };

    press(SDLK_F11);
    passes(3);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(shown().w, kScreenW);
    EXPECT_EQ(shown().h, kScreenH);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = SDL_GetWindowID(window->window());
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.x = kScreenW / 2;
    click.button.y = kScreenH / 4;
    SDL_PushEvent(&click);
    passes(1);
    EXPECT_NE(trace.str().find("\"type\":\"down\",\"x\":480,\"y\":480"), std::string::npos)
        << "the design space fills the screen: " << trace.str();

    const auto altDown = static_cast<Uint16>(KMOD_LALT);
    SDL_Event alt{};
    alt.type = SDL_KEYDOWN;
    alt.key.keysym.sym = SDLK_LALT;
    alt.key.keysym.mod = altDown;
    SDL_PushEvent(&alt);
    press(SDLK_RETURN, altDown);
    alt.type = SDL_KEYUP;
    SDL_PushEvent(&alt);
    passes(3);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(shown().w, 800);
    EXPECT_EQ(shown().h, 500);
    EXPECT_EQ(shown().x, 200);
    EXPECT_EQ(shown().y, 100);

    press(SDLK_m);
    passes(1);
    EXPECT_TRUE(loop.muted());
    EXPECT_NE(std::string(SDL_GetWindowTitle(window->window())).find("sound off"), std::string::npos);
    press(SDLK_m);
    passes(1);
    EXPECT_FALSE(loop.muted());
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "Quillmere");

    press(SDLK_ESCAPE);
    press(SDLK_BACKSPACE);
    press(SDLK_a);
    press(SDLK_m, KMOD_LCTRL);
    passes(2);
    EXPECT_FALSE(loop.muted()) << "Ctrl+M is not the sound key";
    EXPECT_EQ(keysTheGameSaw(), (std::vector<int>{6, 6, 0, 0}));
}

// Minimised, the window sends the game to the background and its sound device is paused;
// restored, both come back (the window's own events, through the real loop and mixer).
TEST_F(OnADisplay, MinimisedTheGameStopsAndItsSoundIsPaused) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", (fs::path(tempDir()) / "minimised.raw").c_str(), 1);
    open({});
    platform::SdlMixerAudio mixer;
    ASSERT_TRUE(mixer.isOpen()) << mixer.error();
    GameApp app;
    platform::SdlImageCodec codec;
    ProgramTarget target(app, nullptr, codec, ".");
    SdlWindowPort port(*window, backend, &mixer);
    WindowLoop::Run run;
    run.step = [this] {
        director().runFrame();
        return true;
    };
    WindowLoop loop(port, director(), target, run);
    // The window's own events first (shown, exposed, focus), then each one pushed, a few passes
    // given for it to come round.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(loop.pass());
    auto windowEvent = [&](SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->window());
        e.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&e);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(loop.pass());
    };
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(target.inBackground());
    EXPECT_TRUE(mixer.paused());
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(target.inBackground());
    EXPECT_FALSE(mixer.paused());
}

// The desktop knows the window by the game's title, class (the launcher's id) and icon: the
// asset pipeline's picture, pixel for pixel.
TEST_F(WatchedProgram, TheWindowShowsTheGamesTitleClassAndIcon) {
    std::vector<unsigned long> icon;
    std::string title;
    const auto run = play({"--max-seconds", "3"}, [&](XWindows& x, Window w) {
        title = x.title(w);
        icon = x.icon(w);
    });
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(title, "Quillmere");
    ASSERT_GE(icon.size(), 2u);
    platform::SdlImageCodec codec;
    std::ifstream in(fs::path(QUILLMERE_ASSET_DIR) / "Desktop/icon.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto picture = codec.decode(bytes, error);
    ASSERT_TRUE(picture) << error;
    ASSERT_EQ(icon[0], static_cast<unsigned long>(picture->width));
    ASSERT_EQ(icon[1], static_cast<unsigned long>(picture->height));
    ASSERT_EQ(icon.size(), 2u + static_cast<std::size_t>(picture->width * picture->height));
    int differing = 0;
    for (int i = 0; i < picture->width * picture->height; ++i) {
        const auto* p = &picture->rgba[static_cast<std::size_t>(i) * 4];
        const unsigned long argb = (static_cast<unsigned long>(p[3]) << 24) | (static_cast<unsigned long>(p[0]) << 16) |
                                   (static_cast<unsigned long>(p[1]) << 8) | p[2];
        differing += (icon[2 + static_cast<std::size_t>(i)] & 0xffffffffUL) != argb;
    }
    EXPECT_EQ(differing, 0);
}

// Size, place and the sound are read before the window opens and written when the run ends;
// a settings file that cannot be used is named once and replaced by sound values. A scripted
// run opens as at first and leaves the file alone.
TEST_F(WatchedProgram, TheWindowIsKeptBetweenRuns) {
    const std::string kept = "x 40\ny 30\nwidth 700\nheight 480\nfullscreen no\nmuted yes\n";
    std::ofstream(settingsFile()) << kept;
    XWindowAttributes seen{};
    std::string title;
    auto run = play({"--script", writeTempScript("checked.script", "wait 3\n")},
                    [&](XWindows& x, Window w) { seen = x.geometry(w); });
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(seen.width, 960) << "a checked run opens as at first";
    EXPECT_EQ(settings(), kept);

    run = play({"--max-seconds", "3"}, [&](XWindows& x, Window w) {
        seen = x.geometry(w);
        title = x.titleWith(w, "sound off");
    });
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(seen.x, 40);
    EXPECT_EQ(seen.y, 30);
    EXPECT_EQ(seen.width, 700);
    EXPECT_EQ(seen.height, 480);
    EXPECT_NE(title.find("sound off"), std::string::npos) << title;
    std::string note;
    EXPECT_EQ(desktop::WindowSettingsFile::parse(settings(), note),
              (desktop::WindowSettings{{40, 30, 700, 480, false, false}, true}))
        << settings();

    std::ofstream(settingsFile()) << "width banana\n";
    run = play({"--max-seconds", "3"}, [&](XWindows& x, Window w) { seen = x.geometry(w); });
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find(settingsFile().string()), std::string::npos) << run.errors;
    EXPECT_EQ(seen.width, 960);
    EXPECT_EQ(seen.height, 640);
    EXPECT_NE(settings().find("width 960\nheight 640\n"), std::string::npos) << settings();
}

} // namespace
