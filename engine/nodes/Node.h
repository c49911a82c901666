#pragma once

#include "math/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Action;
class DrawContext;
class Node;
class Scene;

using NodePtr = std::shared_ptr<Node>;

// The tag of a node nobody tagged; the game uses only non-negative tags.
inline constexpr int kNoTag = -1;

enum class NodeKind { Node, Sprite, Particle, Grid, Button };

// A node of the scene tree: a transform (position of its anchor in the parent, anchor as
// fractions of its content size, scale, clockwise rotation, a y-axis turn), draw order
// (local z with arrival order, global z), visibility, its own opacity, a tag and a name.
// Nodes are shared: the tree holds strong references to its children, scenes may keep more.
// A node that is not part of a running scene is inert: its actions and timers wait and it
// receives no events.
class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    virtual ~Node();

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual NodeKind kind() const { return NodeKind::Node; }
    // The file the node shows now, for dumps: a sprite's current frame, a button's normal
    // picture, a particle system's property list.
    virtual std::string assetName() const { return {}; }

    // --- transform -------------------------------------------------------------------------
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPoint() const { return anchor_; }

    virtual void setContentSize(Size size) { contentSize_ = size; }
    Size getContentSize() const { return contentSize_; }

    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The common scale; meaningful when both axes agree.
    float getScale() const { return scaleX_; }

    // Degrees, positive clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    // A turn about the vertical axis through the anchor, in degrees. Under the flat 2D view it
    // narrows the node by cos(angle): at 90 degrees the node is edge-on and has no width.
    void setRotationY(float degrees) { rotationY_ = degrees; }
    float getRotationY() const { return rotationY_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
    // The content rectangle carried into the parent's space (axis-aligned box).
    Rect getBoundingBox() const;
    // The content rectangle carried into design space.
    Rect getWorldBoundingBox() const;

    // --- draw order, look ------------------------------------------------------------------
    // Changing the z-order makes the node the newest arrival among siblings of its new z;
    // setting the value it already has changes nothing.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    void setColor(Color3B color) { color_ = color; }
    Color3B getColor() const { return color_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- tree ------------------------------------------------------------------------------
    void addChild(const NodePtr& child);
    void addChild(const NodePtr& child, int localZ);
    void addChild(const NodePtr& child, int localZ, int tag);
    Node* getParent() const { return parent_; }
    // Children in the order they were added.
    const std::vector<NodePtr>& getChildren() const { return children_; }
    // Children in draw order: by local z, ties in order of arrival.
    const std::vector<Node*>& sortedChildren() const;
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Removing with clean-up stops the subtree's actions, timers and listeners for good.
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // The scene this node belongs to, or nullptr.
    Scene* getScene() const;

    // --- actions and timers ----------------------------------------------------------------
    Action* runAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    using TimerCallback = std::function<void(float)>;
    // Runs the call-back every interval seconds (every frame for 0), catching up when the
    // interval is shorter than a frame. Scheduling a key again replaces its timer.
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- life cycle ------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Stops actions, timers and listeners of this node and its subtree.
    virtual void cleanup();

    // --- drawing (used by the renderer walk) -----------------------------------------------
    virtual void draw(DrawContext&, const Affine&) {}
    // Nodes that draw their subtree themselves (grid effects) return true.
    virtual bool drawsOwnChildren() const { return false; }
    // Called once per frame while running, after the actions (particle systems).
    virtual void update(float) {}

protected:
    Node();
    // Asks for update() every frame from now on.
    void enableUpdate();

private:
    // The action manager keeps each node's actions and whether it lists the node.
    friend class ActionManager;

    void detachChild(std::size_t index, bool cleanup);
    void markOrderDirty() { orderDirty_ = true; }

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    float rotationY_ = 0;
    int localZ_ = 0;
    float globalZ_ = 0;
    std::uint64_t arrival_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    int tag_ = kNoTag;
    std::string name_;

    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    mutable std::vector<Node*> sorted_;
    mutable bool orderDirty_ = false;
    bool running_ = false;

    std::vector<std::shared_ptr<Action>> actions_;
    bool registeredForActions_ = false;
    bool registeredForUpdate_ = false;
};

} // namespace engine
