/*
 * Turns elapsed time into changes of a node: interval actions compute progress from it and set a
 * value on their target, while composite actions pass the time to the actions inside them. The
 * remainder returned by step() links these, going to the next action of a sequence or the next run
 * of a repeat. Starting must come before stepping, as it stores the target and resets the state,
 * which also lets one object run again. Composites check whether a call-back has stopped them
 * before they go on.
 */
#include "actions/Action.h"

#include "assets/TextureCache.h"
#include "director/Director.h"
#include "nodes/GridNode.h"
#include "nodes/Node.h"
#include "nodes/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Steps of 1/60 s do not add up to whole seconds exactly in binary; anything this close to the
// end counts as the end, so a 1 s action takes exactly 60 frames.
constexpr double kTimeEpsilon = 1e-7;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

// --- IntervalAction ----------------------------------------------------------------------------

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

double IntervalAction::step(double dt) {
    if (done_)
        return dt;
    elapsed_ += dt;
    // With a length of 1 s, 0.9 s elapsed and a dt of 0.25 s, elapsed_ becomes 1.15 and 0.15 s is
    // handed on. Given a dt that is not negative, a length of 0 ends here, so the division below
    // is not reached with it.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        done_ = true;
        update(1.0f);
        // Below the tolerance the remainder is rounding, not time: hand on nothing.
        const double left = elapsed_ - duration_;
        return left > kTimeEpsilon ? left : 0.0;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

// --- MoveTo / MoveBy ---------------------------------------------------------------------------

std::shared_ptr<MoveTo> MoveTo::create(double duration, Vec2 target) {
    return std::make_shared<MoveTo>(duration, target);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // The end is set as stored, because start + (end - start) can differ from it in the last bits.
    target_->setPosition(t >= 1 ? end_ : Vec2{lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)});
}

std::shared_ptr<MoveBy> MoveBy::create(double duration, Vec2 delta) {
    return std::make_shared<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = last_ = target->getPosition();
}

void MoveBy::update(float t) {
    const Vec2 now = target_->getPosition();
    // Something else has moved the node since the last step, so the start shifts by that amount.
    // Example: start x 0, delta 10, last_ 5 at half time; another action moves the node to 8,
    // start_ becomes 3 and this one ends at 13.
    if (now != last_)
        start_ = start_ + (now - last_);
    last_ = start_ + delta_ * t;
    target_->setPosition(last_);
}

// --- ScaleTo -----------------------------------------------------------------------------------

