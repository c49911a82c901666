/*
 * Keeps the scene tree: parents own their children through shared pointers, while children point
 * back with a plain parent_. Adding, entering, exiting and removing run handlers that may change
 * the tree, so links are updated in a fixed order and loops run over copies. Transforms are
 * computed from the node's fields on each call, and draw order is a cached sort rebuilt after a
 * change. Actions, timers and listeners live in the director's services, keyed by the node, and
 * cleanup releases them.
 */
#include "nodes/Node.h"

#include "actions/Action.h"
#include "director/Director.h"
#include "nodes/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

std::uint64_t nextArrival() {
    // One counter serves all nodes, so no two arrivals are equal and siblings with the same local
    // z have a definite order.
    static std::uint64_t counter = 0;
    return ++counter;
}

// cos of a y-turn, with the edge-on angles snapped to exactly zero so that a page turned by
// 90 degrees has no width at all.
float yTurnFactor(float degrees) {
    // 60 degrees gives 0.5, and 180 gives -1, which mirrors the node.
    const double c = std::cos(static_cast<double>(degrees) * std::numbers::pi / 180.0);
    return std::abs(c) < 1e-6 ? 0.0f : static_cast<float>(c);
}

} // namespace

Node::Node() : arrival_(nextArrival()) {}

std::shared_ptr<Node> Node::create() { return std::shared_ptr<Node>(new Node()); }

Node::~Node() {
    // A child may have other owners and outlive this node; its back pointer must not dangle.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

void Node::setPosition(Vec2 position) { position_ = position; }

Affine Node::nodeToParentTransform() const {
    const double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    const float cr = static_cast<float>(std::cos(radians));
    const float sr = static_cast<float>(std::sin(radians));
    const float sx = scaleX_ * yTurnFactor(rotationY_);
    const float sy = scaleY_;
    const float ax = anchor_.x * contentSize_.width;
    const float ay = anchor_.y * contentSize_.height;
    // position * rotate(clockwise) * scale * translate(-anchor)
    Affine t;
    t.a = cr * sx;
    t.b = -sr * sx;
    t.c = sr * sy;
    t.d = cr * sy;
    // The offset puts the anchor exactly on position_. An unrotated 100 by 50 node with anchor
    // 0.5, scale 2 and position (200, 100) gets tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 =
    // 50, so its local (50, 25) lands on (200, 100).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor goes on the left because its transform applies after those below it.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_)
        return;
    localZ_ = z;
    // A fresh arrival puts the node after siblings that already have this z, as if it had just
    // been added.
    arrival_ = nextArrival();
    if (parent_)
        parent_->markOrderDirty();
}

void Node::addChild(const NodePtr& child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(const NodePtr& child, int localZ) { addChild(child, localZ, child ? child->tag_ : kNoTag); }

void Node::addChild(const NodePtr& child, int localZ, int tag) {
    // A null child, the node itself or a child that already has a parent is ignored silently. To
    // move a node, remove it from its old parent first.
    if (!child || child.get() == this || child->parent_)
        return;
    child->localZ_ = localZ;
    child->arrival_ = nextArrival();
    child->tag_ = tag;
    child->parent_ = this;
    children_.push_back(child);
    markOrderDirty();
    // Entering comes last, so the child's handler finds itself linked and listed.
    if (running_)
        child->onEnter();
}

const std::vector<Node*>& Node::sortedChildren() const {
    // The returned reference is to the cache itself: changing the children and calling again
    // rebuilds it, so don't hold it across such changes.
    if (orderDirty_ || sorted_.size() != children_.size()) {
        sorted_.clear();
        sorted_.reserve(children_.size());
        for (const auto& c : children_)
            sorted_.push_back(c.get());
        std::sort(sorted_.begin(), sorted_.end(), [](const Node* a, const Node* b) {
            return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
        });
        orderDirty_ = false;
    }
    return sorted_;
}

Node* Node::getChildByTag(int tag) const {
    // The search follows the order of adding, not draw order, and covers direct children only;
    // with duplicate tags the earliest added wins.
    for (const auto& c : children_)
        if (c->tag_ == tag)
            return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name)
            return c.get();
    return nullptr;
}

void Node::detachChild(std::size_t index, bool cleanupChild) {
    NodePtr child = children_[index]; // keeps the child alive through its exit
    // The child leaves the list before its handlers run, so they can change children_ without
    // upsetting the index. parent_ is cleared last, which lets those handlers still reach the
    // parent and the scene.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    markOrderDirty();
    if (child->running_)
        child->onExit();
    if (cleanupChild)
        child->cleanup();
    child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanupChild) {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i, cleanupChild);
            // Stop at once: the erase and the handlers may have changed the list being walked.
            return;
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    // The parent may hold the last reference, so this node can be gone when the call returns.
    if (parent_)
        parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    // Take the list first: exit and clean-up handlers may touch the tree.
    std::vector<NodePtr> removed;
    // Handlers now see an empty list, and a child they add here stays in the tree.
    removed.swap(children_);
    markOrderDirty();
    for (auto& child : removed) {
        if (child->running_)
            child->onExit();
        if (cleanupChildren)
            child->cleanup();
        child->parent_ = nullptr;
    }
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // Null when the topmost ancestor is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

Action* Node::runAction(const std::shared_ptr<Action>& action) {
    if (!action)
        return nullptr;
    Director::get().actionManager().addAction(action, this);
    return action.get();
}

void Node::stopAllActions() { Director::get().actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::get().actionManager().removeAction(action, this); }

void Node::stopActionByTag(int tag) { Director::get().actionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    // An action marked removed can still be in the list, so it is passed over here and in the
    // count below.
    for (const auto& a : actions_)
        if (!a->removed() && a->getTag() == tag)
            return a.get();
    return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    return static_cast<std::size_t>(
        std::count_if(actions_.begin(), actions_.end(), [](const auto& a) { return !a->removed(); }));
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    Director::get().scheduler().schedule(this, key, std::move(callback), interval, false);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    Director::get().scheduler().schedule(this, key, std::move(callback), delay, true);
}

void Node::unschedule(const std::string& key) { Director::get().scheduler().unschedule(this, key); }

void Node::unscheduleAllCallbacks() { Director::get().scheduler().unscheduleAll(this); }

bool Node::isScheduled(const std::string& key) const { return Director::get().scheduler().isScheduled(this, key); }

void Node::onEnter() {
    // Set before the children enter, so that a child added by a handler enters through addChild.
    running_ = true;
    // Copy: an enter handler may add children.
    const auto children = children_;
    for (const auto& child : children)
        if (child->parent_ == this && !child->running_)
            child->onEnter();
}

void Node::onExit() {
    // Cleared first, so a child added during the exit does not enter a node that is leaving.
    running_ = false;
    const auto children = children_;
    for (const auto& child : children)
        if (child->running_)
            child->onExit();
}

void Node::cleanup() {
    // The tree and running_ stay as they are; this releases what the services hold for the node,
    // then does the same for its descendants.
    stopAllActions();
    unscheduleAllCallbacks();
    Director::get().eventDispatcher().removeListenersForTarget(this);
    const auto children = children_;
    for (const auto& child : children)
        child->cleanup();
}

void Node::enableUpdate() { Director::get().actionManager().registerForUpdate(this); }

} // namespace engine
