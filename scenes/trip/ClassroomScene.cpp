#include "ClassroomScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "common/Stage.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <string>

namespace {

using namespace stage;
using C = ClassroomScene;

// The hands of the pupils turn out over 2.2 s and back over 2 s, with rests between.
constexpr double kTurnOut = 2.2;
constexpr double kTurnBack = 2;

// Shared by six desks. Desks 1, 2, 3 and 6 stand on the scene itself; 4 and 5 are children of
// pupils 3 and 4, so their places and z-orders are relative to those pupils.
constexpr const char* kTable = "ClassroomScene/table.png";
// Also the centre of the star bursts, so they follow if the bags are moved. The hint hand has its
// own kHandPlace, which has to be changed along with it.
constexpr Vec2 kBagPlace{747.60565f, 330};

// The pictures standing on the scene. The hint hand and the intro board are made apart; the
// two bags stand at the same place.
// clang-format off
const Row<C> kStage[] = {
    {&C::background, screenPicture("ClassroomScene/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&C::table1, picture(kTable), nullptr, 4, {189.82867f, 167.72415f}, kCentre, kShown, still()},
    {&C::table2, picture(kTable), nullptr, 4, {479.2119f, 162.73239f}, kCentre, kShown, still()},
    {&C::table3, picture(kTable), nullptr, 4, {769.4388f, 167.72417f}, kCentre, kShown, still()},
    {&C::table6, picture(kTable), nullptr, 2, {787.1562f, 256.578f}, kCentre, kShown, still()},
    {&C::teacher, picture("ClassroomScene/teacher/character.png"), nullptr, 6, {862.244f, 300.50574f}, kCentre, kShown, still()},
    {&C::pupil1, picture("ClassroomScene/kids/1/character-body.png"), nullptr, 3, {474.0845f, 258.00003f}, kCentre, kShown, still()},
    {&C::pupil2, picture("ClassroomScene/kids/2/character.png"), nullptr, 3, {184.22537f, 247.00006f}, kCentre, kShown, still()},
    {&C::pupil3, picture("ClassroomScene/kids/3/character.png"), nullptr, 1, {255.07036f, 336.00012f}, kCentre, kShown, still()},
    {&C::pupil4, picture("ClassroomScene/kids/4/character.png"), nullptr, 1, {515.35205f, 339.00003f}, kCentre, kShown, still()},
    {&C::openBag, picture("ClassroomScene/bag/2.png"), nullptr, 5, kBagPlace, kCentre, kHidden, still()},
    {&C::closedBag, picture("ClassroomScene/bag/1.png"), nullptr, 5, kBagPlace, kCentre, kShown, still()},
    // The open bag's front, over the packed things (z 1 to 6 in the bag): they stand in its opening.
    {nullptr, picture("ClassroomScene/bag/front.png"), &C::openBag, 7, {85, 74}, kCentre, kShown, still()},
};

// The parts of the teacher and the pupils, in their parents' space. Every eye-ball picture
// carries its lens, so the lens moves with it. The hands of pupils 1 and 2 are drawn after
// everything else on the screen. The teacher talks: her open mouth shows over her lips for
// 0.9 s in every 3.9 s.
const Row<C> kParts[] = {
    {&C::teacherHair, picture("ClassroomScene/teacher/hair.png"), &C::teacher, 3, {86.19733f, 556.99994f}, kCentre, kShown, still()},
    {&C::teacherEyeBalls, picture("ClassroomScene/teacher/eye-balls.png"), &C::teacher, -1, {81.9718f, 535}, kCentre, kShown, still()},
    {&C::teacherLens, picture("ClassroomScene/teacher/lense.png"), &C::teacherEyeBalls, 1, {23.661896f, 5}, kCentre, kShown, still()},
    {&C::teacherCloseEyes, picture("ClassroomScene/teacher/close-eyes.png"), &C::teacher, 2, {82.81683f, 535}, kCentre, kShown, blink(3, 0.5)},
    {&C::teacherLips, picture("ClassroomScene/teacher/lips.png"), &C::teacher, 1, {83.66193f, 502.99994f}, kCentre, kShown, still()},
    {&C::teacherSpeaking, picture("ClassroomScene/teacher/speaking.png"), &C::teacher, 2, {83.66193f, 502.99994f}, kCentre, kShown, blink(3, 0.9)},
    {&C::pupil1EyeBalls, picture("ClassroomScene/kids/1/eye-balls.png"), &C::pupil1, -1, {161.40845f, 318.99997f}, kCentre, kShown, still()},
    {&C::pupil1Lens, picture("ClassroomScene/kids/1/lense.png"), &C::pupil1EyeBalls, 1, {29.577423f, 7}, kCentre, kShown, still()},
    {&C::pupil1CloseEyes, picture("ClassroomScene/kids/1/close-eyes.png"), &C::pupil1, 2, {161.40845f, 318.99997f}, kCentre, kShown, blink(4, 0.5)},
    {&C::pupil1Hand1, picture("ClassroomScene/kids/1/hand1.png"), &C::pupil1, 5, {78.59152f, 212.99995f}, kTopLeft, {.globalZ = 5}, swing(-15, kTurnOut, kTurnBack, 2, 5)},
    {&C::pupil1Hand2, picture("ClassroomScene/kids/1/hand-2.png"), &C::pupil1, 5, {238.30988f, 216}, kTopRight, {.globalZ = 5}, swing(15, kTurnOut, kTurnBack, 2, 5)},
    {&C::pupil1Lips, picture("ClassroomScene/kids/1/lip.png"), &C::pupil1, 1, {161.40848f, 291}, kCentre, kShown, still()},
    {&C::pupil1Smile, picture("ClassroomScene/kids/1/smile.png"), &C::pupil1, 1, {161.40848f, 291}, kCentre, kShown, blink(5.5, 0.5)},
    {&C::pupil2EyeBalls, picture("ClassroomScene/kids/2/eye-balls.png"), &C::pupil2, -1, {152.9577f, 374.99994f}, kCentre, kShown, still()},
    {&C::pupil2Lens, picture("ClassroomScene/kids/2/lense.png"), &C::pupil2EyeBalls, 1, {29.577423f, 7}, kCentre, kShown, still()},
    {&C::pupil2CloseEyes, picture("ClassroomScene/kids/2/close-eyes.png"), &C::pupil2, 2, {152.9577f, 374.99994f}, kCentre, kShown, blink(3.1, 0.7)},
    {&C::pupil2Hand1, picture("ClassroomScene/kids/2/hand1.png"), &C::pupil2, 5, {70.98587f, 261.99997f}, kTopLeft, {.globalZ = 5}, swing(-15, kTurnOut, kTurnBack, 4, 6)},
    {&C::pupil2Hand2, picture("ClassroomScene/kids/2/hand2.png"), &C::pupil2, 5, {231.5493f, 264.99997f}, kTopRight, {.globalZ = 5}, swing(15, kTurnOut, kTurnBack, 3, 2)},
    {&C::pupil2Lips, picture("ClassroomScene/kids/2/lips.png"), &C::pupil2, 1, {153.80286f, 345}, kCentre, kShown, still()},
    {&C::table4, picture(kTable), &C::pupil3, 3, {119.15489f, 101.999985f}, kCentre, kShown, still()},
    {&C::pupil3EyeBalls, picture("ClassroomScene/kids/3/eyeballs.png"), &C::pupil3, -1, {141.12674f, 308.99997f}, kCentre, kShown, still()},
    {&C::pupil3Lens, picture("ClassroomScene/kids/3/lense.png"), &C::pupil3EyeBalls, 1, {27.042206f, 13}, kCentre, kShown, still()},
    {&C::pupil3CloseEyes, picture("ClassroomScene/kids/3/close-eyes.png"), &C::pupil3, 2, {138.59152f, 313.99994f}, kCentre, kShown, blink(3.9, 0.4)},
    {&C::pupil3Hand1, picture("ClassroomScene/kids/3/hand1.png"), &C::pupil3, 1, {60.84503f, 210.99997f}, kTopLeft, kShown, swing(-15, kTurnOut, kTurnBack, 4, 6)},
    {&C::pupil3Hand2, picture("ClassroomScene/kids/3/hand2.png"), &C::pupil3, 4, {223.09859f, 200}, kTopRight, kShown, swing(15, kTurnOut, kTurnBack, 3, 2)},
    {&C::pupil3Lips, picture("ClassroomScene/kids/3/lips.png"), &C::pupil3, 1, {141.1268f, 283}, kCentre, kShown, still()},
    {&C::pupil3Smile, picture("ClassroomScene/kids/3/smile.png"), &C::pupil3, 2, {141.1268f, 283}, kCentre, kShown, blink(3.5, 5.5)},
    {&C::table5, picture(kTable), &C::pupil4, 3, {131.82684f, 100.58136f}, kCentre, kShown, still()},
    {&C::pupil4CloseEyes, picture("ClassroomScene/kids/4/close-eyes.png"), &C::pupil4, 2, {148.73239f, 305.99994f}, kCentre, kShown, blink(3.1, 0.5)},
    {&C::pupil4Hand2, picture("ClassroomScene/kids/4/hamd2.png"), &C::pupil4, 4, {223.09859f, 200}, kTopRight, kShown, swing(15, kTurnOut, kTurnBack, 3, 2)},
};
// clang-format on

// The stationery, piece n at row n: where it lies on the desks, tagged with its number. Where
// pieces lie on each other, the lower number is picked there, so it is drawn on top: the ruler
// over the pencil, the book over the notebook, the glue stick over the crayon over the eraser.
// Each is at least 48 points on its short side (the glue stick 48 wide only: the bag's box
// lies 12 points to its right).
constexpr int kItemCount = 12;
constexpr int kItemZ = 6;
// clang-format off
const Row<C> kDeskItems[kItemCount] = {
    {&C::tableItems, picture("ClassroomScene/stationery items/table/1.png"), nullptr, kItemZ + 1, {326.76056f, 303.99997f}, kCentre, {.tag = 1}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/2.png"), nullptr, kItemZ, {337, 322}, kCentre, {.tag = 2}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/3.png"), nullptr, 2, {419.71832f, 318.99997f}, kCentre, {.tag = 3}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/4.png"), nullptr, kItemZ + 3, {625.9155f, 302.99997f}, kCentre, {.tag = 4}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/5.png"), nullptr, kItemZ + 2, {584.507f, 305}, kCentre, {.tag = 5}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/6.png"), nullptr, kItemZ + 1, {556, 320}, kCentre, {.tag = 6}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/7.png"), nullptr, kItemZ, {592, 223}, kCentre, {.tag = 7}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/8.png"), nullptr, kItemZ + 1, {105, 226}, kCentre, {.tag = 8}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/9.png"), nullptr, kItemZ, {188, 234}, kCentre, {.tag = 9}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/10.png"), nullptr, kItemZ, {274, 226}, kCentre, {.tag = 10}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/11.png"), nullptr, kItemZ, {396, 218}, kCentre, {.tag = 11}, still()},
    {&C::tableItems, picture("ClassroomScene/stationery items/table/12.png"), nullptr, kItemZ, {503, 221}, kCentre, {.tag = 12}, still()},
};

