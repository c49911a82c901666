/*
 * Holds all timers in one list and, on each update, adds the frame time to those whose node is
 * live and runs the ones that are due. Cancelling only marks a timer; the marked ones are erased
 * at the end of update(), so call-backs may schedule and cancel while the list is being walked.
 */
#include "scheduler/Scheduler.h"

#include "nodes/Node.h"
#include "nodes/Scene.h"

#include <algorithm>

namespace engine {

namespace {

// In seconds. Absorbs rounding: ten steps of 0.1 add up to just under 1, yet a 1 s timer must run
// then.
constexpr double kTimeEpsilon = 1e-7;

bool timersLive(const Node& node) {
    if (!node.isRunning())
        return false;
    const Scene* scene = node.getScene();
    return scene && scene->timersActive();
}

} // namespace

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, float interval, bool once) {
    if (!target)
        return;
    unschedule(target, key);
    auto timer = std::make_shared<Timer>();
    timer->target = target->weak_from_this();
    // Only compared, never dereferenced; the weak pointer tells whether the node still exists.
    timer->raw = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = interval < 0 ? 0 : interval;
    timer->once = once;
    timer->startedInStep = step_;
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (t->raw == target && t->key == key)
            t->cancelled = true;
}

void Scheduler::unscheduleAll(const Node* target) {
    for (auto& t : timers_)
        if (t->raw == target)
            t->cancelled = true;
}

void Scheduler::unscheduleEverything() {
    for (auto& t : timers_)
        t->cancelled = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const auto& t) { return !t->cancelled && t->raw == target && t->key == key; });
}

void Scheduler::update(double dt) {
    ++step_;
    // Call-backs may append timers and move the array, hence the index, the fixed count and the
    // shared copy.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<Timer> timer = timers_[i];
        if (timer->cancelled || timer->startedInStep >= step_)
            continue;
        auto node = timer->target.lock();
        if (!node) {
            timer->cancelled = true;
            continue;
        }
        // Time spent paused is not added, so nothing is caught up later.
        if (!timersLive(*node))
            continue;
        timer->elapsed += dt;
        if (timer->interval <= kTimeEpsilon && !timer->once) {
            timer->elapsed = 0;
            timer->callback(static_cast<float>(dt));
            continue;
        }
        // With interval 0.01 and frames of 0.016, the first frame runs once and leaves 0.006; the
        // second reaches 0.022 and runs twice.
        while (!timer->cancelled && timer->elapsed + kTimeEpsilon >= timer->interval) {
            timer->elapsed -= timer->interval;
            // Marked before the call, so the call-back can schedule the same key anew.
            if (timer->once)
                timer->cancelled = true;
            timer->callback(static_cast<float>(timer->interval));
            if (!timersLive(*node))
                break;
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->cancelled; }),
                  timers_.end());
}

} // namespace engine