std::shared_ptr<ScaleTo> ScaleTo::create(double duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(double duration, float sx, float sy) {
    return std::make_shared<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (t >= 1)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

// --- TurnBy: RotateBy / RotateBy3D -------------------------------------------------------------

void TurnBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = last_ = angle(*target);
}

// Same scheme as MoveBy::update(). The comparison is exact, so angle() has to give back the very
// value that setAngle() stored; a rounded or wrapped angle would be taken for a turn made by
// something else.
void TurnBy::update(float t) {
    const float now = angle(*target_);
    if (now != last_)
        start_ += now - last_;
    last_ = start_ + delta_ * t;
    setAngle(*target_, last_);
}

float RotateBy::angle(const Node& node) const { return node.getRotation(); }
void RotateBy::setAngle(Node& node, float degrees) const { node.setRotation(degrees); }

std::shared_ptr<RotateBy> RotateBy::create(double duration, float degrees) {
    return std::make_shared<RotateBy>(duration, degrees);
}

float RotateBy3D::angle(const Node& node) const { return node.getRotationY(); }
void RotateBy3D::setAngle(Node& node, float degrees) const { node.setRotationY(degrees); }

std::shared_ptr<RotateBy3D> RotateBy3D::create(double duration, float, float degreesY, float) {
    return std::make_shared<RotateBy3D>(duration, degreesY);
}

// --- FadeTo ------------------------------------------------------------------------------------

std::shared_ptr<FadeTo> FadeTo::create(double duration, std::uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (t >= 1) {
        target_->setOpacity(end_);
        return;
    }
    const float value = lerp(static_cast<float>(start_), static_cast<float>(end_), t);
    // Rounds to the nearest value: from 255 to 0 at half time, 127.5 becomes 128. The clamp keeps
    // the conversion within 8 bits.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

// --- DelayTime, CallFunc -----------------------------------------------------------------------

std::shared_ptr<DelayTime> DelayTime::create(double duration) { return std::make_shared<DelayTime>(duration); }

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> function) {
    return std::make_shared<CallFunc>(std::move(function));
}

void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

double CallFunc::step(double dt) {
    if (!done_) {
        // Set before the call, so a step made from within the function does not call it again.
        done_ = true;
        if (function_)
            function_();
    }
    return dt;
}

// --- Sequence ----------------------------------------------------------------------------------

namespace {

double totalLength(const std::vector<ActionPtr>& actions) {
    double total = 0;
    for (const auto& a : actions)
        total += a->duration();
    return total;
}

double longestLength(const std::vector<ActionPtr>& actions) {
    double longest = 0;
    for (const auto& a : actions)
        longest = std::max(longest, a->duration());
    return longest;
}

} // namespace

// The base gets a copy, which leaves actions intact for totalLength(). Arguments have no fixed
// order of evaluation, so a moved vector could be empty when it is summed.
Sequence::Sequence(std::vector<ActionPtr> actions) : ActionGroup(actions, totalLength(actions)) {}

// Only the first action starts here. The others start when step() reaches them and so take their
// start values from where the earlier ones left the node.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    currentStarted_ = false;
    if (!actions_.empty()) {
        actions_[0]->startWithTarget(target);
        currentStarted_ = true;
    }
}

double Sequence::step(double dt) {
    double left = dt;
    while (index_ < actions_.size()) {
        if (removed())
            return 0;
        auto& current = actions_[index_];
        if (!currentStarted_) {
            current->startWithTarget(target_);
            currentStarted_ = true;
        }
        // With 0.1 s to go in a move and a dt of 0.3 s, the next action gets 0.2 s at once. The
        // loop also goes on with 0 left, so a CallFunc after a move that ends exactly still runs
        // in this step.
        left = current->step(left);
        if (!current->isDone())
            return 0;
        ++index_;
        currentStarted_ = false;
    }
    return left;
}

// --- Spawn -------------------------------------------------------------------------------------

Spawn::Spawn(std::vector<ActionPtr> actions) : ActionGroup(actions, longestLength(actions)) {}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : actions_)
        a->startWithTarget(target);
}

// Each unfinished action gets the full dt; the smallest remainder belongs to the one that ended
// last. Example: with 0.1 s and 0.2 s to go, a dt of 0.3 s leaves 0.2 s and 0.1 s, and the spawn
// returns 0.1 s.
double Spawn::step(double dt) {
    double left = dt;
    bool anyFinishedNow = false;
    for (auto& a : actions_) {
        if (removed())
            return 0;
        if (a->isDone())
            continue;
        const double rest = a->step(dt);
        if (a->isDone()) {
            left = anyFinishedNow ? std::min(left, rest) : rest;
            anyFinishedNow = true;
        }
    }
    return isDone() ? left : 0;
}

// Also true for an empty spawn, which therefore hands back all of dt.
bool Spawn::isDone() const {
    return std::all_of(actions_.begin(), actions_.end(), [](const ActionPtr& a) { return a->isDone(); });
}

// --- Repeat ------------------------------------------------------------------------------------

std::shared_ptr<Repeat> Repeat::create(ActionPtr action, unsigned times) {
    return std::make_shared<Repeat>(std::move(action), times);
}

// instantCycle_ is worked out from inner_, as the parameter is empty after the move. This relies
// on inner_ being declared before it in the class.
Repeat::Repeat(ActionPtr action, unsigned times)
    : inner_(std::move(action)), times_(times), instantCycle_(!inner_ || inner_->duration() <= kTimeEpsilon) {}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    count_ = 0;
    if (inner_)
        inner_->startWithTarget(target);
}

