#pragma once

#include "math/Geometry.h"

#include <functional>
#include <memory>
#include <set>

namespace engine {

// One finger (or the mouse, touch 0), in design points.
class Touch {
public:
    Touch(int id, Vec2 location, Vec2 previous, Vec2 start)
        : id_(id), location_(location), previous_(previous), start_(start) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

enum class TouchPhase { Down, Move, Up, Cancel };

// A one-by-one touch listener: it sees each finger on its own. Its began handler's answer
// claims the touch; only claimed touches reach the moved, ended and cancelled handlers. A
// swallowing listener also keeps a touch it claims from the listeners behind it.
class TouchListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;
    bool swallowTouches = false;
    bool enabled = true;
};

} // namespace engine