// Piece n as it stands in the open bag, in the bag picture's space: upright in the bag's opening
// (x 11 to 159, y 128 to 172), the tall ones at the back, their lower ends behind the bag's front.
const Row<C> kPackedItems[kItemCount] = {
    {nullptr, picture("ClassroomScene/stationery items/bag/1.png"), nullptr, 1, {132, 170}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/2.png"), nullptr, 2, {114, 164}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/3.png"), nullptr, 6, {27, 152}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/4.png"), nullptr, 6, {78, 143}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/5.png"), nullptr, 6, {120, 142}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/6.png"), nullptr, 6, {66, 138}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/7.png"), nullptr, 6, {62, 161}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/8.png"), nullptr, 1, {45, 160}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/9.png"), nullptr, 2, {92, 155}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/10.png"), nullptr, 6, {50, 148}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/11.png"), nullptr, 6, {100, 143}, kCentre, kShown, still()},
    {nullptr, picture("ClassroomScene/stationery items/bag/12.png"), nullptr, 6, {140, 150}, kCentre, kShown, still()},
};
// clang-format on

constexpr int kHandZ = 10;
constexpr Vec2 kHandPlace{767.8874f, 514};
constexpr int kBoardZ = 10;
constexpr Vec2 kBoardPlace{703, 540};
constexpr Vec2 kLinePlace{108, 95};
// Lifts the dragged piece over its neighbours at kItemZ. The hands of pupils 1 and 2 are still
// drawn over it, because their global z-order outranks local ones.
constexpr int kDraggedZ = 10;
// Below the background at 0; used together with setVisible(false) for the board after the intro
// and for packed pieces.
constexpr int kGoneZ = -10;
// The value of draggingTouch_ while no finger drags; it matches the -1 the member starts with in
// the class.
constexpr int kNoTouch = -1;

} // namespace

