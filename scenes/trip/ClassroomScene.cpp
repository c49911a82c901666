#include "ClassroomScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <string>

namespace {

using engine::Vec2;
using C = ClassroomScene;
using Field = C::SpritePtr C::*;

// The idle loops of the characters. A blink hides its overlay at once, waits, shows it at once
// and waits again, forever. A swing turns a hand over 2.2 s, rests, turns it back over 2 s and
// rests again, forever, so it always returns to its starting angle.
struct Loop {
    enum class Kind { None, Blink, Swing };
    Kind kind;
    float angle;   // swing: the first turn, in degrees (the turn back is its opposite)
    double first;  // blink: seconds hidden; swing: the rest after the first turn
    double second; // blink: seconds shown; swing: the rest after the turn back
};

constexpr Loop kStill{Loop::Kind::None, 0, 0, 0};
constexpr Loop blink(double hidden, double shown) { return {Loop::Kind::Blink, 0, hidden, shown}; }
constexpr Loop swing(float angle, double firstRest, double secondRest) {
    return {Loop::Kind::Swing, angle, firstRest, secondRest};
}

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopRight{1, 1};

// A picture of the stage: the field that keeps it, its parent (none: the scene), its local
// z-order and position in the parent, its anchor, its idle loop and its global z-order.
struct Picture {
    Field field;
    const char* asset;
    Field parent;
    int z;
    Vec2 position;
    Vec2 anchor;
    Loop loop;
    float globalZ;
};

constexpr const char* kTable = "ClassroomScene/table.png";
constexpr Vec2 kBagPlace{747.60565f, 330};

// The pictures standing on the scene, in the order they are added (equal z-orders are drawn in
// this order). The background, the hint hand, the intro board and the stationery are made apart.
const Picture kStage[] = {
    {&C::table1, kTable, nullptr, 4, {189.82867f, 167.72415f}, kCentre, kStill, 0},
    {&C::table2, kTable, nullptr, 4, {479.2119f, 162.73239f}, kCentre, kStill, 0},
    {&C::table3, kTable, nullptr, 4, {769.4388f, 167.72417f}, kCentre, kStill, 0},
    {&C::table6, kTable, nullptr, 2, {787.1562f, 256.578f}, kCentre, kStill, 0},
    {&C::teacher, "ClassroomScene/teacher/character.png", nullptr, 6, {862.244f, 300.50574f}, kCentre, kStill, 0},
    {&C::pupil1, "ClassroomScene/kids/1/character-body.png", nullptr, 3, {474.0845f, 258.00003f}, kCentre, kStill, 0},
    {&C::pupil2, "ClassroomScene/kids/2/character.png", nullptr, 3, {184.22537f, 247.00006f}, kCentre, kStill, 0},
    {&C::pupil3, "ClassroomScene/kids/3/character.png", nullptr, 1, {255.07036f, 336.00012f}, kCentre, kStill, 0},
    {&C::pupil4, "ClassroomScene/kids/4/character.png", nullptr, 1, {515.35205f, 339.00003f}, kCentre, kStill, 0},
    {&C::openBag, "ClassroomScene/bag/2.png", nullptr, 5, kBagPlace, kCentre, kStill, 0},
    {&C::closedBag, "ClassroomScene/bag/1.png", nullptr, 5, kBagPlace, kCentre, kStill, 0},
};

// The parts of the teacher and the pupils, in their parents' space. Every eye-ball picture
// carries its lens, so the lens moves with it. The hands of pupils 1 and 2 are drawn after
// everything else on the screen.
const Picture kParts[] = {
    {&C::teacherHair, "ClassroomScene/teacher/hair.png", &C::teacher, 3, {86.19733f, 556.99994f}, kCentre, kStill, 0},
    {&C::teacherEyeBalls, "ClassroomScene/teacher/eye-balls.png", &C::teacher, -1, {81.9718f, 535}, kCentre, kStill, 0},
    {&C::teacherLens, "ClassroomScene/teacher/lense.png", &C::teacherEyeBalls, 1, {23.661896f, 5}, kCentre, kStill, 0},
    {&C::teacherCloseEyes,
     "ClassroomScene/teacher/close-eyes.png",
     &C::teacher,
     2,
     {82.81683f, 535},
     kCentre,
     blink(3, 0.5),
     0},
    {&C::teacherLips, "ClassroomScene/teacher/lips.png", &C::teacher, 1, {83.66193f, 502.99994f}, kCentre, kStill, 0},
    // The teacher talks: her open mouth shows over her lips for 0.9 s in every 3.9 s.
    {&C::teacherSpeaking,
     "ClassroomScene/teacher/speaking.png",
     &C::teacher,
     2,
     {83.66193f, 502.99994f},
     kCentre,
     blink(3, 0.9),
     0},

    {&C::pupil1EyeBalls,
     "ClassroomScene/kids/1/eye-balls.png",
     &C::pupil1,
     -1,
     {161.40845f, 318.99997f},
     kCentre,
     kStill,
     0},
    {&C::pupil1Lens, "ClassroomScene/kids/1/lense.png", &C::pupil1EyeBalls, 1, {29.577423f, 7}, kCentre, kStill, 0},
    {&C::pupil1CloseEyes,
     "ClassroomScene/kids/1/close-eyes.png",
     &C::pupil1,
     2,
     {161.40845f, 318.99997f},
     kCentre,
     blink(4, 0.5),
     0},
    {&C::pupil1Hand1,
     "ClassroomScene/kids/1/hand1.png",
     &C::pupil1,
     5,
     {78.59152f, 212.99995f},
     kTopLeft,
     swing(-15, 2, 5),
     5},
    {&C::pupil1Hand2,
     "ClassroomScene/kids/1/hand-2.png",
     &C::pupil1,
     5,
     {238.30988f, 216},
     kTopRight,
     swing(15, 2, 5),
     5},
    {&C::pupil1Lips, "ClassroomScene/kids/1/lip.png", &C::pupil1, 1, {161.40848f, 291}, kCentre, kStill, 0},
    {&C::pupil1Smile, "ClassroomScene/kids/1/smile.png", &C::pupil1, 1, {161.40848f, 291}, kCentre, blink(5.5, 0.5), 0},

    {&C::pupil2EyeBalls,
     "ClassroomScene/kids/2/eye-balls.png",
     &C::pupil2,
     -1,
     {152.9577f, 374.99994f},
     kCentre,
     kStill,
     0},
    {&C::pupil2Lens, "ClassroomScene/kids/2/lense.png", &C::pupil2EyeBalls, 1, {29.577423f, 7}, kCentre, kStill, 0},
    {&C::pupil2CloseEyes,
     "ClassroomScene/kids/2/close-eyes.png",
     &C::pupil2,
     2,
     {152.9577f, 374.99994f},
     kCentre,
     blink(3.1, 0.7),
     0},
    {&C::pupil2Hand1,
     "ClassroomScene/kids/2/hand1.png",
     &C::pupil2,
     5,
     {70.98587f, 261.99997f},
     kTopLeft,
     swing(-15, 4, 6),
     5},
    {&C::pupil2Hand2,
     "ClassroomScene/kids/2/hand2.png",
     &C::pupil2,
     5,
     {231.5493f, 264.99997f},
     kTopRight,
     swing(15, 3, 2),
     5},
    {&C::pupil2Lips, "ClassroomScene/kids/2/lips.png", &C::pupil2, 1, {153.80286f, 345}, kCentre, kStill, 0},

    {&C::table4, kTable, &C::pupil3, 3, {119.15489f, 101.999985f}, kCentre, kStill, 0},
    {&C::pupil3EyeBalls,
     "ClassroomScene/kids/3/eyeballs.png",
     &C::pupil3,
     -1,
     {141.12674f, 308.99997f},
     kCentre,
     kStill,
     0},
    {&C::pupil3Lens, "ClassroomScene/kids/3/lense.png", &C::pupil3EyeBalls, 1, {27.042206f, 13}, kCentre, kStill, 0},
    {&C::pupil3CloseEyes,
     "ClassroomScene/kids/3/close-eyes.png",
     &C::pupil3,
     2,
     {138.59152f, 313.99994f},
     kCentre,
     blink(3.9, 0.4),
     0},
    {&C::pupil3Hand1,
     "ClassroomScene/kids/3/hand1.png",
     &C::pupil3,
     1,
     {60.84503f, 210.99997f},
     kTopLeft,
     swing(-15, 4, 6),
     0},
    {&C::pupil3Hand2,
     "ClassroomScene/kids/3/hand2.png",
     &C::pupil3,
     4,
     {223.09859f, 200},
     kTopRight,
     swing(15, 3, 2),
     0},
    {&C::pupil3Lips, "ClassroomScene/kids/3/lips.png", &C::pupil3, 1, {141.1268f, 283}, kCentre, kStill, 0},
    {&C::pupil3Smile, "ClassroomScene/kids/3/smile.png", &C::pupil3, 2, {141.1268f, 283}, kCentre, blink(3.5, 5.5), 0},

    {&C::table5, kTable, &C::pupil4, 3, {131.82684f, 100.58136f}, kCentre, kStill, 0},
    {&C::pupil4CloseEyes,
     "ClassroomScene/kids/4/close-eyes.png",
     &C::pupil4,
     2,
     {148.73239f, 305.99994f},
     kCentre,
     blink(3.1, 0.5),
     0},
    {&C::pupil4Hand2,
     "ClassroomScene/kids/4/hamd2.png",
     &C::pupil4,
     4,
     {223.09859f, 200},
     kTopRight,
     swing(15, 3, 2),
     0},
};

// Each piece of stationery: where it lies on the desks and its z-order there, and where it
// stands in the open bag (in the bag picture's space) and its z-order there.
struct Item {
    Vec2 home;
    int homeZ;
    Vec2 inBag;
    int bagZ;
};

constexpr int kItemCount = 12;
constexpr int kItemZ = 6;
constexpr Item kItems[kItemCount] = {
    {{326.76056f, 303.99997f}, kItemZ, {148.45068f, 235}, 1},
    {{327.60562f, 314}, kItemZ, {135.77466f, 218.00003f}, 2},
    {{419.71832f, 318.99997f}, 2, {52.112732f, 164}, 6},
    {{625.9155f, 302.99997f}, kItemZ, {160.28168f, 78}, 6},
    {{584.507f, 305}, kItemZ, {164.50708f, 64.99997f}, 6},
    {{596.338f, 307}, kItemZ, {171.26764f, 71}, 6},
    {{605.63385f, 327.99997f}, kItemZ, {75.7746f, 218.99997f}, 6},
    {{118.87323f, 227.99997f}, kItemZ, {87.60565f, 159}, 1},
    {{121.40845f, 238}, kItemZ, {81.690125f, 153.00003f}, 2},
    {{260.00003f, 225}, kItemZ, {26.76062f, 209.00003f}, 6},
    {{405.3521f, 218.00003f}, kItemZ, {63.943726f, 207.99997f}, 6},
    {{522.81696f, 220.99997f}, kItemZ, {171.26758f, 142.99997f}, 6},
};

constexpr int kHandZ = 10;
constexpr Vec2 kHandPlace{767.8874f, 514};
constexpr int kBoardZ = 10;
constexpr Vec2 kBoardPlace{611.5492f, 503};
constexpr Vec2 kLinePlace{156.90149f, 138};
constexpr int kDraggedZ = 10;
constexpr int kGoneZ = -10;
constexpr int kNoTouch = -1;

std::string itemPicture(const char* where, int n) {
    return std::string("ClassroomScene/stationery items/") + where + "/" + std::to_string(n) + ".png";
}

std::shared_ptr<engine::Action> idleLoop(const Loop& loop) {
    using namespace engine;
    switch (loop.kind) {
    case Loop::Kind::Blink:
        return RepeatForever::create(Sequence::create(FadeOut::create(0), DelayTime::create(loop.first),
                                                      FadeIn::create(0), DelayTime::create(loop.second)));
    case Loop::Kind::Swing:
        return RepeatForever::create(Sequence::create(RotateBy::create(2.2, loop.angle), DelayTime::create(loop.first),
                                                      RotateBy::create(2, -loop.angle),
                                                      DelayTime::create(loop.second)));
    case Loop::Kind::None:
        break;
    }
    return nullptr;
}

} // namespace

