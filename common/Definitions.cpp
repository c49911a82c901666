#include "Definitions.h"

#include "Stage.h"
#include "director/Director.h"

namespace {

using namespace stage;

// The parts of a rig that other parts hang on.
struct RigParts {
    SpritePtr tail;
};
using R = RigParts;

// Each part sits in its parent (the body unless given) from the parent picture's bottom-left
// corner; its z-order is against the body's own picture, negative behind it. The front eye of
// every rig is made from the eyeball picture and then shows only its open and closed frames.
// clang-format off
const Row<R> kMomParts[] = {
    {nullptr, picture("characters/mom/eyeballs.png"), nullptr, -1, {131.68954f, 631.0427f}, kCentre, kShown, still()},
    {nullptr, picture("characters/mom/hairs.png"), nullptr, 3, {120.29027f, 590.2162f}, kCentre, kShown, still()},
    {nullptr, picture("characters/mom/lips2.png"), nullptr, 3, {132.1128f, 598.85645f}, kCentre, kShown, frames({"characters/mom/lips2.png", "characters/mom/lipsa.png"}, 6)},
    {nullptr, picture("characters/mom/eyeballs.png"), nullptr, 2, {131.26779f, 631.0427f}, kCentre, kShown, frames({"characters/mom/eyes.png", "characters/mom/close-eyes.png"}, 1)},
};

const Row<R> kDadParts[] = {
    {nullptr, picture("characters/dad/eyeballs.png"), nullptr, -1, {90.14365f, 562.1819f}, kCentre, kShown, still()},
    {nullptr, picture("characters/dad/eyeballs.png"), nullptr, 2, {90.987366f, 561.76f}, kCentre, kShown, frames({"characters/dad/lense.png", "characters/dad/close-eyes.png"}, 1.1)},
};

const Row<R> kKidParts[] = {
    {nullptr, picture("characters/kid/eyeballs.png"), nullptr, -1, {64.22525f, 334.00003f}, kCentre, kShown, still()},
    {nullptr, picture("characters/kid/lip.png"), nullptr, 3, {65.07034f, 310.0001f}, kCentre, kShown, frames({"characters/kid/lip.png", "characters/kid/smile.png"}, 3.33)},
    {nullptr, picture("characters/kid/hand.png"), nullptr, -1, {110.70422f, 252.00005f}, {0.1f, 0}, kShown, swing(15, 1, 1)},
    {nullptr, picture("characters/kid/eyeballs.png"), nullptr, 2, {63.380188f, 334.00006f}, kCentre, kShown, frames({"characters/kid/lense.png", "characters/kid/close-eyes.png"}, 0.9)},
};

const Row<R> kCowParts[] = {
    {nullptr, picture("CowWashScene/cow/eyeballs.png"), nullptr, -1, {109.85919f, 358}, kCentre, kShown, still()},
    {nullptr, picture("CowWashScene/cow/left-ear.png"), nullptr, -2, {65.63376f, 418}, kTopRight, kShown, swing(10, 1, 1)},
    {nullptr, picture("CowWashScene/cow/right-ear.png"), nullptr, 2, {165.63376f, 418}, kTopLeft, kShown, swing(3, 1, 1)},
    {nullptr, picture("CowWashScene/cow/nose.png"), nullptr, 1, {99.71835f, 275}, kCentre, kShown, still()},
    {&R::tail, picture("CowWashScene/cow/tail.png"), nullptr, -1, {374.36612f, 370}, kTopLeft, kShown, swing(15, 3, 2)},
    {nullptr, picture("CowWashScene/cow/tail-part2.png"), &R::tail, 1, {69.29584f, 26.000061f}, kCentre, kShown, still()},
    {nullptr, picture("CowWashScene/cow/eyeballs.png"), nullptr, 2, {109.85919f, 358}, kCentre, kShown, frames({"CowWashScene/cow/lense.png", "CowWashScene/cow/close-eyes.png"}, 0.9)},
};
// clang-format on

template <std::size_t N>
SpritePtr buildRig(const char* bodyPicture, const Row<R> (&parts)[N]) {
    auto body = engine::Sprite::create(bodyPicture);
    RigParts kept;
    build(kept, *body, parts);
    return body;
}

} // namespace

Definitions::Definitions()
    : visibleSize_(engine::Director::get().getVisibleSize()), origin_(engine::Director::get().getVisibleOrigin()) {}

SpritePtr Definitions::momCharacter() const {
    auto body = buildRig("characters/mom/character.png", kMomParts);
    body->setPosition(108.04007f, 128.33408f);
    return body;
}

SpritePtr Definitions::dadCharacter() const {
    auto body = buildRig("characters/dad/2.png", kDadParts);
    body->setPosition(295.49445f, 158.6446f);
    // The body itself waves between its two pictures, both at the size of the first.
    body->runAction(
        loopAction(frames({"characters/dad/2.png", "characters/dad/3.png"}, 5, "characters/dad/2.png"), *body));
    return body;
}

SpritePtr Definitions::kidCharacter() const { return buildRig("characters/kid/character.png", kKidParts); }

SpritePtr Definitions::cowCharacter() const {
    auto body = buildRig("CowWashScene/cow/cow.png", kCowParts);
    body->setPosition(visibleSize_.width / 2 + origin_.x, visibleSize_.height / 2 + origin_.y);
    return body;
}
