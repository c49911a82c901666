#include "Definitions.h"

#include "actions/Action.h"
#include "assets/TextureCache.h"
#include "director/Director.h"

#include <span>
#include <string>

namespace {

using engine::Vec2;

// How a part moves: two pictures in turn, or a turn there and back.
struct Motion {
    enum class Kind { None, Frames, Swing };
    Kind kind = Kind::None;
    const char* frameA = nullptr;
    const char* frameB = nullptr;
    double frameSeconds = 0;
    float angle = 0;
    double outSeconds = 0;
    double backSeconds = 0;
};

constexpr Motion still() { return {}; }
constexpr Motion frames(const char* a, const char* b, double seconds) {
    return {Motion::Kind::Frames, a, b, seconds, 0, 0, 0};
}
constexpr Motion swing(float angle, double out, double back) {
    return {Motion::Kind::Swing, nullptr, nullptr, 0, angle, out, back};
}

// A part of a rig: its picture, where it sits in its parent (from the parent picture's
// bottom-left corner), its z-order against the parent's own picture, its anchor and motion.
// parent -1 is the body; otherwise the index of an earlier part.
struct Part {
    const char* picture;
    Vec2 position;
    int z;
    Vec2 anchor;
    Motion motion;
    int parent = -1;
};

constexpr Vec2 kCentre{0.5f, 0.5f};

constexpr Part kMomParts[] = {
    {"characters/mom/eyeballs.png", {131.68954f, 631.0427f}, -1, kCentre, still()},
    {"characters/mom/hairs.png", {120.29027f, 590.2162f}, 3, kCentre, still()},
    {"characters/mom/lips2.png",
     {132.1128f, 598.85645f},
     3,
     kCentre,
     frames("characters/mom/lips2.png", "characters/mom/lipsa.png", 6)},
    {"characters/mom/eyeballs.png",
     {131.26779f, 631.0427f},
     2,
     kCentre,
     frames("characters/mom/eyes.png", "characters/mom/close-eyes.png", 1)},
};

constexpr Part kDadParts[] = {
    {"characters/dad/eyeballs.png", {90.14365f, 562.1819f}, -1, kCentre, still()},
    {"characters/dad/eyeballs.png",
     {90.987366f, 561.76f},
     2,
     kCentre,
     frames("characters/dad/lense.png", "characters/dad/close-eyes.png", 1.1)},
};

constexpr Part kKidParts[] = {
    {"characters/kid/eyeballs.png", {64.22525f, 334.00003f}, -1, kCentre, still()},
    {"characters/kid/lip.png",
     {65.07034f, 310.0001f},
     3,
     kCentre,
     frames("characters/kid/lip.png", "characters/kid/smile.png", 3.33)},
    {"characters/kid/hand.png", {110.70422f, 252.00005f}, -1, {0.1f, 0}, swing(15, 1, 1)},
    {"characters/kid/eyeballs.png",
     {63.380188f, 334.00006f},
     2,
     kCentre,
     frames("characters/kid/lense.png", "characters/kid/close-eyes.png", 0.9)},
};

constexpr Part kCowParts[] = {
    {"CowWashScene/cow/eyeballs.png", {109.85919f, 358}, -1, kCentre, still()},
    {"CowWashScene/cow/left-ear.png", {65.63376f, 418}, -2, {1, 1}, swing(10, 1, 1)},
    {"CowWashScene/cow/right-ear.png", {165.63376f, 418}, 2, {0, 1}, swing(3, 1, 1)},
    {"CowWashScene/cow/nose.png", {99.71835f, 275}, 1, kCentre, still()},
    {"CowWashScene/cow/tail.png", {374.36612f, 370}, -1, {0, 1}, swing(15, 3, 2)},
    {"CowWashScene/cow/tail-part2.png", {69.29584f, 26.000061f}, 1, kCentre, still(), 4},
    {"CowWashScene/cow/eyeballs.png",
     {109.85919f, 358},
     2,
     kCentre,
     frames("CowWashScene/cow/lense.png", "CowWashScene/cow/close-eyes.png", 0.9)},
};

// Two pictures in turn, forever. Each frame shows the whole of its picture, or, when size is
// given, the rectangle of that picture's size.
engine::ActionPtr frameLoop(const char* a, const char* b, double seconds, const char* size = nullptr) {
    auto& cache = engine::Director::get().textureCache();
    auto frame = [&](const char* file) {
        auto texture = cache.load(file);
        auto sizeOf = size ? cache.load(size) : texture;
        return engine::AnimationFrame{
            texture, {0, 0, static_cast<float>(sizeOf->width()), static_cast<float>(sizeOf->height())}};
    };
    auto animation = engine::Animation::create({frame(a), frame(b)}, static_cast<float>(seconds));
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

engine::ActionPtr swingLoop(const Motion& m) {
    return engine::RepeatForever::create(engine::Sequence::create(engine::RotateBy::create(m.outSeconds, m.angle),
                                                                  engine::RotateBy::create(m.backSeconds, -m.angle)));
}

std::shared_ptr<engine::Sprite> buildRig(const char* bodyPicture, std::span<const Part> parts) {
    auto body = engine::Sprite::create(bodyPicture);
    std::vector<std::shared_ptr<engine::Sprite>> built;
    for (const Part& part : parts) {
        auto sprite = engine::Sprite::create(part.picture);
        sprite->setAnchorPoint(part.anchor);
        sprite->setPosition(part.position);
        auto& parent = part.parent < 0 ? body : built[static_cast<std::size_t>(part.parent)];
        parent->addChild(sprite, part.z);
        if (part.motion.kind == Motion::Kind::Frames)
            sprite->runAction(frameLoop(part.motion.frameA, part.motion.frameB, part.motion.frameSeconds));
        else if (part.motion.kind == Motion::Kind::Swing)
            sprite->runAction(swingLoop(part.motion));
        built.push_back(sprite);
    }
    return body;
}

} // namespace

Definitions::Definitions()
    : visibleSize_(engine::Director::get().getVisibleSize()), origin_(engine::Director::get().getVisibleOrigin()) {}

std::shared_ptr<engine::Sprite> Definitions::momCharacter() const {
    auto body = buildRig("characters/mom/character.png", kMomParts);
    body->setPosition(108.04007f, 128.33408f);
    return body;
}

std::shared_ptr<engine::Sprite> Definitions::dadCharacter() const {
    auto body = buildRig("characters/dad/2.png", kDadParts);
    body->setPosition(295.49445f, 158.6446f);
    // The body itself waves between its two pictures, both at the size of the first.
    body->runAction(frameLoop("characters/dad/2.png", "characters/dad/3.png", 5, "characters/dad/2.png"));
    return body;
}

std::shared_ptr<engine::Sprite> Definitions::kidCharacter() const {
    return buildRig("characters/kid/character.png", kKidParts);
}

std::shared_ptr<engine::Sprite> Definitions::cowCharacter() const {
    auto body = buildRig("CowWashScene/cow/cow.png", kCowParts);
    body->setPosition(visibleSize_.width / 2 + origin_.x, visibleSize_.height / 2 + origin_.y);
    return body;
}
