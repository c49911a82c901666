/*
 * Runs a drag-and-drop packing level from fixed tables of pictures. init builds the stage, the
 * things and the bubbles from the rows, then starts movement, which keeps scheduling itself.
 * onTouchBegan picks a thing; onTouchMoved carries it, tests it against the suitcases and hands a
 * hit through a createItemsFor method to pack, which draws the packed picture and counts it.
 * selectedItem, isDragging and isHolding carry the drag between touch calls; pack clears the
 * selection, so the release that follows finds nothing to send home.
 */
#include "ReadyScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "common/Stage.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <string>

int ReadyScene::i = 0;

namespace {

using namespace stage;
using R = ReadyScene;

constexpr int kThingCount = 9;
// The z-orders sandwich a packed thing: the suitcase body is at 1, the packed pictures at 6 or 7
// and the front at 10, so a packed thing appears to stand inside.
constexpr int kSuitcaseZ = 1;
constexpr int kHintZ = 3;
constexpr int kThingZ = 6;
constexpr int kHatZ = 5; // the hat lies under dad's tie until it has once been let go
constexpr int kFrontZ = 10;
// A step starts every 3 s, but a bubble takes 1 + 3 + 1 = 5 s, so one group still shows for 2 s
// after the next has begun. The same group returns after 9 s, when its own sequence is over; if
// that round became shorter than 5 s, two sequences would work on one bubble's opacity.
constexpr double kHintStepSeconds = 3;
constexpr double kHintFadeSeconds = 1;
constexpr double kHintShownSeconds = 3;

constexpr const char* kFront = "ReadyScene/suitcase/front.png";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";

// Dad's, the kid's and mom's suitcase (in the order a dragged thing tries them), then their
// fronts, drawn over everything packed.
// clang-format off
const Row<R> kStage[] = {
    {&R::background, picture("ReadyScene/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&R::dadSuitcase, picture("ReadyScene/suitcase/1.png"), nullptr, kSuitcaseZ, {257.4648f, 92.999985f}, kCentre, kShown, still()},
    {&R::kidSuitcase, picture("ReadyScene/suitcase/2.png"), nullptr, kSuitcaseZ, {504.22516f, 97}, kCentre, kShown, still()},
    {&R::momSuitcase, picture("ReadyScene/suitcase/3.png"), nullptr, kSuitcaseZ, {746.1971f, 95.00003f}, kCentre, kShown, still()},
    {&R::dadSuitcaseFront, picture(kFront), nullptr, kFrontZ, {256.9014f, 90.99994f}, kCentre, kShown, still()},
    {&R::kidSuitcaseFront, picture(kFront), nullptr, kFrontZ, {504.50705f, 94}, kCentre, kShown, still()},
    {&R::momSuitcaseFront, picture(kFront), nullptr, kFrontZ, {746.1971f, 94.999985f}, kCentre, kShown, still()},
};

// Thing n at row n, where it waits, tagged with its number.
const Row<R> kThings[kThingCount] = {
    {&R::looseItems, picture("ReadyScene/reaaraning  items/1.png"), nullptr, kThingZ, {893.80286f, 210.00002f}, kCentre, {.tag = 1}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/2.png"), nullptr, kHatZ, {850, 236}, kCentre, {.tag = 2}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/3.png"), nullptr, kThingZ, {667.324f, 254.99998f}, kCentre, {.tag = 3}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/4.png"), nullptr, kThingZ, {576.90137f, 294}, kCentre, {.tag = 4}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/5.png"), nullptr, kThingZ, {399.4366f, 229.00002f}, kCentre, {.tag = 5}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/6.png"), nullptr, kThingZ, {376.61972f, 189.00003f}, kCentre, {.tag = 6}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/7.png"), nullptr, kThingZ, {277.7465f, 290}, kCentre, {.tag = 7}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/8.png"), nullptr, kThingZ, {159.43665f, 290}, kCentre, {.tag = 8}, still()},
    {&R::looseItems, picture("ReadyScene/reaaraning  items/9.png"), nullptr, kThingZ, {65.63382f, 242.00002f}, kCentre, {.tag = 9}, still()},
};

// Thing n as it lies packed in its owner's suitcase.
const Row<R> kPacked[kThingCount] = {
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/1.png"), nullptr, 7, {302.25354f, 76.00003f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/2.png"), nullptr, 6, {695.2112f, 57.000015f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/3.png"), nullptr, 6, {310.1408f, 87}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/4.png"), nullptr, 6, {465.3524f, 105.000015f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/5.png"), nullptr, 6, {519.4369f, 80.000046f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/6.png"), nullptr, 6, {735.7748f, 94.00003f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/7.png"), nullptr, 6, {475.49298f, 70.999985f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/8.png"), nullptr, 6, {767.04224f, 82.00003f}, kCentre, kShown, still()},
    {nullptr, picture("ReadyScene/suitcase/SuitcaseItems/9.png"), nullptr, 6, {221.97194f, 62.000107f}, kCentre, kShown, still()},
};

