#pragma once

#include "math/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class Sprite;
class Texture;

// Timed change of a node. An action captures its start values when it starts (runAction, or
// when a sequence reaches it) and is then stepped by the frame's time. step() returns the part
// of the time it did not need, which a sequence hands on to its next action, so that an action
// after a 1 s move begins in the very frame the move ends.
class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by dt seconds; returns the unused remainder (0 while not done).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Total length in seconds (infinite for repeat-forever).
    virtual double duration() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Whether it was stopped (then neither it nor the actions inside it go on).
    bool removed() const { return removed_; }
    virtual void markRemoved() { removed_ = true; }

protected:
    Node* target_ = nullptr;

private:
    // The action manager notes the step in which the action was started: it waits for the next.
    friend class ActionManager;
    std::uint64_t startedInStep_ = 0;

    int tag_ = -1;
    bool removed_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

// An action with a fixed length that maps elapsed time to progress 0..1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }

protected:
    // Progress from 0 to 1; called with exactly 1 at the end.
    virtual void update(float t) = 0;

private:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

class MoveTo : public IntervalAction {
public:
    static std::shared_ptr<MoveTo> create(double duration, Vec2 target);
    MoveTo(double duration, Vec2 target) : IntervalAction(duration), end_(target) {}
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
};

// Relative actions add their change to whatever the node has, so two of them running at once
// add up, and a single one ends exactly at start + change.
class MoveBy : public IntervalAction {
public:
    static std::shared_ptr<MoveBy> create(double duration, Vec2 delta);
    MoveBy(double duration, Vec2 delta) : IntervalAction(duration), delta_(delta) {}
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 last_;
    Vec2 delta_;
};

class ScaleTo : public IntervalAction {
public:
    static std::shared_ptr<ScaleTo> create(double duration, float scale);
    static std::shared_ptr<ScaleTo> create(double duration, float sx, float sy);
    ScaleTo(double duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Turns an angle of the node by a change, adding up with other turns of the same angle.
class TurnBy : public IntervalAction {
protected:
    TurnBy(double duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
    virtual float angle(const Node& node) const = 0;
    virtual void setAngle(Node& node, float degrees) const = 0;

private:
    float start_ = 0, last_ = 0, delta_;
};

// Turns the node clockwise by the given degrees.
class RotateBy : public TurnBy {
public:
    static std::shared_ptr<RotateBy> create(double duration, float degrees);
    RotateBy(double duration, float degrees) : TurnBy(duration, degrees) {}

protected:
    float angle(const Node& node) const override;
    void setAngle(Node& node, float degrees) const override;
};

// Turns the node about its vertical axis (the y angle of a 3D rotation).
class RotateBy3D : public TurnBy {
public:
    static std::shared_ptr<RotateBy3D> create(double duration, float degreesX, float degreesY, float degreesZ);
    RotateBy3D(double duration, float degreesY) : TurnBy(duration, degreesY) {}

protected:
    float angle(const Node& node) const override;
    void setAngle(Node& node, float degrees) const override;
};

class FadeTo : public IntervalAction {
public:
    static std::shared_ptr<FadeTo> create(double duration, std::uint8_t opacity);
    FadeTo(double duration, std::uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;

private:
    std::uint8_t start_ = 255, end_;
};

struct FadeIn {
    static std::shared_ptr<FadeTo> create(double duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static std::shared_ptr<FadeTo> create(double duration) { return FadeTo::create(duration, 0); }
};

class DelayTime : public IntervalAction {
public:
    static std::shared_ptr<DelayTime> create(double duration);
    using IntervalAction::IntervalAction;

protected:
    void update(float) override {}
};

// Runs a function once, taking no time.
class CallFunc : public Action {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return 0; }

private:
    std::function<void()> function_;
    bool done_ = false;
};

// An action made of other actions: it keeps them, hands a stop on to them and knows its length.
template <class Derived>
class ActionGroup : public Action {
public:
    static std::shared_ptr<Derived> create(std::vector<ActionPtr> actions) {
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        return std::make_shared<Derived>(std::move(actions));
    }
    template <class... A>
    static std::shared_ptr<Derived> create(A... actions) {
        return create(std::vector<ActionPtr>{std::move(actions)...});
    }
    void markRemoved() override {
        Action::markRemoved();
        for (auto& a : actions_)
            a->markRemoved();
    }
    double duration() const override { return duration_; }

protected:
    ActionGroup(std::vector<ActionPtr> actions, double duration) : actions_(std::move(actions)), duration_(duration) {}
    std::vector<ActionPtr> actions_;

private:
    double duration_;
};

// Runs its actions one after another.
class Sequence : public ActionGroup<Sequence> {
public:
    explicit Sequence(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return index_ >= actions_.size(); }

private:
    std::size_t index_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionGroup<Spawn> {
public:
    explicit Spawn(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override;
};

// Runs its action a number of times (forever when times is 0 via RepeatForever), restarting it
// with the leftover time of the previous run, so a cycle never drifts.
class Repeat : public Action {
public:
    static std::shared_ptr<Repeat> create(ActionPtr action, unsigned times);
    Repeat(ActionPtr action, unsigned times);
    void startWithTarget(Node* target) override;
    void markRemoved() override;
    double step(double dt) override;
    bool isDone() const override { return times_ != 0 && count_ >= times_; }
    double duration() const override;

private:
    ActionPtr inner_;
    unsigned times_; // 0: forever
    unsigned count_ = 0;
    bool instantCycle_ = false;
};

struct RepeatForever {
    static std::shared_ptr<Repeat> create(ActionPtr action) { return Repeat::create(std::move(action), 0); }
};

// A frame of a frame animation: a picture, or a rectangle of it (top-left origin, pixels).
struct AnimationFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;
};

class Animation {
public:
    static std::shared_ptr<Animation> create(std::vector<AnimationFrame> frames, float delayPerFrame,
                                             unsigned loops = 1);
    // Builds frames from whole pictures (rect empty) or the given rectangle of each.
    static std::shared_ptr<Animation> createWithFiles(const std::vector<std::string>& files, float delayPerFrame,
                                                      const Rect* rect = nullptr, unsigned loops = 1);
    const std::vector<AnimationFrame>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    unsigned loops() const { return loops_; }

private:
    std::vector<AnimationFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
};

// Shows the frames of an animation in turn on a sprite, each for its delay: the first frame
// from the first step on; the last frame stays at the end.
class Animate : public IntervalAction {
public:
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation);
    explicit Animate(std::shared_ptr<Animation> animation);
    void startWithTarget(Node* target) override;

protected:
    void update(float t) override;

private:
    std::shared_ptr<Animation> animation_;
    int shown_ = -1;
};

// Drives the vertex waves of a grid-effect node over its duration.
class LiquidWave : public IntervalAction {
public:
    static std::shared_ptr<LiquidWave> create(double duration, int gridWidth, int gridHeight, unsigned waves,
                                              float amplitude);
    LiquidWave(double duration, int gridWidth, int gridHeight, unsigned waves, float amplitude)
        : IntervalAction(duration), gridWidth_(gridWidth), gridHeight_(gridHeight), waves_(waves),
          amplitude_(amplitude) {}

protected:
    void update(float t) override;

private:
    int gridWidth_, gridHeight_;
    unsigned waves_;
    float amplitude_;
};

} // namespace engine
