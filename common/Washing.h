#pragma once

#include "common/Picking.h"
#include "common/SceneFrame.h"
#include "director/Director.h"
#include "math/Geometry.h"
#include "nodes/Sprite.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

// A wash is a level in which the child takes one tool at a time, touches it and drags it over
// what it cleans; each tool's step may need another's first, and ends at a release once its
// work is done, with a star burst and the sparkle. A wash scene tells its steps in one table
// (washing::Step rows, in the order a child plays them); WashScene runs every touch through it.
namespace washing {

inline constexpr int kNothing = -1;

// When a tool's looping working sound starts: at the touch that takes the tool, or when the
// tool first does its work (the brush, once it is over the dust).
enum class LoopFrom { Touch, Work };

template <class Scene>
struct Step {
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    // The tool, by its number in the scene.
    int tool = kNothing;
    // The tool whose step must be done before this one works.
    int needs = kNothing;
    // What a touch on the tool starts besides its loop.
    void (Scene::*touch)() = nullptr;
    // What a move does, once the tool has followed the finger; nothing for a tool that works by
    // itself once touched.
    void (Scene::*move)(engine::Vec2 point) = nullptr;
    // Whether all its work is done, so that the next release ends the step.
    bool (Scene::*complete)() const = nullptr;
    // A release that does something else instead (the brush's, which waits a frame).
    void (Scene::*release)() = nullptr;
    // What the end of the step does besides putting the tool away, rewarding and stopping its
    // loop.
    void (Scene::*ended)() = nullptr;
    // What putting the tool down before its step is done undoes besides stopping its loop.
    void (Scene::*down)() = nullptr;
    // The pictures the tool still has to pass over, and how many moves each of them takes.
    std::vector<SpritePtr> (Scene::*left)() const = nullptr;
    int moves = 0;
    // Its looping working sound and where the sound's id is kept (0 while it is not playing).
    const char* loop = nullptr;
    unsigned Scene::*loopId = nullptr;
    LoopFrom loopFrom = LoopFrom::Touch;
    // Where its button stands: the page of the column (1 is on screen first) and the row on it.
    int page = 0;
    int row = 0;
};

} // namespace washing

// The touches of a wash, run through the scene's table of steps. The scene gives its tools
// (tool(n)), what "in hand" means (inHand(n)), what a finger's touch does to a tool it holds
// (hold(n)), what becomes of a tool taken too early (tooEarly(n)), how a tool follows the
// finger (follow(n, point)) and how it is put away for good (putAway(step)). kFirstTool is the
// number of its first tool; kEndsInHand says whether a step ends only at a release while its
// tool is in hand.
//
// Every finger's moves drive the tool in hand, so a second finger resting on the screen never
// takes it from the one that rubs. A tool's looping sound plays only while the tool is out and
// can work: a tool taken before its turn starts none, and a tool put down (sent back, or
// hidden for another) stops its own. A step's end stops its own loop and no other sound, so its
// reward is heard.
template <class Derived, std::size_t N>
class WashScene : public SceneClass<Derived> {
public:
    using Step = washing::Step<Derived>;
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    static constexpr int kToolCount = static_cast<int>(N);

    // The steps in the order a child plays them.
    static std::span<const Step> steps() { return Derived::kSteps; }
    static const Step& stepOf(int n) {
        for (const Step& step : steps())
            if (step.tool == n)
                return step;
        return steps().front();
    }

    // Tool n's step is done, at index n - kFirstTool.
    std::array<bool, N> toolDone{};

    bool isToolDone(int n) const { return toolDone[slot(n)]; }
    // The first step, in the order a child plays them, that is not yet done; nothing once the
    // wash is.
    const Step* nextStep() const {
        for (const Step& step : steps())
            if (!isToolDone(step.tool))
                return &step;
        return nullptr;
    }
    // Tool n has been touched: from then on a move carries it while it is in hand.
    bool isTaken(int n) const { return toolTaken_[slot(n)]; }
    bool needsMet(const Step& step) const { return step.needs == washing::kNothing || isToolDone(step.needs); }

protected:
    WashScene() = default;

    static std::size_t slot(int n) { return static_cast<std::size_t>(n - Derived::kFirstTool); }
    Derived& self() { return static_cast<Derived&>(*this); }

    void resetSteps() {
        toolDone.fill(false);
        toolTaken_.fill(false);
    }

    // Every tool under the finger is taken (and given the tag that marks it taken); its touch
    // starts what it starts, and its loop if that starts at the touch.
    void touchTools(engine::Vec2 point) {
        for (const Step& step : steps()) {
            if (!isPicked(self().tool(step.tool), point))
                continue;
            toolTaken_[slot(step.tool)] = true;
            self().tool(step.tool).setTag(Derived::tagOf(step.tool));
            self().hold(step.tool);
            if (step.touch)
                (self().*step.touch)();
            if (step.loopFrom == washing::LoopFrom::Touch && needsMet(step) && !isToolDone(step.tool))
                startLoopOf(step);
        }
    }

    // The tool in hand follows the finger and works, once the step it needs is done.
    void moveTools(engine::Vec2 point) {
        for (const Step& step : steps()) {
            if (isToolDone(step.tool) || !self().inHand(step.tool))
                continue;
            if (!needsMet(step)) {
                self().tooEarly(step.tool);
                continue;
            }
            self().follow(step.tool, point);
            // Back in hand after it was put down, it sounds again as it works.
            if (step.loopFrom == washing::LoopFrom::Touch)
                startLoopOf(step);
            if (step.move)
                (self().*step.move)(point);
        }
    }

    // Every step whose work is complete ends.
    void releaseTools() {
        for (const Step& step : steps()) {
            if (isToolDone(step.tool) || (Derived::kEndsInHand && !self().inHand(step.tool)))
                continue;
            if (step.release)
                (self().*step.release)();
            else if (step.complete && (self().*step.complete)() && needsMet(step))
                endStep(step);
        }
    }

    void endStep(const Step& step) {
        self().putAway(step);
        toolDone[slot(step.tool)] = true;
        reward();
        stopLoopOf(step);
        if (step.ended)
            (self().*step.ended)();
    }

    // Tool n goes out of the child's hand before its step is done (sent back, or hidden for
    // another): whatever sounded with it stops.
    void putDown(int n) {
        const Step& step = stepOf(n);
        if (step.tool != n || isToolDone(n))
            return;
        stopLoopOf(step);
        if (step.down)
            (self().*step.down)();
    }

    // The tool showing this picture, if it is out, goes out of hand (another one is chosen).
    void putDown(const engine::Sprite& picture) {
        for (const Step& step : steps())
            if (&self().tool(step.tool) == &picture && picture.isVisible())
                putDown(step.tool);
    }

    // Stops the looping sound of every tool, and no other sound.
    void stopEveryLoop() {
        for (const Step& step : steps())
            stopLoopOf(step);
    }

    void reward() {
        this->starParticle->resetSystem();
        SceneFrame::playEffect("Sounds/sparkle.mp3");
    }

    // A looping sound plays once at a time; its id is kept while it plays.
    void startLoopOf(const Step& step) {
        if (!step.loop || !step.loopId)
            return;
        unsigned& id = self().*step.loopId;
        if (id == 0)
            id = engine::Director::get().audio().playEffect(step.loop, true, 1.0f, 0.0f, 1.0f);
    }
    void stopLoopOf(const Step& step) {
        if (!step.loopId)
            return;
        unsigned& id = self().*step.loopId;
        if (id != 0)
            engine::Director::get().audio().stopEffect(id);
        id = 0;
    }

private:
    std::array<bool, N> toolTaken_{};
};
