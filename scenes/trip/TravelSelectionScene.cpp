#include "TravelSelectionScene.h"

#include "actions/Action.h"
#include "common/Definitions.h"
#include "common/Stage.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

namespace {

using namespace stage;
using T = TravelSelectionScene;

constexpr Vec2 kPagePin{190.70407f, 232.00002f};
// The three captions take turns on the label in the middle of the book's left page.
constexpr Vec2 kCaptionPlace{100, 129};

// The rows are added in this order; equal z-orders are drawn in it. The three pages lie on top
// of each other, pinned at their top-left corner, the village in front.
// clang-format off
const Row<T> kStage[] = {
    {&T::background, picture("TravelSelectionScene/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&T::bluePanel, picture("TravelSelectionScene/blueLayer.png"), nullptr, 2, {480.56348f, 317.99994f}, kCentre, kShown, still()},
    {&T::mom, rig(&Definitions::momCharacter), nullptr, 1, {209.29573f, 272.99997f}, kCentre, kShown, still()},
    {&T::dad, rig(&Definitions::dadCharacter), nullptr, 1, {636.05615f, 287.00006f}, kCentre, kShown, still()},
    {&T::kid, rig(&Definitions::kidCharacter), nullptr, 1, {455.2113f, 349.9999f}, kCentre, kShown, still()},
    {&T::travelBook, picture("TravelSelectionScene/book.png"), &T::bluePanel, 1, {463.6619f, 155.99998f}, kCentre, kShown, still()},
    {&T::choiceTick, picture("TravelSelectionScene/correct.png"), &T::travelBook, 0, {102.816895f, 188.99997f}, kCentre, kHidden, still()},
    {&T::villagePage, picture("TravelSelectionScene/village.png"), &T::travelBook, 3, kPagePin, kTopLeft, kShown, still()},
    {&T::seasidePage, picture("TravelSelectionScene/seaside-view.png"), &T::travelBook, 2, kPagePin, kTopLeft, kShown, still()},
    {&T::farmPage, picture("TravelSelectionScene/farm.png"), &T::travelBook, 1, kPagePin, kTopLeft, kShown, still()},
    // Added after the background at the same z-order: drawn behind the panel and the family.
    {&T::instructionBoard, picture("TravelSelectionScene/popup.png"), nullptr, 0, {816.0562f, 483.00003f}, kCentre, kShown, still()},
    {&T::instructionText, picture("TravelSelectionScene/txt.png"), &T::instructionBoard, 1, {125.63385f, 99}, kCentre, kClear, still()},
    {&T::farmCaption, picture("TravelSelectionScene/farm-house.png"), &T::travelBook, 0, kCaptionPlace, kCentre, kHidden, still()},
    {&T::villageCaption, picture("TravelSelectionScene/village--txt.png"), &T::travelBook, 0, kCaptionPlace, kCentre, kShown, still()},
    {&T::seasideCaption, picture("TravelSelectionScene/seaside.png"), &T::travelBook, 0, kCaptionPlace, kCentre, kHidden, still()},
};
// clang-format on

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
    build(*this, *this, kStage);

    // The empty board from the start, the text on it from 2 s to 5 s, the board fading out from
    // 5 s to 6 s; both stay, transparent, afterwards.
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
    villageTurned_ = true;
    showFrontCaption();
    celebrate();
}

void TravelSelectionScene::showFarmSideView() {
    turnAway(seasidePage);
    seasideTurned_ = true;
    showFrontCaption();
    celebrate();
}

void TravelSelectionScene::showFrontCaption() {
    // The page in front is the first one not turned away; a tap on a page that is still turning
    // (the village page, reached again before its turn ends) must not bring its caption back.
    const bool villageInFront = !villageTurned_;
    const bool seasideInFront = villageTurned_ && !seasideTurned_;
    villageCaption->setVisible(villageInFront);
    seasideCaption->setVisible(seasideInFront);
    farmCaption->setVisible(!villageInFront && !seasideInFront);
}

void TravelSelectionScene::goToSelectionScene() {
    choiceTick->setVisible(true);
    celebrate();
    instructionText->runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveDelay),
                                                        engine::CallFunc::create([this] { goToLevel(); })));
}

void TravelSelectionScene::goToLevel() { leaveLevel(LeaveSound::None); }
