#pragma once

#include "common/Picking.h"
#include "nodes/Node.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Rubbing and wiping: the progress of a picture being brought up (foam, soap, a dug patch) or
// rubbed off (dust, dirt, a wiped drop) lives in its own 8-bit opacity, one fixed step a move.
namespace rubbing {

inline constexpr std::uint8_t kOpaque = 255;

// One step up, unless the picture is opaque already; true once it has reached `full` (a mark
// that comes up from nothing in steps of 25 counts as up at 250).
inline bool bringUp(engine::Node& picture, std::uint8_t step, std::uint8_t full) {
    const std::uint8_t now = picture.getOpacity();
    if (now != kOpaque)
        picture.setOpacity(static_cast<std::uint8_t>(std::min<int>(kOpaque, now + step)));
    return picture.getOpacity() >= full;
}

// One step down, never below the floor (nothing for a wipe, a trace of mud for a clod); true
// once the picture is at its floor.
inline bool rubOff(engine::Node& picture, std::uint8_t step, std::uint8_t floor = 0) {
    const std::uint8_t now = picture.getOpacity();
    if (now > floor)
        picture.setOpacity(static_cast<std::uint8_t>(std::max<int>(floor, now - step)));
    return picture.getOpacity() == floor;
}

// Every picture of the list that the tool overlaps takes one step of `change`; those that the
// change reports done leave the list, for `into` when it is given. Every overlapping picture is
// handled, also those after one that leaves.
template <class Picture, class Change>
void workOver(const engine::Node& tool, std::vector<std::shared_ptr<Picture>>& list, Change change,
              std::vector<std::shared_ptr<Picture>>* into = nullptr) {
    std::erase_if(list, [&](const std::shared_ptr<Picture>& picture) {
        if (!overlaps(tool, *picture) || !change(*picture))
            return false;
        if (into)
            into->push_back(picture);
        return true;
    });
}

} // namespace rubbing