engine::Vec2 ClassroomScene::homePosition(int n) { return kItems[n - 1].home; }

int ClassroomScene::homeZOrder(int n) { return kItems[n - 1].homeZ; }

bool ClassroomScene::init() {
    if (!initFrame())
        return false;
    placedCount = 0;

    auto hand = indicator.getIndicator();
    hand->setPosition(kHandPlace);
    addChild(hand, kHandZ);
    indicator.UpAndDownMovement();

    isDragging = false;
    isIntroOver = false;
    isBagOpen = false;

    // The intro: the board alone for 2 s, the first line from 2 s, the second from 4 s, the
    // board fading from 6 s; at 7 s the hint hand points at the bag.
    popUp = engine::Sprite::create("ClassroomScene/pop up/pop-up.png");
    popUp->setPosition(kBoardPlace);
    addChild(popUp, kBoardZ);
    indicator.hide();
    popUp->runAction(engine::Sequence::create(
        engine::DelayTime::create(2), engine::CallFunc::create([this] { congratulationLine(); }),
        engine::DelayTime::create(2), engine::CallFunc::create([this] { VictoryLine(); }), engine::DelayTime::create(2),
        engine::FadeOut::create(1), engine::CallFunc::create([this] { endScene(); })));

    buildStage();
    return true;
}

