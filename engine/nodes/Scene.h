#pragma once

#include "nodes/Node.h"

#include <string>

namespace engine {

// The root of one screen. It carries the class name of the game scene it holds (for the trace
// and dumps) and whether its timers are live: a scene that is being replaced keeps playing its
// actions through the transition but its timers stop at once.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create(std::string className);

    const std::string& className() const { return className_; }
    bool timersActive() const { return timersActive_; }
    void stopTimers() { timersActive_ = false; }

protected:
    explicit Scene(std::string className);

private:
    std::string className_;
    bool timersActive_ = true;
};

// A node that covers the whole screen and can take touches and key releases: the base of
// every game scene class.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();

    // The base set-up: covers the visible area. Returns false if it cannot.
    virtual bool init();

    // Key releases reach onKeyReleased while enabled.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardEnabled_; }
    virtual void onKeyReleased(int) {}

protected:
    Layer() = default;

private:
    bool keyboardEnabled_ = false;
};

} // namespace engine
