/*
 * Keeps a weak list of nodes that have actions and, once per frame, steps the action list stored
 * in each of them. Starting an action appends it to its node and lists the node if needed.
 * update() steps the actions, sweeps the stopped ones out node by node, and drops nodes without
 * actions from its own list at the very end. step_ and stepping_ tell calls made from inside
 * update() apart from those made between frames.
 */
#include "actions/ActionManager.h"

#include "nodes/Node.h"

#include <algorithm>

namespace engine {

void ActionManager::addAction(const ActionPtr& action, Node* target) {
    if (!action || !target)
        return;
    // update() raises step_ before stepping anything, so an action added between frames has a
    // lower number and runs in the next update. One added by a call-back during update 6 carries 6
    // and is first stepped in update 7.
    action->startedInStep_ = step_;
    action->startWithTarget(target);
    target->actions_.push_back(action);
    if (!target->registeredForActions_) {
        target->registeredForActions_ = true;
        // A node whose last action just ended may still have its entry (it goes at the next
        // compaction); do not list it twice.
        const bool listed =
            std::any_of(targets_.begin(), targets_.end(), [target](const auto& w) { return w.lock().get() == target; });
        if (!listed)
            targets_.push_back(target->weak_from_this());
    }
}

void ActionManager::removeAction(Action* action, Node* target) {
    if (!target)
        return;
    for (auto& a : target->actions_)
        if (a.get() == action)
            a->markRemoved();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target)
        return;
    for (auto& a : target->actions_) {
        // Stopped actions may still be in the list; skipping them lets a second call with the same
        // tag reach the next live one.
        if (!a->removed() && a->getTag() == tag) {
            a->markRemoved();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target)
        return;
    for (auto& a : target->actions_)
        a->markRemoved();
    // While stepping, update() holds a raw pointer to an action of such a list, so the list is
    // emptied only between frames. The node stays registered until an update finds its list empty.
    if (!stepping_)
        target->actions_.clear();
}

void ActionManager::removeAll() {
    for (auto& weak : targets_)
        if (auto node = weak.lock())
            removeAllActionsFromTarget(node.get());
}

void ActionManager::update(double dt) {
    ++step_;
    stepping_ = true;
    bool compact = false;
    // Call-backs can append nodes and so move the vector's storage; hence the loop goes by index,
    // up to the size before the step.
    const std::size_t targetCount = targets_.size();
    for (std::size_t i = 0; i < targetCount; ++i) {
        auto node = targets_[i].lock();
        if (!node) {
            compact = true;
            continue;
        }
        if (!node->isRunning())
            continue;
        auto& list = node->actions_;
        if (list.empty()) {
            node->registeredForActions_ = false;
            compact = true;
            continue;
        }
        const std::size_t count = list.size();
        bool finished = false;
        for (std::size_t k = 0; k < count && k < list.size(); ++k) {
            // Nothing is erased while actions step (stopping only marks), so the action outlives
            // its step even if a call-back stops it or adds actions to this node.
            Action* action = list[k].get();
            // Also catches an action that was stopped in the last update after the loop had passed
            // it.
            if (action->removed()) {
                finished = true;
                continue;
            }
            if (action->startedInStep_ >= step_)
                continue;
            action->step(dt);
            if (action->isDone()) {
                action->markRemoved();
                finished = true;
            }
        }
        if (finished && sweep(*node))
            compact = true;
    }
    const std::size_t updaterCount = updaters_.size();
    for (std::size_t i = 0; i < updaterCount; ++i) {
        auto node = updaters_[i].lock();
        if (node && node->isRunning())
            node->update(static_cast<float>(dt));
        else if (!node)
            compact = true;
    }
    stepping_ = false;
    if (compact)
        compactTargets();
}

bool ActionManager::sweep(Node& node) {
    auto& list = node.actions_;
    list.erase(std::remove_if(list.begin(), list.end(), [](const ActionPtr& a) { return a->removed(); }), list.end());
    if (!list.empty())
        return false;
    node.registeredForActions_ = false;
    return true;
}

// A node that lost its last action and got a new one within the same update keeps its entry, as
// addAction() has set the flag again.
void ActionManager::compactTargets() {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                  [](const auto& w) {
                                      auto node = w.lock();
                                      return !node || !node->registeredForActions_;
                                  }),
                   targets_.end());
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), [](const auto& w) { return w.expired(); }),
                    updaters_.end());
}

void ActionManager::registerForUpdate(Node* node) {
    if (!node || node->registeredForUpdate_)
        return;
    node->registeredForUpdate_ = true;
    updaters_.push_back(node->weak_from_this());
}

std::size_t ActionManager::runningActionCount() const {
    std::size_t total = 0;
    for (const auto& weak : targets_)
        if (auto node = weak.lock())
            total += node->getNumberOfRunningActions();
    return total;
}

} // namespace engine