// Bubble n over the suitcase of thing n's owner, faded in by the hint steps.
const Row<R> kHints[kThingCount] = {
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/1.png"), nullptr, kHintZ, {298.87326f, 124.00003f}, kCentre, {.opacity = 0, .tag = 1}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/2.png"), nullptr, kHintZ, {786.47894f, 122.999985f}, kCentre, {.opacity = 0, .tag = 2}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/3.png"), nullptr, kHintZ, {296.33813f, 121.00003f}, kCentre, {.opacity = 0, .tag = 3}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/4.png"), nullptr, kHintZ, {547.3239f, 129.00003f}, kCentre, {.opacity = 0, .tag = 4}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/5.png"), nullptr, kHintZ, {544.78876f, 127.00003f}, kCentre, {.opacity = 0, .tag = 5}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/6.png"), nullptr, kHintZ, {297.18307f, 123.00003f}, kCentre, {.opacity = 0, .tag = 6}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/7.png"), nullptr, kHintZ, {784.7888f, 128.99994f}, kCentre, {.opacity = 0, .tag = 7}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/8.png"), nullptr, kHintZ, {786.4788f, 128.00002f}, kCentre, {.opacity = 0, .tag = 8}, still()},
    {&R::hintPictures, picture("ReadyScene/reaaraning  items/hints/9.png"), nullptr, kHintZ, {543.94366f, 126.000015f}, kCentre, {.opacity = 0, .tag = 9}, still()},
};
// clang-format on

constexpr int kDad = 0;
constexpr int kKid = 1;
constexpr int kMom = 2;

// Whose thing n is, at index n - 1 (0 dad, 1 the kid, 2 mom), and where the star burst
// celebrates a drop into each suitcase.
constexpr int kOwners[kThingCount] = {kDad, kMom, kDad, kKid, kKid, kMom, kKid, kMom, kDad};
// These points repeat numbers from kPacked: thing 1 for dad, thing 4 for the kid and thing 2 for
// mom. Moving those pictures does not move the bursts.
constexpr Vec2 kBursts[3] = {{302.25354f, 76.00003f}, {465.3524f, 105.000015f}, {695.2112f, 57.000015f}};

// The bubbles that fade in together (dad's, the kid's, mom's), by hint step modulo 3.
constexpr int kHintGroups[3][3] = {{1, 4, 2}, {3, 5, 7}, {6, 9, 8}};

// Things count from 1 and the tables from 0: owner(4) reads kOwners[3], the kid. There is no range
// check, so n has to be 1 to 9.
int owner(int n) { return kOwners[n - 1]; }
// Reads the start place from the row that built the thing, so editing the row moves the return
// point too.
Vec2 home(int n) { return kThings[n - 1].place.point; }

} // namespace

bool ReadyScene::init() {
    if (!initFrame())
        return false;
    packedCount = 0;
    isDragging = false;
    isHolding = false;

    // The rows fill these vectors in order and bubbles are looked up by number, so leftovers from
    // an earlier init would shift the numbering.
    looseItems.clear();
    hintPictures.clear();
    build(*this, *this, kStage);
    build(*this, *this, kThings);
    build(*this, *this, kHints);

    // Comes last because the first step already needs the bubbles in hintPictures.
    movement();
    return true;
}