// Reads the row that placed the piece at the start, so home and starting place cannot drift apart.
// n must be 1 to 12; there is no range check.
engine::Vec2 ClassroomScene::homePosition(int n) { return kDeskItems[n - 1].place.point; }

int ClassroomScene::homeZOrder(int n) { return kDeskItems[n - 1].z; }

// Prepares the counters, the hint hand and the intro, then builds the stage. Returns false without
// building anything further when the common frame fails to start.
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
    // The hand is made ready and set moving above, but stays out of sight until endScene shows it.
    indicator.hide();
    popUp->runAction(engine::Sequence::create(
        engine::DelayTime::create(2), engine::CallFunc::create([this] { congratulationLine(); }),
        engine::DelayTime::create(2), engine::CallFunc::create([this] { VictoryLine(); }), engine::DelayTime::create(2),
        engine::FadeOut::create(1), engine::CallFunc::create([this] { endScene(); })));

    // The board's first callback comes after 2 s, so the sprites are in place long before endScene
    // lets the bag be tapped. The board may be added before them because its z-order of 10 keeps
    // it in front.
    buildStage();
    return true;
}

void ClassroomScene::buildStage() {
    // The desk rows append to this vector, and piece n has to end up at index n - 1.
    tableItems.clear();
    // Before kParts, whose rows name the teacher and the pupils as parents: a part can be attached
    // once its parent exists. Within kParts the same holds for the eye-balls, which come before
    // their lenses.
    build(*this, *this, kStage);
    build(*this, *this, kDeskItems);
    build(*this, *this, kParts);
}

