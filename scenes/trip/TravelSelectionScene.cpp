#include "TravelSelectionScene.h"

#include "actions/Action.h"
#include "common/Definitions.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

namespace {

using engine::Vec2;
using T = TravelSelectionScene;
using Field = T::SpritePtr T::*;
using Rig = T::SpritePtr (Definitions::*)() const;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kPagePin{190.70407f, 232.00002f};

// A picture of the stage: the field that keeps it, its file or the rig that builds it, its
// parent (none: the scene), local z-order, position in the parent and anchor, and whether it
// starts hidden. The rows are added in this order; equal z-orders are drawn in it.
struct Picture {
    Field field;
    const char* asset;
    Rig rig;
    Field parent;
    int z;
    Vec2 position;
    Vec2 anchor;
    bool hidden;
};

const Picture kStage[] = {
    {&T::bluePanel,
     "TravelSelectionScene/blueLayer.png",
     nullptr,
     nullptr,
     2,
     {480.56348f, 317.99994f},
     kCentre,
     false},
    {&T::mom, nullptr, &Definitions::momCharacter, nullptr, 1, {209.29573f, 272.99997f}, kCentre, false},
    {&T::dad, nullptr, &Definitions::dadCharacter, nullptr, 1, {636.05615f, 287.00006f}, kCentre, false},
    {&T::kid, nullptr, &Definitions::kidCharacter, nullptr, 1, {455.2113f, 349.9999f}, kCentre, false},
    {&T::travelBook,
     "TravelSelectionScene/book.png",
     nullptr,
     &T::bluePanel,
     1,
     {463.6619f, 155.99998f},
     kCentre,
     false},
    {&T::choiceTick,
     "TravelSelectionScene/correct.png",
     nullptr,
     &T::travelBook,
     0,
     {102.816895f, 188.99997f},
     kCentre,
     true},
    {&T::villagePage, "TravelSelectionScene/village.png", nullptr, &T::travelBook, 3, kPagePin, kTopLeft, false},
    {&T::seasidePage, "TravelSelectionScene/seaside-view.png", nullptr, &T::travelBook, 2, kPagePin, kTopLeft, false},
    {&T::farmPage, "TravelSelectionScene/farm.png", nullptr, &T::travelBook, 1, kPagePin, kTopLeft, false},
    // Added after the background at the same z-order: drawn behind the panel and the family.
    {&T::instructionBoard,
     "TravelSelectionScene/popup.png",
     nullptr,
     nullptr,
     0,
     {816.0562f, 483.00003f},
     kCentre,
     false},
    {&T::instructionText,
     "TravelSelectionScene/txt.png",
     nullptr,
     &T::instructionBoard,
     1,
     {125.63385f, 99},
     kCentre,
     false},
    {&T::farmCaption,
     "TravelSelectionScene/farm-house.png",
     nullptr,
     &T::travelBook,
     0,
     {121.40839f, 132.00003f},
     kCentre,
     true},
    {&T::villageCaption,
     "TravelSelectionScene/village--txt.png",
     nullptr,
     &T::travelBook,
     0,
     {119.71829f, 128},
     kCentre,
     false},
    {&T::seasideCaption,
     "TravelSelectionScene/seaside.png",
     nullptr,
     &T::travelBook,
     0,
     {121.40848f, 128.00002f},
     kCentre,
     true},
};

constexpr int kTurnTag = 1;
constexpr double kTurnSeconds = 2;
constexpr double kFadeSeconds = 1;
constexpr double kLeaveDelay = 2;

} // namespace

bool TravelSelectionScene::init() {
    if (!initFrame())
        return false;
    buildStage();
    return true;
}

void TravelSelectionScene::buildStage() {
    background = engine::Sprite::create("TravelSelectionScene/bg.png");
    background->setPosition(visibleSize.width / 2 + origin.x, visibleSize.height / 2 + origin.y);
    addChild(background, 0);

    const Definitions definitions;
    for (const auto& p : kStage) {
        auto sprite = p.rig ? (definitions.*p.rig)() : engine::Sprite::create(p.asset);
        sprite->setAnchorPoint(p.anchor);
        sprite->setPosition(p.position);
        engine::Node* parent = p.parent ? static_cast<engine::Node*>((this->*p.parent).get()) : this;
        parent->addChild(sprite, p.z);
        sprite->setVisible(!p.hidden);
        this->*p.field = sprite;
    }

    // The empty board from the start, the text on it from 2 s to 5 s, the board fading out from
    // 5 s to 6 s; both stay, transparent, afterwards.
    instructionText->setOpacity(0);
    instructionText->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::FadeIn::create(1),
                                                        engine::DelayTime::create(1), engine::FadeOut::create(1)));
    instructionBoard->runAction(engine::Sequence::create(engine::DelayTime::create(5), engine::FadeOut::create(1)));
}

bool TravelSelectionScene::pageHit(const SpritePtr& page, engine::Vec2 point) {
    const engine::Rect box = page->getBoundingBox();
    // A page turned edge-on has no width and takes no tap, not even on the line it has become.
    return page->isVisible() && box.size.width > 0 && box.containsPoint(point);
}

bool TravelSelectionScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = travelBook->convertToNodeSpace(touch.getLocation());
    if (pageHit(villagePage, point)) {
        playEffect("Sounds/click.mp3");
        showSeaSideView();
    } else if (pageHit(seasidePage, point)) {
        playEffect("Sounds/click.mp3");
        showFarmSideView();
    } else if (pageHit(farmPage, point)) {
        playEffect("Sounds/click.mp3");
        goToSelectionScene();
    }
    return true;
}

void TravelSelectionScene::turnAway(const SpritePtr& page) {
    // A page tapped again while it turns goes on turning as it was: a second quarter turn on
    // top would carry it past edge-on and back, mirrored over the other half of the book.
    if (page->getActionByTag(kTurnTag))
        return;
    auto turn = engine::Sequence::create(engine::RotateBy3D::create(kTurnSeconds, 0, 90, 0),
                                         engine::FadeOut::create(kFadeSeconds));
    turn->setTag(kTurnTag);
    page->runAction(turn);
}

void TravelSelectionScene::celebrate() {
    playEffect("Sounds/sparkle.mp3");
    starParticle->resetSystem();
}

void TravelSelectionScene::showSeaSideView() {
    turnAway(villagePage);
    villageCaption->setVisible(false);
    seasideCaption->setVisible(true);
    celebrate();
}

void TravelSelectionScene::showFarmSideView() {
    turnAway(seasidePage);
    seasideCaption->setVisible(false);
    farmCaption->setVisible(true);
    celebrate();
}

void TravelSelectionScene::goToSelectionScene() {
    choiceTick->setVisible(true);
    celebrate();
    instructionText->runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveDelay),
                                                        engine::CallFunc::create([this] { goToLevel(); })));
}

void TravelSelectionScene::goToLevel() {
    SelectionScene::level = 3;
    handOver(LeaveSound::None, SelectionScene::createScene, engine::TransitionKind::Fade, 2);
}
