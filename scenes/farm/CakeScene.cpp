#include "CakeScene.h"

#include "actions/Action.h"
#include "common/Definitions.h"
#include "common/Picking.h"
#include "common/Stage.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>

namespace {

using namespace stage;
using C = CakeScene;

// Ingredients 1 and 2 stand right of the pan and tip to the left; 3 to 5 stand left of it
// and tip to the right.
constexpr Vec2 kRightOfPan{638.8732f, 341.99997f};
constexpr Vec2 kLeftOfPan{291.26758f, 318};

constexpr const char* kStream1 = "KitchenScene/screen items/1/3.png";
constexpr const char* kStream2 = "KitchenScene/screen items/2/1.png";
constexpr const char* kStream3 = "KitchenScene/screen items/3/4.png";
constexpr const char* kStream4 = "KitchenScene/screen items/4/2.png";
constexpr Look kClearTurned{.opacity = 0, .rotation = 45};
constexpr Look kHiddenHalfSize{.hidden = true, .scaleX = 0.5f, .scaleY = 0.5f};

// The kitchen in the order it is built: rows with equal z-orders are drawn in row order. The
// family stands behind the worktop and its shelves; the cooker stands on the worktop under
// the pan. Each stream is a child of the ingredient that pours it (the chocolate's is turned
// so that it falls straight down once the bottle tips).
// clang-format off
const Row<C> kKitchen[] = {
    {&C::backgroundSprite, screenPicture("KitchenScene/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&C::kidRig, rig(&Definitions::kidCharacter), nullptr, 1, {258.30988f, 226}, kCentre, kShown, still()},
    {&C::momRig, rig(&Definitions::momCharacter), nullptr, 1, {440.84506f, 238}, kCentre, kShown, still()},
    {&C::dadRig, rig(&Definitions::dadCharacter), nullptr, 1, {636.0562f, 252}, kCentre, kShown, still()},
    {&C::shelfBackSprite, picture("KitchenScene/shelf2.png"), nullptr, 2, {481.40854f, 317.99994f}, kCentre, kShown, still()},
    {&C::shelfSprite, picture("KitchenScene/shelf.png"), nullptr, 3, {478.8733f, 315}, kCentre, kShown, still()},
    {&C::tableTools, picture("KitchenScene/table tools/1.png"), nullptr, 3, {877.7465f, 174}, kCentre, kShown, pulse()},
    {&C::tableTools, picture("KitchenScene/table tools/2.png"), nullptr, 3, {772.9578f, 152}, kCentre, kShown, pulse()},
    {&C::tableTools, picture("KitchenScene/table tools/3.png"), nullptr, 3, {247.32393f, 159.00003f}, kCentre, kShown, pulse()},
    {&C::tableTools, picture("KitchenScene/table tools/4.png"), nullptr, 3, {101.9718f, 177.00002f}, kCentre, kShown, pulse()},
    {&C::tableTools, picture("KitchenScene/table tools/5.png"), nullptr, 3, {193.23946f, 93.00003f}, kCentre, kShown, pulse()},
    {&C::panSprite, picture("KitchenScene/pan/frying-pan.png"), nullptr, 3, {516.90137f, 241.00003f}, kCentre, kShown, still()},
    {&C::panInnerSprite, picture("KitchenScene/pan/1.png"), nullptr, 4, {519.43665f, 239.00002f}, kCentre, kShown, still()},
    {&C::panLidSprite, picture("KitchenScene/pan/pan-lid.png"), nullptr, 4, {467.88733f, 262}, kCentre, kClear, still()},
    {&C::mixtureRipple, grid(18, 18), nullptr, 3, {0, 0}, kCentre, kHidden, ripple(1.8, 1, 1.0f)},
    {&C::mixtureSprite, picture("KitchenScene/mix/2.png"), &C::mixtureRipple, 3, {470.42252f, 228}, kCentre, kShown, still()},
    {&C::pourStream, picture(kStream1), item(&C::tableTools, 1), 1, {-8.732361f, 166}, kCentre, kClear, still()},
    {&C::panItem1, picture("KitchenScene/screen items/1/4.png"), nullptr, 3, {459.43665f, 202}, kCentre, kClear, still()},
    {&C::pourStream, picture(kStream2), item(&C::tableTools, 2), 1, {-68.73242f, 168}, kCentre, kClearTurned, still()},
    {&C::pourStream, picture(kStream3), item(&C::tableTools, 3), 1, {79.15488f, 73.00003f}, kCentre, kClear, still()},
    {&C::pourStream, picture(kStream4), item(&C::tableTools, 4), 1, {154.36615f, 134}, kCentre, kClear, still()},
    {&C::panItem5, picture("KitchenScene/screen items/5/3.png"), nullptr, 3, {459.43665f, 202}, kCentre, kClear, still()},
    {&C::timerSprite, picture("KitchenScene/timer/timer.png"), nullptr, 5, {887.04224f, 555.99994f}, kCentre, kHidden, still()},
    {&C::needleSprite, picture("KitchenScene/timer/needle.png"), &C::timerSprite, 1, {73.52112f, 88.99997f}, kBottomLeft, kShown, still()},
    {&C::cakeBase, picture("KitchenScene/cake/1.png"), nullptr, 3, {485.634f, 177.99997f}, kCentre, kHidden, still()},
    {&C::cakeTopping, picture("KitchenScene/cake/2.png"), &C::cakeBase, 3, {207.88724f, 151}, kCentre, kHidden, still()},
    {&C::cakeCut, picture("KitchenScene/cake/3.png"), &C::cakeBase, 3, {207.88724f, 151}, kCentre, kClear, still()},
    {&C::cakePiece, picture("KitchenScene/cake/piece.png"), nullptr, 7, {142.53522f, 146.00003f}, kCentre, kHidden, still()},
    {&C::plateSprite, picture("KitchenScene/cake/plate.png"), nullptr, 3, {140.84505f, 124.000015f}, kCentre, kHidden, still()},
    {&C::knifeSprite, picture("KitchenScene/knife.png"), nullptr, 2, {819.43665f, 109.000015f}, kCentre, kHiddenHalfSize, still()},
    {&C::cakeFruits, picture("KitchenScene/cake/fruits/1.png"), nullptr, 1, {146.76053f, 160.99995f}, kCentre, kHidden, still()},
    {&C::cakeFruits, picture("KitchenScene/cake/fruits/2.png"), nullptr, 1, {192.39438f, 154.00002f}, kCentre, kHidden, still()},
    {&C::cakeFruits, picture("KitchenScene/cake/fruits/3.png"), nullptr, 1, {96.9014f, 151.99997f}, kCentre, kHidden, still()},
};
// clang-format on

// How ingredient k pours, at index k - 1: where it flies, its z-order while it pours, its
// turn, and whether it shows a stream and a picture in the pan.
struct Pour {
    Vec2 place;
    int z;
    float turn;
    bool stream;
    bool panItem;
};

// clang-format off
constexpr Pour kPours[C::kToolCount] = {
    {kRightOfPan, 10, -45, true,  true},
    {kRightOfPan,  3, -45, true,  false},
    {kLeftOfPan,  10,  45, true,  false},
    {kLeftOfPan,  10,  45, true,  false},
    {kLeftOfPan,  10,  45, false, true},
};
// clang-format on

const Pour& pourOf(int k) { return kPours[k - 1]; }

constexpr double kFlySeconds = 1;
constexpr double kTurnSeconds = 1;
constexpr double kStreamFadeSeconds = 1;
constexpr double kPanItemWait = 3;
constexpr double kPanItemFadeSeconds = 3;
constexpr double kPourSeconds = 2;
constexpr double kCheckWait = 1;

constexpr double kLidWait = 3;
constexpr double kLidFadeSeconds = 1;
constexpr double kNeedleWait = 5;
constexpr double kNeedleTurnSeconds = 8;
constexpr float kNeedleTurn = 360;
constexpr double kNeedleRest = 1;
constexpr double kPanFadeSeconds = 2;

constexpr int kFruitOutZ = 6;
// Where each fruit stays once it is on the cake, in the kitchen: where the top layer, shown with
// the third, draws it (the strawberry, the orange slice, the cherries).
constexpr Vec2 kOnTheCake[C::kFruitCount] = {{428, 266}, {495, 274}, {560, 264}};
constexpr int kKnifeDraggedZ = 10;
constexpr int kKnifePutAwayZ = 1;
constexpr int kPieceOutZ = 10;
constexpr double kCutFadeSeconds = 1;

constexpr Vec2 kHandPlace{164.50705f, 276};
constexpr int kHandZ = 10;
constexpr Vec2 kPieceFlightEnd{231.2676f, 317};
constexpr double kPieceFlightSeconds = 2;
constexpr double kLeaveWait = 3;

constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";

} // namespace

engine::Vec2 CakeScene::pourPlace(int k) { return pourOf(k).place; }

engine::Vec2 CakeScene::placeOnTheCake(int k) { return kOnTheCake[static_cast<std::size_t>(k - 1)]; }

bool CakeScene::init() {
    if (!initFrame())
        return false;

    auto hand = hintHand.getIndicator();
    hand->setPosition(kHandPlace);
    addChild(hand, kHandZ);
    hintHand.UpAndDownMovement();
    hintHand.hide();

    busy = false;
    pourPending.fill(true);
    toolStarted.fill(false);
    cookingStarted = false;
    cutDone = false;
    servePending = true;
    leaveScheduled = false;
    fruitsPlaced = 0;

    buildStage();
    return true;
}

void CakeScene::buildStage() {
    tableTools.clear();
    pourStream.clear();
    cakeFruits.clear();
    build(*this, *this, kKitchen);
}

bool CakeScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = touch.getLocation();

    for (int k = 1; k <= kToolCount; ++k)
        if (isPicked(tool(k), point) && !toolStarted[static_cast<std::size_t>(k - 1)])
            startPour(k);

    // A fruit is selected where it lies even while it is hidden (before the cake comes out,
    // or once it is on the cake); a hidden fruit just does not move.
    for (const auto& fruit : cakeFruits) {
        if (fruit->getBoundingBox().containsPoint(point)) {
            selectedFruit = fruit;
            playEffect(kClick);
            busy = true;
        }
    }

    if (isPicked(*knifeSprite, point)) {
        busy = true;
        knifeSprite->setName(kTakenKnife);
        knifeTaken_ = true;
        playEffect(kClick);
    }

    if (isPicked(*cakePiece, point))
        servePiece();
    return true;
}

// The ingredient flies next to the pan, tips and pours, waits, and goes; a second later the
// pan is checked for all five. A second tap while it is on its way would turn it twice as
// far and pour sideways, so the ingredient takes only its first tap.
void CakeScene::startPour(int k) {
    toolStarted[static_cast<std::size_t>(k - 1)] = true;
    playEffect(kClick);
    busy = true;
    engine::Sprite& ingredient = tool(k);
    ingredient.stopAllActions();
    ingredient.runAction(engine::Sequence::create(
        engine::MoveTo::create(kFlySeconds, pourOf(k).place), engine::CallFunc::create([this, k] { pour(k); }),
        engine::DelayTime::create(kPourSeconds), engine::CallFunc::create([this, k] { endPour(k); }),
        engine::DelayTime::create(kCheckWait), engine::CallFunc::create([this] { mixtureChecker(); })));
}

void CakeScene::pour(int k) {
    const Pour& how = pourOf(k);
    engine::Sprite& ingredient = tool(k);
    ingredient.setLocalZOrder(how.z);
    ingredient.runAction(engine::RotateBy::create(kTurnSeconds, how.turn));
    if (how.stream)
        nth(pourStream, k)->runAction(engine::FadeIn::create(kStreamFadeSeconds));
    if (how.panItem) {
        const SpritePtr& inPan = k == 1 ? panItem1 : panItem5;
        inPan->runAction(engine::Sequence::create(engine::DelayTime::create(kPanItemWait),
                                                  engine::FadeIn::create(kPanItemFadeSeconds)));
    }
    pourPending[static_cast<std::size_t>(k - 1)] = false;
}

void CakeScene::endPour(int k) {
    tool(k).setVisible(false);
    celebrate();
    busy = false;
}

void CakeScene::celebrate() {
    starParticle->resetSystem();
    playEffect(kSparkle);
}

void CakeScene::mixtureChecker() {
    if (std::any_of(pourPending.begin(), pourPending.end(), [](bool pending) { return pending; }))
        return;
    // Every ingredient's run ends here, so with the last ones tapped close together several
    // calls find all five in: only the first starts the cooking.
    if (cookingStarted)
        return;
    cookingStarted = true;

    mixtureRipple->setVisible(true);
    panItem5->setVisible(false);
    panItem1->setVisible(false);
    panLidSprite->runAction(
        engine::Sequence::create(engine::DelayTime::create(kLidWait), engine::FadeIn::create(kLidFadeSeconds)));
    timerSprite->setVisible(true);
    needleSprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(kNeedleWait), engine::RotateBy::create(kNeedleTurnSeconds, kNeedleTurn),
        engine::DelayTime::create(kNeedleRest), engine::CallFunc::create([this] { goToCake(); })));
    celebrate();
}