void ReadyScene::movement() {
    // Counted up before use: the first step after program start takes group 1 (bubbles 3, 5 and
    // 7), then come group 2 and group 0.
    i += 1;
    for (int n : kHintGroups[i % 3]) {
        nth(hintPictures, n)
            ->runAction(engine::Sequence::create(engine::FadeIn::create(kHintFadeSeconds),
                                                 engine::DelayTime::create(kHintShownSeconds),
                                                 engine::FadeOut::create(kHintFadeSeconds)));
    }
    // The next step is booked on the scene, apart from the bubbles' own sequences, so the rhythm
    // does not depend on how long a bubble shows. Calling movement a second time from elsewhere
    // would start a second chain beside this one.
    runAction(engine::Sequence::create(engine::DelayTime::create(kHintStepSeconds),
                                       engine::CallFunc::create([this] { movement(); })));
}

// There is no range check, so s has to be 0 to 2. The array holds addresses of the members, so no
// shared_ptr is copied, and the returned pointer does not own the sprite.
engine::Sprite* ReadyScene::suitcase(int s) const {
    const std::shared_ptr<engine::Sprite>* bodies[3] = {&dadSuitcase, &kidSuitcase, &momSuitcase};
    return bodies[s]->get();
}

bool ReadyScene::onTouchBegan(const engine::Touch& touch) {
    // A second finger landing during a drag picks nothing, so the held thing is not swapped for
    // another.
    if (isHolding)
        return true;
    const Vec2 point = touch.getLocation();
    // If two things lie under the finger, the lower number wins, as the search stops at the first
    // hit.
    for (const auto& item : looseItems) {
        if (isPicked(*item, point)) {
            selectedItem = item;
            isDragging = true;
            isHolding = true;
            break;
        }
    }
    return true;
}

void ReadyScene::onTouchMoved(const engine::Touch& touch) {
    if (!selectedItem || !isDragging)
        return;
    selectedItem->setPosition(touch.getLocation());
    // Dad's, the kid's, then mom's suitcase; only the owner's takes the thing.
    for (int s = 0; s < 3; ++s) {
        // Taking the thing clears the selection (and the ninth one empties the scene).
        if (!selectedItem)
            return;
        // The tag is the thing's number. Thing 6 is mom's, so s = 0 and s = 1 pass it over even
        // where it overlaps those suitcases, and s = 2 takes it.
        const int n = selectedItem->getTag();
        if (owner(n) != s || !overlaps(*selectedItem, *suitcase(s)))
            continue;
        burstAt(*starParticle, kBursts[s]);
        playEffect(kSparkle);
        isDragging = false;
        isHolding = false;
        // Hidden before the calls below, because pack clears selectedItem. The sprite stays in
        // looseItems, so the other things keep their index.
        selectedItem->setVisible(false);
        if (s == kDad)
            createItemsForDad(n);
        else if (s == kKid)
            createItemsForKid(n);
        else
            createItemsForMom(n);
    }
}

void ReadyScene::onTouchEnded(const engine::Touch&) {
    if (!selectedItem || !isDragging)
        return;
    selectedItem->setPosition(home(selectedItem->getTag()));
    // This lifts the hat from 5 to 6; the other things are at 6 already.
    selectedItem->setLocalZOrder(kThingZ);
    selectedItem = nullptr;
    isDragging = false;
    isHolding = false;
}

void ReadyScene::onTouchCancelled(const engine::Touch&) {}

void ReadyScene::createItemsForDad(int n) { pack(kDad, n); }
void ReadyScene::createItemsForMom(int n) { pack(kMom, n); }
void ReadyScene::createItemsForKid(int n) { pack(kKid, n); }

// A number outside 1 to 9 returns before anything changes: it is not counted and the drag goes on.
void ReadyScene::pack(int s, int n) {
    if (n < 1 || n > kThingCount)
        return;
    // The kPacked rows name no member, so the scene shows the packed picture without a field here
    // that refers to it.
    if (owner(n) == s)
        buildRow(*this, *this, kPacked[n - 1]);
    selectedItem = nullptr;
    isDragging = false;
    packedCount += 1;
    if (packedCount == kThingCount)
        goToSelectionScene();
}

// The ninth pack calls this in the middle of onTouchMoved. selectedItem is null by then, so the
// suitcase loop ends without touching a sprite.
void ReadyScene::goToSelectionScene() { leaveLevel(LeaveSound::StartLevelMusic); }
