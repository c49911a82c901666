/*
 * Holds the single game director and drives its frames, scene changes, input and drawing. runFrame
 * advances the frame count and clock, empties the input queue, then steps timers, actions and any
 * transition before the hooks run; drawFrame is separate and draws whatever state the last frame
 * left. While a transition runs, running_ stays the leaving scene, and finishTransition makes the
 * arriving one current. Input, scene changes and logging all write to one trace, stamped with the
 * clock set at the start of the frame.
 */
#include "director/Director.h"

#include "assets/Image.h"
#include "nodes/Scene.h"
#include "render/DrawContext.h"
#include "render/RenderBackend.h"
#include "render/SceneRenderer.h"

#include <iostream>
#include <map>

namespace engine {

namespace {

// The one owner of the director, empty before create and after destroy. Being a function-local
// static, it is built on first use, whatever the order of other statics.
std::unique_ptr<Director>& instance() {
    static std::unique_ptr<Director> director;
    return director;
}

const char* inputTypeName(InputEvent::Type type) {
    switch (type) {
    case InputEvent::Type::Down:
        return "down";
    case InputEvent::Type::Move:
        return "move";
    case InputEvent::Type::Up:
        return "up";
    case InputEvent::Type::Cancel:
        return "cancel";
    case InputEvent::Type::Key:
        return "key";
    }
    return "?";
}

// Key falls into the default too, but deliverInput handles keys before it asks for a phase.
TouchPhase phaseOf(InputEvent::Type type) {
    switch (type) {
    case InputEvent::Type::Move:
        return TouchPhase::Move;
    case InputEvent::Type::Up:
        return TouchPhase::Up;
    case InputEvent::Type::Cancel:
        return TouchPhase::Cancel;
    default:
        return TouchPhase::Down;
    }
}

} // namespace

Director& Director::create(const Services& services, const std::string& assetRoot) {
    // The old director is torn down while get() still returns it, since its nodes call back into
    // it as they go.
    destroy();
    instance().reset(new Director(services, assetRoot));
    Image white;
    white.width = white.height = 1;
    white.rgba = {255, 255, 255, 255};
    instance()->white_ = std::make_shared<Texture>("(white)", std::move(white), false);
    return *instance();
}

// A director must exist: with none, this dereferences a null pointer. Check exists() first where
// that is in doubt.
Director& Director::get() { return *instance(); }

bool Director::exists() { return instance() != nullptr; }

void Director::destroy() {
    auto& director = instance();
    if (!director)
        return;
    // Scenes go first (their nodes call back into the director while they are torn down),
    // then the services.
    if (director->transition_) {
        director->transition_->outgoing()->onExit();
        director->transition_.reset();
    }
    if (director->running_ && director->running_->isRunning())
        director->running_->onExit();
    if (director->overlay_ && director->overlay_->isRunning())
        director->overlay_->onExit();
    director->running_.reset();
    director->overlay_.reset();
    director->events_.removeAll();
    director->scheduler_.unscheduleEverything();
    director->actions_.removeAll();
    director->textures_.clear();
    // Last, because reset empties the holder before the destructor runs, so from here on get() has
    // nothing to return.
    director.reset();
}

Director::Director(const Services& services, const std::string& assetRoot)
    : services_(services), textures_(paths_, services.images, [this](const std::string& line) { logOnce(line, line); }),
      audio_(paths_, trace_, [this](const std::string& line) { logOnce(line, line); }) {
    paths_.setRoot(assetRoot);
    audio_.setBackend(services.audio);
    if (services.renderer)
        textures_.setMaxSide(services.renderer->maxTextureSize());
}

Director::~Director() = default;

// A size that is not positive is ignored and the former one stays, which keeps drawFrame from
// dividing by zero.
void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0)
        designSize_ = {width, height};
}

void Director::seed(std::uint64_t seed) {
    random_.seed(seed);
    // A different seed for particles, and a generator of their own, so drawing more or fewer
    // particle numbers does not shift the sequence random() gives.
    particleRandom_.seed(seed ^ 0x5DEECE66Dull);
}

void Director::log(const std::string& text) {
    trace_.write(TraceEvent("log").add("text", text));
    if (logToStderr_)
        std::cerr << text << std::endl;
}

void Director::logOnce(const std::string& key, const std::string& text) {
    // insert reports true only for a new key. Keys are kept as long as the director lives.
    if (reported_.insert(key).second)
        log(text);
}

void Director::traceRunning(const Scene& scene) { trace_.write(TraceEvent("running").add("class", scene.className())); }

void Director::runWithScene(const std::shared_ptr<Scene>& scene) { replaceScene(scene, TransitionKind::None, 0); }

// Accepts null, as the first scene replaces nothing. Timers stop before onExit, and cleanup comes
// last.
void Director::retire(const std::shared_ptr<Scene>& scene) {
    if (!scene)
        return;
    scene->stopTimers();
    if (scene->isRunning())
        scene->onExit();
    scene->cleanup();
}

