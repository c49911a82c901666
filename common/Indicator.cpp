/*
 * Moves one hand sprite with an endless action, and hides or shows it by changing visibility and
 * z-order together. The hand must be placed before a movement starts, because the end points are
 * computed once from its position then.
 */
#include "Indicator.h"

#include "actions/Action.h"
#include "director/Director.h"

namespace {

constexpr const char* kHandPicture = "Indicators/hand.png";
constexpr float kSwing = 40;
constexpr double kLegSeconds = 1;
constexpr int kShownZ = 10;
constexpr int kHiddenZ = -10;

} // namespace

Indicator::Indicator()
    : visibleSize_(engine::Director::get().getVisibleSize()), origin_(engine::Director::get().getVisibleOrigin()),
      hand_(engine::Sprite::create(kHandPicture)) {
    hand_->setPosition(200, 200);
}

void Indicator::swing(engine::Vec2 offset) {
    const engine::Vec2 at = hand_->getPosition();
    // The targets are absolute: from y 200 with offset 40 the hand goes to 240, then 160, then 240
    // again.
    hand_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(kLegSeconds, at + offset), engine::MoveTo::create(kLegSeconds, at - offset))));
}

void Indicator::UpAndDownMovement() { swing({0, kSwing}); }

void Indicator::LeftAndRightMovement() { swing({kSwing, 0}); }

void Indicator::hide() {
    hand_->setLocalZOrder(kHiddenZ);
    hand_->setVisible(false);
}

void Indicator::show() {
    hand_->setLocalZOrder(kShownZ);
    hand_->setVisible(true);
}