// Called 2 s into the intro. The line stands for 1 s and fades for 1 s, so it is gone at 4 s, just
// when VictoryLine puts the next one at the same place.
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
    // Shown from 4 s, this line starts to fade at 4 + 2 = 6 s, in step with the board's own fade.
    // Changing a delay here means changing the sequence in init as well.
    victoryText->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::FadeOut::create(1)));
}

void ClassroomScene::endScene() {
    // From here on a tap on the closed bag counts; before the 7 s are over onTouchBegan ignores
    // it.
    isIntroOver = true;
    popUp->setLocalZOrder(kGoneZ);
    popUp->setVisible(false);
    indicator.show();
}

// Handles two kinds of touch: picking a piece once the bag is open, and opening the bag once the
// intro is over. A drag left over under the same touch id is ended first, so its piece is home
// before the new touch is looked at.
bool ClassroomScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = convertToNodeSpace(touch.getLocation());
    // A new touch with the picking finger's id: its old touch ended unseen.
    if (isDragging && selectedItem && touch.getId() == draggingTouch_)
        dropTheDrag();
    if (isBagOpen) {
        // The search stops at the first hit, so where pieces overlap the lower number wins. Pieces
        // 1 and 2 lie about 10 apart, and a touch on both picks piece 1.
        for (const auto& item : tableItems) {
            if (isPicked(*item, point) && openBag->isVisible()) {
                // Another finger takes over: the item it leaves goes back to its desk rather
                // than staying where that finger was.
                if (isDragging && selectedItem)
                    putBack(selectedItem);
                playEffect("Sounds/click.mp3");
                selectedItem = item;
                // Has to follow putBack: when a second finger takes the very piece being dragged,
                // putBack has just given it its desk z-order again.
                item->setLocalZOrder(kDraggedZ);
                isDragging = true;
                // Changing the owner is enough to cut off the previous finger: its later moves and
                // its release no longer match the id and do nothing.
                draggingTouch_ = touch.getId();
                // While a piece is carried the hand shows again over the bag, marking where to
                // bring it.
                indicator.show();
                break;
            }
        }
    }
    // Tested after the piece loop, so the tap that opens the bag cannot also pick a piece:
    // isBagOpen was still false when the loop was passed.
    if (isPicked(*closedBag, point) && isIntroOver)
        openTheBag();
    // Returned for a touch that hit nothing too; the other handlers sort touches out by their id.
    return true;
}