void CakeScene::goToCake() {
    mixtureRipple->setVisible(false);
    for (const auto& panPart : {panSprite, panInnerSprite, panLidSprite})
        panPart->runAction(engine::FadeOut::create(kPanFadeSeconds));
    shelfSprite->setVisible(false);
    cakeBase->setVisible(true);
    plateSprite->setVisible(true);
    for (const auto& fruit : cakeFruits) {
        fruit->setVisible(true);
        fruit->setLocalZOrder(kFruitOutZ);
    }
}

void CakeScene::onTouchMoved(const engine::Touch& touch) {
    const Vec2 point = keptOnScreen(touch.getLocation(), origin, visibleSize);
    dragFruit(point);
    dragKnife(point);
}

// A fruit put on the cake stays there for the child to see, where the top layer will show it;
// it moves no more.
void CakeScene::dragFruit(Vec2 point) {
    if (!selectedFruit || !selectedFruit->isVisible() || !busy)
        return;
    const auto k =
        static_cast<std::size_t>(std::find(cakeFruits.begin(), cakeFruits.end(), selectedFruit) - cakeFruits.begin());
    if (k >= onTheCake_.size() || onTheCake_[k])
        return;
    selectedFruit->setPosition(point);
    if (!overlaps(*selectedFruit, *cakeBase))
        return;
    onTheCake_[k] = true;
    selectedFruit->setPosition(kOnTheCake[k]);
    starParticle->setPosition(point);
    busy = false;
    fruitsPlaced += 1;
    starParticle->resetSystem();
}

