/*
 * Each pass polls the window, applies its events, then turns the real time since the last pass
 * into whole fixed steps and draws once. last_ marks the time already counted and pending_ holds
 * the time not yet stepped; both are brought up to date wherever time must not be caught up.
 * Background passes take a separate path that waits instead of drawing.
 */
#include "WindowLoop.h"

#include "automation/ScriptRunner.h"
#include "director/Director.h"

#include <algorithm>

namespace {

// A stall longer than this (a dragged window, a debugger) is not caught up on.
constexpr double kMostCatchUpSeconds = 0.25;

} // namespace

// pending_ starts at one full step, so the first pass need not wait for time to go by.
WindowLoop::WindowLoop(WindowPort& port, engine::Director& director, engine::AutomationTarget& app, Run run)
    : port_(port), director_(director), app_(app), run_(std::move(run)), step_(director.getAnimationInterval()),
      last_(port.now()), pending_(step_), muted_(run_.muted) {
    if (muted_) {
        port_.setMuted(true);
        if (run_.soundSwitched)
            run_.soundSwitched(true);
    }
}

void WindowLoop::followWindowKeys(const platform::WindowEvents& events) {
    if (events.toggleFullscreen)
        port_.toggleFullscreen();
    if (events.toggleMute) {
        muted_ = !muted_;
        port_.setMuted(muted_);
        if (run_.soundSwitched)
            run_.soundSwitched(muted_);
    }
    // Told once, after both switches took effect, even when both keys came in one poll.
    if ((events.toggleFullscreen || events.toggleMute) && run_.settingsChanged)
        run_.settingsChanged();
}

void WindowLoop::followLifeCycle(const platform::WindowEvents& events) {
    if (events.background && !app_.inBackground())
        app_.enterBackground();
    if (events.foreground && app_.inBackground()) {
        app_.enterForeground();
        last_ = port_.now();
    }
    // Quiet while away, however the app went there (the window, or a script's background).
    if (app_.inBackground() != audioPaused_) {
        audioPaused_ = app_.inBackground();
        port_.setAudioPaused(audioPaused_);
    }
}

bool WindowLoop::pass() {
    if (run_.quitRequested && run_.quitRequested())
        return false;
    const auto events = port_.poll(director_);
    if (events.quit)
        return false;
    followWindowKeys(events);
    followLifeCycle(events);
    if (app_.inBackground())
        return backgroundPass();

    const double now = port_.now();
    // With a step of 0.1, 0.05 left over and 0.18 passed give 0.23: two steps run and 0.03 waits
    // for the next pass.
    pending_ = std::min(pending_ + (now - last_), kMostCatchUpSeconds);
    last_ = now;
    bool going = true;
    // Asked again before each step, because a step may itself send the app away or start a hold.
    while (going && pending_ >= step_ && !app_.inBackground() && !held()) {
        pending_ -= step_;
        going = run_.step();
    }
    if (held()) {
        pending_ = 0;
        return going;
    }
    if (!app_.inBackground())
        show();
    if (going && pending_ < step_)
        port_.sleep(1);
    return going;
}

bool WindowLoop::backgroundPass() {
    port_.waitForEvents(kBackgroundWaitMilliseconds);
    // No catch-up for the time spent away.
    last_ = port_.now();
    pending_ = 0;
    // Without a script the run simply goes on; with one, each pass plays one step.
    return !run_.scripted || run_.step();
}

void WindowLoop::show() {
    director_.drawFrame();
    port_.present();
}