void ClassroomScene::openTheBag() {
    openBag->setVisible(true);
    closedBag->setVisible(false);
    burstAt(*starParticle, kBagPlace);
    // Each piece gets a loop of its own. Dragging changes just place and z-order, so a piece goes
    // on pulsing under the finger.
    for (const auto& item : tableItems)
        item->runAction(loopAction(pulse(1.0f, 0.8f), *item));
    indicator.hide();
    isBagOpen = true;
}

// Carries the piece and packs it at the first contact with the open bag, without waiting for the
// finger to lift.
void ClassroomScene::onTouchMoved(const engine::Touch& touch) {
    if (!selectedItem || !isDragging || touch.getId() != draggingTouch_)
        return;
    selectedItem->setPosition(convertToNodeSpace(touch.getLocation()));
    if (overlaps(*selectedItem, *openBag)) {
        // The drag is closed before the piece is packed, so the release that follows finds nothing
        // to drop and does not send the piece back to its desk.
        isDragging = false;
        draggingTouch_ = kNoTouch;
        indicator.hide();
        // The desk sprite is hidden rather than removed from tableItems, so the indices of the
        // others stay as they are; createItems adds a separate picture inside the bag.
        selectedItem->setLocalZOrder(kGoneZ);
        selectedItem->setVisible(false);
        // The tag is passed by value, which matters because createItems clears selectedItem before
        // it returns.
        createItems(selectedItem->getTag());
    }
}

void ClassroomScene::onTouchEnded(const engine::Touch& touch) {
    // A finger that is not dragging may lift without disturbing the piece held by another one.
    if (!selectedItem || !isDragging || touch.getId() != draggingTouch_)
        return;
    dropTheDrag();
}

// The picking finger's touch is gone (the system took it away, say off the screen's edge):
// the item goes home, where any finger can pick it again.
void ClassroomScene::onTouchCancelled(const engine::Touch& touch) {
    if (!selectedItem || !isDragging || touch.getId() != draggingTouch_)
        return;
    dropTheDrag();
}

// Needs a selectedItem: the three callers check it first, and putBack reads its tag. The pointer
// is cleared after that, not before.
void ClassroomScene::dropTheDrag() {
    putBack(selectedItem);
    selectedItem = nullptr;
    isDragging = false;
    draggingTouch_ = kNoTouch;
    indicator.hide();
}

// Uses the tag to find the piece's row. It leaves selectedItem and the drag flags alone, so that
// onTouchBegan can send one piece home and pick another in the same touch.
void ClassroomScene::putBack(const SpritePtr& item) {
    const int n = item->getTag();
    item->setLocalZOrder(kItemZ);
    item->setPosition(homePosition(n));
    // Restores the layer from the table: 2 for piece 3, kItemZ for the other eleven.
    item->setLocalZOrder(homeZOrder(n));
}

void ClassroomScene::createItems(int n) {
    // The row has no parent of its own; the bag is handed in, so the place and z-order count
    // inside the bag picture. Piece 1 at z 1 therefore stands behind piece 2 at z 2, and most
    // others are in front at 6.
    buildRow(*this, *openBag, kPackedItems[n - 1]);
    burstAt(*starParticle, kBagPlace);
    playEffect("Sounds/sparkle.mp3");

    ++placedCount;
    // Counted before the test, so the call that raises 11 to 12 leaves at once, in the same touch
    // move that brought the piece to the bag.
    if (placedCount == kItemCount)
        goToSelectionScene();
    selectedItem = nullptr;
}

void ClassroomScene::goToSelectionScene() { leaveLevel(LeaveSound::StopMusic); }