void Director::replaceScene(const std::shared_ptr<Scene>& scene, TransitionKind kind, double duration) {
    if (!scene)
        return;
    if (kind == TransitionKind::None || duration <= 0) {
        // Both are normalised so the trace tells what happens: a Fade of 0 seconds is recorded as
        // no transition.
        kind = TransitionKind::None;
        duration = 0;
    }
    // A transition cut short ends first, so its scene is running before the next replacement.
    if (transition_)
        finishTransition();
    trace_.write(TraceEvent("replace")
                     .add("class", scene->className())
                     .add("transition", transitionName(kind))
                     .add("duration", duration));
    events_.cancelClaims();

    if (kind == TransitionKind::None || !running_) {
        // Keeps the leaving scene alive until it is retired, while running_ already names the new
        // one.
        auto old = running_;
        running_ = scene;
        retire(old);
        if (!scene->isRunning())
            scene->onEnter();
        traceRunning(*scene);
        return;
    }
    // The leaving scene's timers stop now; its actions play on while it is shown.
    running_->stopTimers();
    // The arriving scene enters at once, so both scenes are live until the transition ends.
    if (!scene->isRunning())
        scene->onEnter();
    transition_ = std::make_unique<Transition>(kind, duration, running_, scene);
    // runFrame advances only in later frames: a transition begun by a timer in frame 100 gets its
    // first step in frame 101.
    transitionStartFrame_ = frame_;
}

void Director::finishTransition() {
    if (!transition_)
        return;
    // Copied before the reset below, which drops the transition's own hold on the scene.
    auto outgoing = transition_->outgoing();
    running_ = transition_->incoming();
    transition_.reset();
    retire(outgoing);
    traceRunning(*running_);
    // What the leaving scene held on to through the transition goes with it.
    outgoing.reset();
    textures_.finishPurge();
}

void Director::setOverlay(const std::shared_ptr<Scene>& overlay) {
    if (overlay_ && overlay_->isRunning())
        overlay_->onExit();
    overlay_ = overlay;
    if (overlay_)
        overlay_->onEnter();
}

void Director::deliverInput() {
    while (!input_.empty()) {
        const InputEvent event = input_.front();
        // Copied and removed before dispatch, so a handler may queue more input; the loop delivers
        // that in the same frame.
        input_.pop_front();
        TraceEvent traced("input");
        traced.add("type", inputTypeName(event.type));
        if (event.type == InputEvent::Type::Key) {
            traced.add("code", event.id);
            trace_.write(traced);
            if (keyInterceptor_ && keyInterceptor_(event.id))
                continue;
            if (!transition_ && !overlayModal_)
                events_.dispatchKeyReleased(running_.get(), event.id);
            continue;
        }
        traced.add("x", event.location.x).add("y", event.location.y).add("id", event.id);
        trace_.write(traced);

        const TouchPhase phase = phaseOf(event.type);
        auto& finger = fingers_[event.id];
        if (phase == TouchPhase::Down)
            finger = {event.location, event.location};
        // Built before the previous location is overwritten. Down at x 10, then moves to 15 and
        // 20: the last touch carries location 20, previous 15, start 10.
        const Touch touch(event.id, event.location, finger.second, finger.first);
        finger.second = event.location;
        if (phase == TouchPhase::Up || phase == TouchPhase::Cancel)
            fingers_.erase(event.id);

        // Tested only after the finger is tracked, so starts and previous locations stay right
        // even for touches that no scene gets.
        if (overlayModal_ && overlay_) {
            events_.dispatchTouch(overlay_.get(), phase, touch);
            continue;
        }
        if (transition_)
            continue;
        events_.dispatchTouch(running_.get(), phase, touch);
    }
}

void Director::runFrame() {
    if (!animating_)
        return;
    ++frame_;
    // Multiplied rather than summed, so rounding errors do not build up: at 1/60 s, frame 90 is at
    // 1.5 s.
    time_ = static_cast<double>(frame_) * interval_;
    trace_.setClock(frame_, time_);
    deliverInput();
    scheduler_.update(interval_);
    actions_.update(interval_);
    if (transition_ && transitionStartFrame_ < frame_ && transition_->advance(interval_))
        finishTransition();
    textures_.endFrame();
    // A hook must not add another hook, as growing the vector would invalidate this loop.
    for (auto& hook : hooks_)
        hook();
}

void Director::drawFrame() {
    RenderBackend* backend = services_.renderer;
    if (!backend)
        return;
    int width = 0;
    int height = 0;
    backend->outputSize(width, height);
    if (width <= 0 || height <= 0)
        return;
    textures_.uploadAhead(*backend, kUploadAheadSeconds);
    backend->setTarget(0);
    backend->clear({0, 0, 0, 255});
    // Exact fit: each axis of the design area stretched to the output, y flipped.
    Affine view;
    // For a 960x640 design on a 1920x1280 output, a is 2, d is -2 and ty is 1280, so design y 0
    // lands on 1280 and y 640 on 0.
    view.a = static_cast<float>(width) / designSize_.width;
    view.d = -static_cast<float>(height) / designSize_.height;
    view.ty = static_cast<float>(height);
    DrawContext context(*backend, view, 0, *white_);
    if (transition_)
        transition_->draw(context);
    else if (running_)
        SceneRenderer::walk(*running_, context, Affine::identity());
    context.execute();
    if (overlay_) {
        // A context of its own, executed after the scene's, puts the overlay on top.
        DrawContext overlay(*backend, view, 0, *white_);
        SceneRenderer::walk(*overlay_, overlay, Affine::identity());
        overlay.execute();
    }
}

int randomInt(int low, int high) { return Director::get().random().randomInt(low, high); }

} // namespace engine