void CakeScene::dragKnife(Vec2 point) {
    if (!knifeSprite->isVisible() || !busy || !isKnifeTaken() || cutDone)
        return;
    knifeSprite->setPosition(point);
    knifeSprite->setLocalZOrder(kKnifeDraggedZ);
    // The top layer is a child of the cake: both boxes are compared on the screen.
    if (!knifeSprite->getWorldBoundingBox().intersectsRect(cakeTopping->getWorldBoundingBox()))
        return;
    cakeCut->runAction(engine::FadeIn::create(kCutFadeSeconds));
    busy = false;
    cutDone = true;
}

void CakeScene::onTouchEnded(const engine::Touch&) {
    // The knife comes out for the cut and stays put away once the piece is served.
    if (fruitsPlaced == kFruitCount && !cutDone) {
        cakeTopping->setVisible(true);
        knifeSprite->setVisible(true);
        // The top layer draws the fruit where they stand.
        for (const auto& fruit : cakeFruits)
            fruit->setVisible(false);
    }
    if (cutDone && knifeSprite->isVisible() && isKnifeTaken() && servePending) {
        knifeSprite->setVisible(false);
        knifeSprite->setLocalZOrder(kKnifePutAwayZ);
        cakePiece->setVisible(true);
        cakePiece->setLocalZOrder(kPieceOutZ);
        hintHand.show();
        celebrate();
        servePending = false;
    }
}

// The piece flies up to the kid, shrinking away. A second tap sends it on again from where it
// is; the level is left once, 3 s after the first tap.
void CakeScene::servePiece() {
    cakePiece->stopAllActions();
    cakePiece->runAction(engine::Spawn::create(engine::MoveTo::create(kPieceFlightSeconds, kPieceFlightEnd),
                                               engine::ScaleTo::create(kPieceFlightSeconds, 0)));
    if (leaveScheduled)
        return;
    leaveScheduled = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveWait),
                                       engine::CallFunc::create([this] { goToSelectionScene(); })));
}

void CakeScene::goToSelectionScene() { leaveLevel(LeaveSound::None); }
