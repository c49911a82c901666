#include "EngineFixture.h"
#include "ProgramRunner.h"

#include "actions/Action.h"
#include "app/GameApp.h"
#include "app/ProgramTarget.h"
#include "app/WindowLoop.h"
#include "sdl/SdlImageCodec.h"

#include <deque>

using namespace engine;

namespace {

// Without a display the window refuses the video drivers that show nothing, at once, instead
// of running unseen for ever.
TEST(Window, WithoutADisplayTheProgramSaysSoAndExits) {
    const std::optional<std::string> drivers[] = {std::nullopt, "offscreen", "dummy"};
    for (const auto& driver : drivers) {
        ProgramLaunch launch;
        launch.environment = {
            {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", driver}};
        launch.killAfterSeconds = 60;
        const auto run = runProgramBinary(QUILLMERE_PROGRAM, {}, {}, launch);
        const std::string name = driver.value_or("(unset)");
        EXPECT_FALSE(run.killed) << name << ": still running after a minute";
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.errors.find("there is no display"), std::string::npos) << name << ": " << run.errors;
        EXPECT_NE(run.errors.find("--headless"), std::string::npos) << name;
        EXPECT_TRUE(run.trace.empty()) << name << ": nothing ran";
    }
}

// A window that is not there: the events of each pass are given in advance, the clock moves by
// a fixed time at every poll, and each presented frame is remembered with the pictures drawn.
class FakeWindow : public WindowPort {
public:
    FakeWindow(RecordingBackend& backend, std::map<TextureId, std::string>& names) : backend_(backend), names_(names) {}

    platform::WindowEvents poll(Director&) override {
        clock += secondsPerPass;
        if (events.empty())
            return {};
        const auto next = events.front();
        events.pop_front();
        return next;
    }
    void waitForEvents(int milliseconds) override {
        ++waits;
        clock += milliseconds / 1000.0;
    }
    void sleep(int) override { ++sleeps; }
    void present() override {
        std::vector<std::string> drawn;
        for (auto id : backend_.drawn)
            drawn.push_back(names_.count(id) ? names_[id] : "?");
        backend_.drawn.clear();
        presented.push_back({Director::get().frameNumber(), drawn});
    }
    double now() override { return clock; }
    void toggleFullscreen() override { ++fullscreenToggles; }
    void setAudioPaused(bool paused) override { audio.push_back(paused ? "paused" : "playing"); }
    void setMuted(bool muted) override { audio.push_back(muted ? "muted" : "unmuted"); }

    struct Presented {
        std::uint64_t frame;
        std::vector<std::string> pictures;
    };
    std::deque<platform::WindowEvents> events;
    double secondsPerPass = 1.0 / 60.0;
    double clock = 100;
    int waits = 0;
    int sleeps = 0;
    int fullscreenToggles = 0;
    // What the loop told the sound output, in order.
    std::vector<std::string> audio;
    std::vector<Presented> presented;

private:
    RecordingBackend& backend_;
    std::map<TextureId, std::string>& names_;
};

class WindowLoopTest : public EngineFixture {
protected:
    WindowLoopTest() : window(backend, names), target(app, nullptr, codec, ".") {}

    WindowLoop loop(bool scripted = false, std::function<bool()> holding = {}) {
        WindowLoop::Run run;
        run.scripted = scripted;
        run.holding = std::move(holding);
        run.step = [this] {
            ++steps;
            director().runFrame();
            return true;
        };
        return WindowLoop(window, director(), target, run);
    }
    void passes(WindowLoop& l, int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(l.pass());
    }
    static platform::WindowEvents minimised() { return {false, true, false}; }
    static platform::WindowEvents restored() { return {false, false, true}; }

    FakeWindow window;
    GameApp app;
    platform::SdlImageCodec codec;
    ProgramTarget target;
    int steps = 0;
};

// The first frame shown has been stepped: a sprite shows its animation's first frame, not the
// picture it was created with, even when no time has passed before the first pass.
TEST_F(WindowLoopTest, TheFirstPresentedFrameComesAfterTheFirstStep) {
    auto rig = sprite("created");
    scene->addChild(rig);
    auto first = sprite("first")->getTexture();
    auto second = sprite("second")->getTexture();
    rig->runAction(RepeatForever::create(Animate::create(Animation::create({{first, {}}, {second, {}}}, 0.5f))));
    window.secondsPerPass = 0;
    auto l = loop();
    passes(l, 1);
    ASSERT_EQ(window.presented.size(), 1u);
    EXPECT_EQ(window.presented[0].frame, 1u);
    EXPECT_EQ(window.presented[0].pictures, std::vector<std::string>{"first"});
}

// Minimised, the loop draws nothing and sleeps on the window's events instead of spinning;
// no game time passes. Restored, it draws again, without catching up on the time away.
// A playing script is still consulted in the background, once a pass.
TEST_F(WindowLoopTest, InTheBackgroundNothingIsDrawnAndTheLoopWaitsOnEvents) {
    for (const bool scripted : {false, true}) {
        window.presented.clear();
        window.waits = window.sleeps = steps = 0;
        auto l = loop(scripted);
        passes(l, 10);
        const auto shown = window.presented.size();
        const auto frame = director().frameNumber();
        const int stepsBefore = steps;
        window.events = {minimised()};
        const int sleepsBefore = window.sleeps;
        passes(l, 50);
        EXPECT_TRUE(target.inBackground());
        EXPECT_EQ(window.presented.size(), shown) << "scripted " << scripted << ": drawn in the background";
        EXPECT_EQ(window.waits, 50);
        EXPECT_EQ(window.sleeps, sleepsBefore);
        EXPECT_EQ(director().frameNumber(), frame) << "no game time in the background";
        EXPECT_EQ(steps - stepsBefore, scripted ? 50 : 0);

        window.events = {restored()};
        passes(l, 10);
        EXPECT_FALSE(target.inBackground());
        EXPECT_EQ(window.presented.size(), shown + 10);
        EXPECT_LE(director().frameNumber() - frame, 11u) << "no catch-up for the time away";
        EXPECT_GE(director().frameNumber() - frame, 5u) << "the game goes on";
    }
}

// While the game holds still (the page waits for a new scene's pictures), the step that made it
// hold is the last: nothing more is stepped or drawn, and when it goes on it does not catch up
// on the time held, even when passes come slower than frames.
TEST_F(WindowLoopTest, WhileTheGameHoldsNothingIsSteppedOrDrawnNorCaughtUpOnAfterwards) {
    bool holding = false;
    auto l = loop(false, [&holding] { return holding; });
    passes(l, 5);
    const auto shown = window.presented.size();
    const auto frame = director().frameNumber();
    holding = true;
    window.secondsPerPass = 0.1;
    passes(l, 30);
    EXPECT_EQ(director().frameNumber(), frame);
    EXPECT_EQ(window.presented.size(), shown);
    holding = false;
    window.secondsPerPass = 1.0 / 60.0;
    passes(l, 1);
    EXPECT_LE(director().frameNumber() - frame, 1u) << "3 s held are not caught up on";
    EXPECT_EQ(window.presented.size(), shown + 1);

    // A step that makes the game hold ends the catch-up of its pass and draws nothing.
    int stepsLeft = 2;
    WindowLoop::Run counted;
    counted.step = [&] {
        --stepsLeft;
        director().runFrame();
        return true;
    };
    counted.holding = [&stepsLeft] { return stepsLeft <= 0; };
    WindowLoop catching(window, director(), target, counted);
    window.secondsPerPass = 0.2;
    const auto before = director().frameNumber();
    const auto drawn = window.presented.size();
    ASSERT_TRUE(catching.pass());
    EXPECT_EQ(director().frameNumber() - before, 2u);
    EXPECT_EQ(window.presented.size(), drawn);
}

// Away, the sound output is paused, and it plays on when the app returns, whether the window
// was minimised or a script sent the app away; the game's own sound calls are left alone.
TEST_F(WindowLoopTest, AwayTheSoundOutputIsPausedUntilTheAppReturns) {
    auto l = loop(true);
    passes(l, 3);
    EXPECT_TRUE(window.audio.empty()) << "nothing to change while the game is on the screen";
    window.events = {minimised()};
    passes(l, 5);
    window.events = {restored()};
    passes(l, 5);
    EXPECT_EQ(window.audio, (std::vector<std::string>{"paused", "playing"}));

    target.enterBackground(); // a script's "background"
    passes(l, 3);
    target.enterForeground();
    passes(l, 3);
    EXPECT_EQ(window.audio, (std::vector<std::string>{"paused", "playing", "paused", "playing"}));
}

// F11 or Alt+Enter and M reach the window, not the game: each press switches fullscreen or the
// sound once and tells the run, so the choice is kept; a sound left off starts off.
TEST_F(WindowLoopTest, TheWindowKeysSwitchFullscreenAndTheSound) {
    int changes = 0;
    WindowLoop::Run run;
    run.step = [this] {
        director().runFrame();
        return true;
    };
    run.muted = true;
    run.settingsChanged = [&] { ++changes; };
    WindowLoop l(window, director(), target, run);
    EXPECT_EQ(window.audio, std::vector<std::string>{"muted"}) << "off as it was left";
    EXPECT_TRUE(l.muted());

    platform::WindowEvents fullscreen;
    fullscreen.toggleFullscreen = true;
    platform::WindowEvents mute;
    mute.toggleMute = true;
    window.events = {fullscreen, {}, mute, {}, fullscreen, mute};
    passes(l, 8);
    EXPECT_EQ(window.fullscreenToggles, 2);
    EXPECT_EQ(window.audio, (std::vector<std::string>{"muted", "unmuted", "muted"}));
    EXPECT_TRUE(l.muted());
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(director().frameNumber(), 8u) << "the game plays on meanwhile";
}

// The window's quit, the host's quit and the end of the run each end the loop; the frame of
// the last step is still shown.
TEST_F(WindowLoopTest, TheLoopEndsOnQuitAndAtTheEndOfTheRun) {
    bool quit = false;
    int stepsLeft = 3;
    WindowLoop::Run run;
    run.step = [&] {
        director().runFrame();
        return --stepsLeft > 0;
    };
    run.quitRequested = [&] { return quit; };
    WindowLoop ending(window, director(), target, run);
    ending.run();
    EXPECT_EQ(director().frameNumber(), 3u);
    EXPECT_EQ(window.presented.back().frame, 3u);

    stepsLeft = 1000;
    WindowLoop closing(window, director(), target, run);
    window.events = {{}, {true, false, false}};
    EXPECT_TRUE(closing.pass());
    EXPECT_FALSE(closing.pass()) << "the window's close button";
    WindowLoop leaving(window, director(), target, run);
    EXPECT_TRUE(leaving.pass());
    quit = true;
    EXPECT_FALSE(leaving.pass()) << "the exit dialog's yes";
}

} // namespace
