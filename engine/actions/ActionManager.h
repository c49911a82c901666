#pragma once

#include "actions/Action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;

// Steps the running actions of every node that belongs to a running scene, in the order the
// nodes first got an action, and each node's actions in the order they were started. Actions
// started while the actions are being stepped wait for the next frame. Removal is a flag that
// is swept after the step, so call-backs may stop, start and remove anything.
class ActionManager {
public:
    void addAction(const ActionPtr& action, Node* target);
    void removeAction(Action* action, Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAll();

    void update(double dt);
    // Nodes that want a per-frame update() (particle systems) after the actions.
    void registerForUpdate(Node* node);

    std::size_t runningActionCount() const;
    std::uint64_t stepCount() const { return step_; }

private:
    // Drops the node's stopped actions; true when it has none left.
    bool sweep(Node& node);
    void compactTargets();

    std::vector<std::weak_ptr<Node>> targets_;
    std::vector<std::weak_ptr<Node>> updaters_;
    std::uint64_t step_ = 0;
    bool stepping_ = false;
};

} // namespace engine
