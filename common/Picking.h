#pragma once

#include "math/Geometry.h"
#include "nodes/Node.h"

// The play conventions every level shares: a touch picks a visible picture whose bounding box
// contains the touch point; a dragged picture reaches a target when their bounding boxes
// overlap. Boxes are in the pictures' parent space, so both pictures share a parent.
inline bool isPicked(const engine::Node& picture, engine::Vec2 point) {
    return picture.isVisible() && picture.getBoundingBox().containsPoint(point);
}

inline bool overlaps(const engine::Node& a, const engine::Node& b) {
    return a.getBoundingBox().intersectsRect(b.getBoundingBox());
}
