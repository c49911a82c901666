#pragma once

#include "WindowEvents.h"

#include <functional>

namespace engine {
class AutomationTarget;
class Director;
} // namespace engine

// What the window loop needs of the window and the clock, so that the loop can be played
// without one.
class WindowPort {
public:
    virtual ~WindowPort() = default;
    // Takes the pending events, queueing their input on the director.
    virtual platform::WindowEvents poll(engine::Director& director) = 0;
    // Sleeps until an event arrives or the time is up.
    virtual void waitForEvents(int milliseconds) = 0;
    virtual void sleep(int milliseconds) = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Seconds from any fixed moment.
    virtual double now() = 0;
    virtual void toggleFullscreen() = 0;
    // The sound output held while the app is away.
    virtual void setAudioPaused(bool paused) = 0;
    // The sound off (the game's sounds go on unheard) or on.
    virtual void setMuted(bool muted) = 0;
};

// The frame loop of the window: whole fixed steps for the real time that passed (at most a
// quarter of a second's catch-up), then the frame drawn and shown. The first frame is stepped
// before it is shown. In the background nothing is drawn, the sound output is paused and the
// loop sleeps on the window's events; a script still reaches its commands (they let no game
// time pass there). The window's own keys switch fullscreen and the sound.
class WindowLoop {
public:
    struct Run {
        // Runs the next step (the script's next command, the frame); false ends the run.
        std::function<bool()> step;
        // The player chose to leave.
        std::function<bool()> quitRequested;
        // Whether a script is playing (it keeps being consulted in the background).
        bool scripted = false;
        // The sound is off from the start (as the player left it).
        bool muted = false;
        // The player switched fullscreen or the sound.
        std::function<void()> settingsChanged;
        // The game holds still meanwhile (a web page still fetching the pictures a new scene
        // opened): no step and no drawing, and no catching up on the time afterwards.
        std::function<bool()> holding;
        // The sound is now off (muted) or on: the player pressed the sound key, or the run
        // starts with it off. For the screen to say so.
        std::function<void(bool muted)> soundSwitched;
    };

    static constexpr int kBackgroundWaitMilliseconds = 100;

    WindowLoop(WindowPort& port, engine::Director& director, engine::AutomationTarget& app, Run run);

    // One pass of the loop; false when the run is over.
    bool pass();
    void run() {
        while (pass()) {
        }
    }
    bool muted() const { return muted_; }

private:
    void followLifeCycle(const platform::WindowEvents& events);
    void followWindowKeys(const platform::WindowEvents& events);
    bool backgroundPass();
    bool held() const { return run_.holding && run_.holding(); }
    void show();

    WindowPort& port_;
    engine::Director& director_;
    engine::AutomationTarget& app_;
    Run run_;
    double step_;
    double last_;
    double pending_;
    bool muted_;
    bool audioPaused_ = false;
};
