#pragma once

#include "events/Touch.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {

class Node;
class Scene;

// Delivers touches and key releases to listeners bound to nodes of the running scene.
// Touch listeners are tried front-most node first: the reverse of draw order, global z included.
class EventDispatcher {
public:
    void addTouchListener(const std::shared_ptr<TouchListener>& listener, Node* node);
    void addKeyListener(Node* node, std::function<void(int)> onKeyReleased);
    void removeKeyListeners(Node* node);
    void removeListenersForTarget(Node* node);
    void removeAll();

    void dispatchTouch(Scene* running, TouchPhase phase, const Touch& touch);
    void dispatchKeyReleased(Scene* running, int keyCode);
    // Forgets every touch in flight: their later moves and releases reach nobody.
    void cancelClaims() { claims_.clear(); }

private:
    struct TouchEntry {
        std::weak_ptr<Node> node;
        const Node* raw = nullptr;
        std::shared_ptr<TouchListener> listener;
        bool removed = false;
    };
    struct KeyEntry {
        std::weak_ptr<Node> node;
        const Node* raw = nullptr;
        std::function<void(int)> onKeyReleased;
        bool removed = false;
    };

    std::vector<std::shared_ptr<TouchEntry>> orderedCandidates(Scene* running);
    void sweep();

    std::vector<std::shared_ptr<TouchEntry>> touch_;
    std::vector<std::shared_ptr<KeyEntry>> keys_;
    std::map<int, std::vector<std::weak_ptr<TouchEntry>>> claims_;
    int dispatching_ = 0;
};

} // namespace engine
