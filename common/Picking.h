#pragma once

#include "math/Geometry.h"
#include "nodes/Node.h"

#include <algorithm>

// The play conventions every level shares: a touch picks a visible picture whose bounding box
// contains the touch point; a dragged picture reaches a target when their bounding boxes
// overlap. Boxes are in the pictures' parent space, so both pictures share a parent.
inline bool isPicked(const engine::Node& picture, engine::Vec2 point) {
    return picture.isVisible() && picture.getBoundingBox().containsPoint(point);
}

inline bool overlaps(const engine::Node& a, const engine::Node& b) {
    return a.getBoundingBox().intersectsRect(b.getBoundingBox());
}

// Where a dragged picture's centre goes for a touch at the point: the point, kept inside the
// visible area, so a finger that slides off the screen never leaves the picture out of reach.
inline engine::Vec2 keptOnScreen(engine::Vec2 point, engine::Vec2 origin, engine::Size visible) {
    return {std::clamp(point.x, origin.x, origin.x + visible.width),
            std::clamp(point.y, origin.y, origin.y + visible.height)};
}