void ClassroomScene::buildStage() {
    background = engine::Sprite::create("ClassroomScene/bg.png", {0, 0, visibleSize.width, visibleSize.height});
    background->setPosition(visibleSize.width / 2 + origin.x, visibleSize.height / 2 + origin.y);
    addChild(background, 0);

    auto place = [this](const Picture& p) {
        auto sprite = engine::Sprite::create(p.asset);
        sprite->setAnchorPoint(p.anchor);
        sprite->setPosition(p.position);
        if (p.globalZ != 0)
            sprite->setGlobalZOrder(p.globalZ);
        engine::Node* parent = p.parent ? static_cast<engine::Node*>((this->*p.parent).get()) : this;
        parent->addChild(sprite, p.z);
        if (auto loop = idleLoop(p.loop))
            sprite->runAction(loop);
        this->*p.field = sprite;
    };
    for (const auto& p : kStage)
        place(p);
    openBag->setVisible(false);

    tableItems.clear();
    for (int n = 1; n <= kItemCount; ++n) {
        auto item = engine::Sprite::create(itemPicture("table", n));
        addChild(item, kItemZ);
        item->setTag(n);
        tableItems.push_back(item);
    }
    for (int n = 1; n <= kItemCount; ++n)
        tableItems[static_cast<std::size_t>(n - 1)]->setPosition(homePosition(n));
    tableItems[2]->setLocalZOrder(homeZOrder(3));

    for (const auto& p : kParts)
        place(p);
}

