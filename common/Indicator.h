#pragma once

#include "math/Geometry.h"
#include "nodes/Sprite.h"

#include <memory>

// The pointing hint hand. A scene embeds one, places its picture, adds it at z-order 10,
// starts a bobbing movement and from then on only shows or hides it. Hiding keeps the hand
// moving; it shows again wherever its swing has taken it.
class Indicator {
public:
    Indicator();

    std::shared_ptr<engine::Sprite> getIndicator() const { return hand_; }
    // Swings 40 points above and below (or left and right of) the hand's place at the moment
    // of the call, one swing every 2 s, forever.
    void UpAndDownMovement();
    void LeftAndRightMovement();
    void hide();
    void show();

private:
    void swing(engine::Vec2 offset);

    engine::Size visibleSize_;
    engine::Vec2 origin_;
    std::shared_ptr<engine::Sprite> hand_;
};
