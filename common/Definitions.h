#pragma once

#include "math/Geometry.h"
#include "nodes/Sprite.h"

#include <memory>

// Builds the living characters: a body picture with its eyes, lips, hair, hand, ears and tail
// attached, blinking and moving from the moment it is built. Every call builds a new,
// independent rig and returns its body, added to nothing.
class Definitions {
public:
    Definitions();

    std::shared_ptr<engine::Sprite> momCharacter() const;
    std::shared_ptr<engine::Sprite> dadCharacter() const;
    std::shared_ptr<engine::Sprite> kidCharacter() const;
    std::shared_ptr<engine::Sprite> cowCharacter() const;

private:
    engine::Size visibleSize_;
    engine::Vec2 origin_;
};