double Repeat::step(double dt) {
    if (!inner_)
        return dt;
    double left = dt;
    while (!isDone()) {
        // An inner action of 0.5 s that is given 0.7 s ends with 0.2 s left, is restarted below
        // and gets those 0.2 s in the next round.
        left = inner_->step(left);
        if (removed() || !inner_->isDone())
            return 0;
        ++count_;
        if (isDone())
            return left;
        // Restarting comes before the return, so the next frame steps a fresh run. A CallFunc
        // repeated 3 times is thus spread over three frames.
        inner_->startWithTarget(target_);
        // A cycle that takes no time would restart forever within one step: once a frame.
        if (instantCycle_ || left <= 0)
            return 0;
    }
    return left;
}

void Repeat::markRemoved() {
    Action::markRemoved();
    if (inner_)
        inner_->markRemoved();
}

// The endless case needs its own branch, since multiplying by a times_ of 0 would not give
// infinity.
double Repeat::duration() const {
    if (times_ == 0)
        return std::numeric_limits<double>::infinity();
    return inner_ ? inner_->duration() * times_ : 0;
}

// --- Animation / Animate -----------------------------------------------------------------------

std::shared_ptr<Animation> Animation::create(std::vector<AnimationFrame> frames, float delayPerFrame, unsigned loops) {
    auto animation = std::make_shared<Animation>();
    animation->frames_ = std::move(frames);
    animation->delay_ = delayPerFrame;
    // 0 means one loop here, not endless as in Repeat. It also keeps the frame total in
    // Animate::update() above zero when there are frames.
    animation->loops_ = loops == 0 ? 1 : loops;
    return animation;
}

std::shared_ptr<Animation> Animation::createWithFiles(const std::vector<std::string>& files, float delayPerFrame,
                                                      const Rect* rect, unsigned loops) {
    std::vector<AnimationFrame> frames;
    for (const auto& file : files) {
        auto texture = Director::get().textureCache().load(file);
        const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        frames.push_back({texture, rect ? *rect : whole});
    }
    return create(std::move(frames), delayPerFrame, loops);
}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation) {
    return std::make_shared<Animate>(std::move(animation));
}

// The base is built before the member, so the length is read before animation is moved. Example: 4
// frames, 2 loops and 0.1 s each give 0.8 s.
Animate::Animate(std::shared_ptr<Animation> animation)
    : IntervalAction(animation ? static_cast<double>(animation->delayPerFrame()) *
                                     static_cast<double>(animation->frames().size() * animation->loops())
                               : 0),
      animation_(std::move(animation)) {}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || !animation_ || animation_->frames().empty())
        return;
    const auto& frames = animation_->frames();
    const int count = static_cast<int>(frames.size());
    const int total = count * static_cast<int>(animation_->loops());
    // Example: 4 frames and 2 loops make 8 in total; t = 0.6 gives 4.8, so index 4, which is frame
    // 0 of the second loop. t = 1 gives 8, which the clamp lowers to 7, the last frame.
    int index = static_cast<int>(std::floor(t * static_cast<float>(total)));
    index = std::clamp(index, 0, total - 1) % count;
    if (index != shown_) {
        shown_ = index;
        sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)].texture,
                               frames[static_cast<std::size_t>(index)].rect);
    }
}

// --- LiquidWave --------------------------------------------------------------------------------

std::shared_ptr<LiquidWave> LiquidWave::create(double duration, int gridWidth, int gridHeight, unsigned waves,
                                               float amplitude) {
    return std::make_shared<LiquidWave>(duration, gridWidth, gridHeight, waves, amplitude);
}

// On a target that is not a GridNode this changes nothing, but the action still takes its full
// time.
void LiquidWave::update(float t) {
    if (auto* grid = dynamic_cast<GridNode*>(target_))
        grid->setLiquidWave(gridWidth_, gridHeight_, waves_, amplitude_, t);
}

} // namespace engine