void ClassroomScene::congratulationLine() {
    congratulationText = engine::Sprite::create("ClassroomScene/pop up/1.png");
    congratulationText->setPosition(kLinePlace);
    popUp->addChild(congratulationText);
    congratulationText->runAction(engine::Sequence::create(engine::DelayTime::create(1), engine::FadeOut::create(1)));
}

void ClassroomScene::VictoryLine() {
    victoryText = engine::Sprite::create("ClassroomScene/pop up/2.png");
    victoryText->setPosition(kLinePlace);
    popUp->addChild(victoryText);
    victoryText->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::FadeOut::create(1)));
}

void ClassroomScene::endScene() {
    isIntroOver = true;
    popUp->setLocalZOrder(kGoneZ);
    popUp->setVisible(false);
    indicator.show();
}

bool ClassroomScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = convertToNodeSpace(touch.getLocation());
    if (isBagOpen) {
        for (const auto& item : tableItems) {
            if (isPicked(*item, point) && openBag->isVisible()) {
                // Another finger takes over: the item it leaves goes back to its desk rather
                // than staying where that finger was.
                if (isDragging && selectedItem)
                    putBack(selectedItem);
                playEffect("Sounds/click.mp3");
                selectedItem = item;
                item->setLocalZOrder(kDraggedZ);
                isDragging = true;
                draggingTouch_ = touch.getId();
                indicator.show();
                break;
            }
        }
    }
    if (isPicked(*closedBag, point) && isIntroOver)
        openTheBag();
    return true;
}

void ClassroomScene::openTheBag() {
    openBag->setVisible(true);
    closedBag->setVisible(false);
    starParticle->setPosition(kBagPlace);
    starParticle->resetSystem();
    for (const auto& item : tableItems)
        item->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(1, 1.0f), engine::ScaleTo::create(1, 0.8f))));
    indicator.hide();
    isBagOpen = true;
}

void ClassroomScene::onTouchMoved(const engine::Touch& touch) {
    if (!selectedItem || !isDragging || touch.getId() != draggingTouch_)
        return;
    selectedItem->setPosition(convertToNodeSpace(touch.getLocation()));
    if (overlaps(*selectedItem, *openBag)) {
        isDragging = false;
        draggingTouch_ = kNoTouch;
        indicator.hide();
        selectedItem->setLocalZOrder(kGoneZ);
        selectedItem->setVisible(false);
        createItems(selectedItem->getTag());
    }
}

void ClassroomScene::onTouchEnded(const engine::Touch& touch) {
    if (!selectedItem || !isDragging || touch.getId() != draggingTouch_)
        return;
    putBack(selectedItem);
    selectedItem = nullptr;
    isDragging = false;
    draggingTouch_ = kNoTouch;
    indicator.hide();
}

void ClassroomScene::putBack(const SpritePtr& item) {
    const int n = item->getTag();
    item->setLocalZOrder(kItemZ);
    item->setPosition(homePosition(n));
    item->setLocalZOrder(homeZOrder(n));
}

void ClassroomScene::createItems(int n) {
    auto packed = engine::Sprite::create(itemPicture("bag", n));
    openBag->addChild(packed, kItems[n - 1].bagZ);
    packed->setPosition(kItems[n - 1].inBag);

    starParticle->setPosition(kBagPlace);
    starParticle->resetSystem();
    playEffect("Sounds/sparkle.mp3");

    ++placedCount;
    if (placedCount == kItemCount)
        goToSelectionScene();
    selectedItem = nullptr;
}

void ClassroomScene::goToSelectionScene() {
    SelectionScene::level = 2;
    handOver(LeaveSound::StopMusic, SelectionScene::createScene, engine::TransitionKind::Fade, 2);
}
