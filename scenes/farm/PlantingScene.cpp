#include "PlantingScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "common/Rubbing.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using namespace stage;
using P = PlantingScene;

// Fruit stands one above the grown trees (3) and two above the basket (2), so it stays in front of
// both while it hangs and while it is dragged.
constexpr int kFruitZ = 4;
constexpr int kToolZ = 3;
// Above the resting tools (3) and the fruit (4), so a tool that has been taken passes in front of
// them.
constexpr int kHeldZ = 10;
constexpr int kGoneZ = -10;
constexpr int kHandZ = 10;
// The trees wait at -3 and the two basket pictures at -2, below the scenery at 2; fadeIn lifts
// them to these orders when they come in.
constexpr int kGrownTreeZ = 3;
constexpr int kBasketZ = 2;
constexpr float kTurnedFruit = 40;

constexpr std::uint8_t kDigStep = 25;
// Must stay a multiple of kDigStep, since dig tests for this exact opacity: from 0, ten steps of
// 25 land on 250. With a step of 20 the values would run 240, 255 and miss it, and the patch would
// stay undug.
constexpr std::uint8_t kDug = 250;
constexpr double kTreeFadeSeconds = 3;
constexpr double kBasketFadeSeconds = 2;
constexpr double kFruitFadeSeconds = 4;

constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";
constexpr const char* kShowerSound = "Sounds/shower.wav";

// Hidden and fully transparent: it is shown and faded in later.
constexpr Look waiting(int tag = engine::kNoTag, float rotation = 0) {
    return {.hidden = true, .opacity = 0, .rotation = rotation, .tag = tag};
}
constexpr Look turnedFruit(int r) { return waiting(r, kTurnedFruit); }
constexpr Look tagged(int tag) { return {.tag = tag}; }
// Used for the mounds: unlike the waiting pictures they are not made transparent, so dig can show
// them with setVisible alone, without a fade.
constexpr Look hiddenTagged(int tag) { return {.hidden = true, .tag = tag}; }

// clang-format off
const Row<P> kScenery[] = {
    {&P::backgroundSprite, screenPicture("PlantingScene/bg/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&P::sceneryLeft, picture("PlantingScene/bg/2.png"), nullptr, 2, {323.3803f, 208}, kCentre, kShown, still()},
    {&P::sceneryRight, picture("PlantingScene/bg/1.png"), nullptr, 2, {656.3381f, 196.00002f}, kCentre, kShown, still()},
    {&P::basketSprite, picture("PlantingScene/basket.png"), nullptr, -2, {472.1127f, 115.999985f}, kCentre, waiting(), still()},
    {&P::basketFrontSprite, picture("PlantingScene/front.png"), nullptr, -2, {474.648f, 118}, kCentre, waiting(), still()},
    // Mango, apple, orange and strawberry trees, each standing in the hole of spot 3, 5, 1 or 4
    // where it grows, their crowns apart and below the sun.
    {&P::treeSprites, picture("PlantingScene/trees/1.png"), nullptr, -3, {467, 417.5f}, kCentre, waiting(1), still()},
    {&P::treeSprites, picture("PlantingScene/trees/2.png"), nullptr, -3, {142, 361}, kCentre, waiting(2), still()},
    {&P::treeSprites, picture("PlantingScene/trees/3.png"), nullptr, -3, {212, 141}, kCentre, waiting(3), still()},
    {&P::treeSprites, picture("PlantingScene/trees/4.png"), nullptr, -3, {802, 276}, kCentre, waiting(4), still()},
};

// The mud patches (1 and 2 share a spot), then the mounds: each picture twice, once round the
// middle spot and once along the lower left.
const Row<P> kField[] = {
    {&P::diggingPatches, picture("PlantingScene/mud/1.png"), nullptr, 1, {183.09863f, 21}, kCentre, waiting(1), still()},
    {&P::diggingPatches, picture("PlantingScene/mud/2.png"), nullptr, 1, {182.25348f, 22.00003f}, kCentre, waiting(2), still()},
    {&P::diggingPatches, picture("PlantingScene/mud/3.png"), nullptr, 1, {470.42258f, 229.00002f}, kCentre, waiting(3), still()},
    {&P::diggingPatches, picture("PlantingScene/mud/4.png"), nullptr, 1, {738.3099f, 43.000046f}, kCentre, waiting(4), still()},
    {&P::diggingPatches, picture("PlantingScene/mud/5.png"), nullptr, 1, {103.66202f, 186.00002f}, kCentre, waiting(5), still()},
    {&P::centreMounds, picture("PlantingScene/mud/mud out/1.png"), nullptr, 1, {499.15497f, 190}, kCentre, hiddenTagged(1), still()},
    {&P::lowerMounds, picture("PlantingScene/mud/mud out/1.png"), nullptr, 1, {-26.47882f, 64.000015f}, kCentre, hiddenTagged(1), still()},
    {&P::centreMounds, picture("PlantingScene/mud/mud out/2.png"), nullptr, 1, {427.32394f, 195.99998f}, kCentre, hiddenTagged(2), still()},
    {&P::lowerMounds, picture("PlantingScene/mud/mud out/2.png"), nullptr, 1, {48.73239f, 82.999985f}, kCentre, hiddenTagged(2), still()},
    {&P::centreMounds, picture("PlantingScene/mud/mud out/3.png"), nullptr, 1, {332.6761f, 218}, kCentre, hiddenTagged(3), still()},
    {&P::lowerMounds, picture("PlantingScene/mud/mud out/3.png"), nullptr, 1, {320.8451f, 35.00003f}, kCentre, hiddenTagged(3), still()},
    {&P::centreMounds, picture("PlantingScene/mud/mud out/4.png"), nullptr, 1, {616.6196f, 239.00002f}, kCentre, hiddenTagged(4), still()},
    {&P::lowerMounds, picture("PlantingScene/mud/mud out/4.png"), nullptr, 1, {205.9154f, 94.00006f}, kCentre, hiddenTagged(4), still()},
};

// Fruit r of each kind, in the order they are loaded: mango r (tree 1), strawberry r (tree 4),
// apple r (tree 2) and, for r up to 4, orange r (tree 3), each inside its tree's crown with its
// box apart from every other. Some hang turned by 40 degrees.
constexpr const char* kMango = "PlantingScene/fruits/1.png";
constexpr const char* kApple = "PlantingScene/fruits/2.png";
constexpr const char* kOrange = "PlantingScene/fruits/3.png";
constexpr const char* kStrawberry = "PlantingScene/fruits/4.png";
const Row<P> kFruit[] = {
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {366, 483}, kCentre, turnedFruit(1), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {822, 389}, kCentre, waiting(1), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {131, 500}, kCentre, turnedFruit(1), still()},
    {&P::orangeFruits, picture(kOrange), nullptr, kFruitZ, {262, 200}, kCentre, waiting(1), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {526, 559}, kCentre, waiting(2), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {737, 462}, kCentre, waiting(2), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {216, 364}, kCentre, waiting(2), still()},
    {&P::orangeFruits, picture(kOrange), nullptr, kFruitZ, {179, 137}, kCentre, waiting(2), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {480, 396}, kCentre, turnedFruit(3), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {730, 380}, kCentre, turnedFruit(3), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {61, 394}, kCentre, turnedFruit(3), still()},
    {&P::orangeFruits, picture(kOrange), nullptr, kFruitZ, {188, 212}, kCentre, turnedFruit(3), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {408, 403}, kCentre, waiting(4), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {758, 298}, kCentre, waiting(4), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {202, 491}, kCentre, waiting(4), still()},
    {&P::orangeFruits, picture(kOrange), nullptr, kFruitZ, {243, 136}, kCentre, waiting(4), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {568, 478}, kCentre, turnedFruit(5), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {835, 307}, kCentre, turnedFruit(5), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {142, 337}, kCentre, turnedFruit(5), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {496, 482}, kCentre, waiting(6), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {893, 434}, kCentre, waiting(6), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {239, 428}, kCentre, waiting(6), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {454, 563}, kCentre, turnedFruit(7), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {913, 360}, kCentre, waiting(7), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {144, 418}, kCentre, turnedFruit(7), still()},
    {&P::mangoFruits, picture(kMango), nullptr, kFruitZ, {438, 480}, kCentre, waiting(8), still()},
    {&P::strawberryFruits, picture(kStrawberry), nullptr, kFruitZ, {815, 470}, kCentre, turnedFruit(8), still()},
    {&P::appleFruits, picture(kApple), nullptr, kFruitZ, {58, 467}, kCentre, waiting(8), still()},
};

// The spade (pulsing from the start), the rake, the four fertilizer bags and the watering
// can; then the rake's second frame, the bags' grains and the can's shower.
constexpr const char* kGrains = "PlantingScene/fertilizer grains.png";
// Measured in the bag's own space, as the grains are children of the bags; one place therefore
// serves all four, and the grains move and turn with their bag.
constexpr Vec2 kGrainsPlace{-18.028183f, 59};
const Row<P> kTools[] = {
    {&P::toolSprites, picture("PlantingScene/tools/1.png"), nullptr, kToolZ, {559.4366f, 184}, kCentre, tagged(1), pulse()},
    {&P::toolSprites, picture("PlantingScene/tools/2.png"), nullptr, kToolZ, {607.3239f, 55.000015f}, kCentre, tagged(2), still()},
    {&P::toolSprites, picture("PlantingScene/tools/3.png"), nullptr, kToolZ, {313.2394f, 172.00003f}, kCentre, tagged(3), still()},
    {&P::toolSprites, picture("PlantingScene/tools/4.png"), nullptr, kToolZ, {441.6901f, 160}, kCentre, tagged(4), still()},
    {&P::toolSprites, picture("PlantingScene/tools/5.png"), nullptr, kToolZ, {473.80286f, 110}, kCentre, tagged(5), still()},
    {&P::toolSprites, picture("PlantingScene/tools/6.png"), nullptr, kToolZ, {366.47885f, 103.999985f}, kCentre, tagged(6), still()},
    {&P::toolSprites, picture("PlantingScene/tools/7.png"), nullptr, kToolZ, {659.71826f, 178}, kCentre, tagged(7), still()},
    {&P::flickerFrame, picture("PlantingScene/screen ityems/2_2.png"), item(&P::toolSprites, 2), 0, {85.35199f, 25.000076f}, kCentre, kClear, still()},
    {&P::grainSprites, picture(kGrains), item(&P::toolSprites, 3), 0, kGrainsPlace, kCentre, kClear, still()},
    {&P::grainSprites, picture(kGrains), item(&P::toolSprites, 4), 0, kGrainsPlace, kCentre, kClear, still()},
    {&P::grainSprites, picture(kGrains), item(&P::toolSprites, 5), 0, kGrainsPlace, kCentre, kClear, still()},
    {&P::grainSprites, picture(kGrains), item(&P::toolSprites, 6), 0, kGrainsPlace, kCentre, kClear, still()},
};

// The shower hangs on tool 7, the watering can, so it follows the can's moves and its tilt without
// code of its own. A turn of -330 degrees points the same way as one of 30.
const Row<P> kShower = {&P::showerParticle, particles("ParticalSystem/showerParticle.plist"), item(&P::toolSprites, 7), 3, {17, 120}, kCentre, {.scaleX = 0.8f, .rotation = -330}, still()};

// Where the harvested fruit lie in the basket, in its own space, in the order they are picked:
// a heap of five rows from the bottom of its opening up, drawn a little smaller than on the
// trees, the basket's front over their lower halves.
constexpr Vec2 kInTheBasket[] = {
    {38, 96},  {62, 96},  {86, 96},  {110, 96},  {134, 96},  {158, 96}, {182, 96},
    {50, 106}, {74, 106}, {98, 106}, {122, 106}, {146, 106}, {170, 106},
    {44, 116}, {70, 116}, {96, 116}, {122, 116}, {148, 116}, {174, 116},
    {58, 126}, {84, 126}, {110, 126}, {136, 126}, {162, 126},
    {72, 136}, {98, 136}, {124, 136}, {150, 136},
};
constexpr float kInTheBasketScale = 0.8f;
constexpr int kCanCueTag = 71;

// Where each hint hand bobs: over the middle of patch 5, patch 3, patches 1 and 2 and patch 4,
// its fingertip coming down onto the mark on the grass there.
constexpr Vec2 kHandPlaces[4] = {{103.66202f, 281}, {470.42258f, 324}, {183.09863f, 116}, {738.3099f, 138}};

// The rake's path across the field, a second's move to each point with a second's rest between.
constexpr Vec2 kRakePath[4] = {{513.80286f, 147}, {480.84515f, 199}, {402.25354f, 144}, {360.00006f, 210.99994f}};

// Where bag n (3 to 6) stands to pour onto its spot: patch 3, patch 4, patches 1 and 2, patch 5.
constexpr Vec2 kPourPlaces[4] = {{496.61966f, 255.00002f}, {772.9577f, 68.00003f}, {221.97177f, 47.00003f}, {152.67596f, 220.00002f}};
// clang-format on

constexpr double kFlickerSeconds = 0.5;
// Shared by the rake's run, the bags' run and the fading in of the grains, so a change here alters
// the pace of all three.
constexpr double kStepSeconds = 1;
constexpr float kPourTurn = -45;
constexpr float kCanTilt = -45;

// The fruit kinds, named as the touch-down names a picked fruit.
constexpr std::string_view kMangoKind = "mango";
constexpr std::string_view kAppleKind = "apple";
constexpr std::string_view kStrawberryKind = "strawberry";
constexpr std::string_view kOrangeKind = "oranges";

// Hiding does more than clear the picture away: onTouchBegan lets the bags be taken once the rake
// is invisible, and onTouchMoved drags the spade and the can only while they are visible.
void putAway(engine::Node& node) {
    node.setVisible(false);
    node.setLocalZOrder(kGoneZ);
}

// A waiting picture comes in: shown, faded in, brought up to its z-order.
void fadeIn(engine::Node& node, double seconds, int z) {
    node.setVisible(true);
    node.runAction(engine::FadeIn::create(seconds));
    node.setLocalZOrder(z);
}

// Needs no z-order, unlike fadeIn, because the fruit rows already place the fruit at kFruitZ.
void ripen(engine::Node& fruit) {
    fruit.setVisible(true);
    fruit.runAction(engine::FadeIn::create(kFruitFadeSeconds));
}

// Alternately transparent and opaque for half a second each, forever, starting as given.
engine::ActionPtr flicker(bool startOpaque) {
    using namespace engine;
    // Fades of zero seconds act as switches, so a full cycle lasts one second. Both arms are
    // converted to ActionPtr to give the conditional expression a single type.
    ActionPtr first = startOpaque ? ActionPtr(FadeIn::create(0)) : ActionPtr(FadeOut::create(0));
    ActionPtr second = startOpaque ? ActionPtr(FadeOut::create(0)) : ActionPtr(FadeIn::create(0));
    return RepeatForever::create(
        Sequence::create(first, DelayTime::create(kFlickerSeconds), second, DelayTime::create(kFlickerSeconds)));
}

} // namespace

bool PlantingScene::init() {
    // Everything below adds to the scene or sets its state, so nothing is attempted when the frame
    // fails to come up.
    if (!initFrame())
        return false;
    placeHintHands();
    toolPending.fill(true);
    busy = false;
    wateringUnlocked = false;
    wateredHoles.fill(false);
    showerStartPending = false;
    selectedFruit = nullptr;
    buildStage();
    // Has to follow buildStage: the shower's row names the seventh entry of toolSprites as its
    // parent, and that list is filled there.
    ShowerParticle();
    return true;
}

void PlantingScene::placeHintHands() {
    // Hand n takes place n of kHandPlaces, so the array and the table must keep the same length
    // and order. The bobbing is started here once; from then on takeSpade and diggingDone just
    // show and hide the hands.
    for (std::size_t n = 0; n < hintHands.size(); ++n) {
        auto hand = hintHands[n].getIndicator();
        hand->setPosition(kHandPlaces[n]);
        addChild(hand, kHandZ);
        hintHands[n].UpAndDownMovement();
        hintHands[n].hide();
    }
}

void PlantingScene::buildStage() {
    build(*this, *this, kScenery);
    build(*this, *this, kField);
    build(*this, *this, kFruit);
    build(*this, *this, kTools);
}

void PlantingScene::ShowerParticle() { buildRow(*this, *this, kShower); }

engine::Vec2 PlantingScene::dragPoint(const engine::Touch& touch) const {
    return keptOnScreen(convertToNodeSpace(touch.getLocation()), origin, visibleSize);
}

// ---- touch-down: every item under the finger acts ------------------------------------------

bool PlantingScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = convertToNodeSpace(touch.getLocation());
    if (isPicked(tool(kSpade), point))
        takeSpade();
    if (isPicked(tool(kRake), point))
        runRake();
    // The bags wait for the rake to be hidden, which rakeDone does at the very end of the run;
    // while the rake is still moving or fading out they do not react.
    for (int n = kFirstBag; n <= kLastBag; ++n)
        if (!tool(kRake).isVisible() && isPicked(tool(n), point))
            pourFertilizer(n);
    // wateringUnlocked is set at a finger's release, so once the last bag is done one release must
    // pass before a touch can take the can.
    if (wateringUnlocked && isPicked(tool(kWateringCan), point))
        takeWateringCan();
    pickFruit(point);
    return true;
}

void PlantingScene::takeSpade() {
    engine::Sprite& spade = tool(kSpade);
    spade.setLocalZOrder(kHeldZ);
    playEffect(kClick);
    busy = true;
    // The hands stay up when the finger lifts between strokes; diggingDone hides them once every
    // patch is dug.
    for (auto& hand : hintHands)
        hand.show();
    // Ends the pulse the spade was built with, so that it does not go on while the spade is being
    // dragged.
    spade.stopAllActions();
}

// Touching the rake again while it runs starts its run afresh from where it stands; the
// second frame's flicker is never stopped, so it gains another alongside.
void PlantingScene::runRake() {
    using namespace engine;
    Sprite& rake = tool(kRake);
    rake.setLocalZOrder(kHeldZ);
    playEffect(kClick);
    busy = true;
    // Clears the pulse that diggingDone started and any earlier run of the rake, whose moves would
    // otherwise compete with the new ones.
    rake.stopAllActions();
    // The rake and its child start in opposite phases, so that one shows while the other is
    // transparent.
    flickerFrame->runAction(flicker(true));
    rake.runAction(flicker(false));
    std::vector<ActionPtr> run;
    for (std::size_t k = 0; k < std::size(kRakePath); ++k) {
        // Rests go between the moves, not before the first one. Four moves, three rests and the
        // closing fade make a run of 8 seconds, after which rakeDone closes the step.
        if (k > 0)
            run.push_back(DelayTime::create(kStepSeconds));
        run.push_back(MoveTo::create(kStepSeconds, kRakePath[k]));
    }
    run.push_back(FadeOut::create(kStepSeconds));
    run.push_back(CallFunc::create([this] { rakeDone(); }));
    rake.runAction(Sequence::create(std::move(run)));
}

// A second touch during the run starts another copy beside the first; the first copy's end
// stops them all.
void PlantingScene::pourFertilizer(int n) {
    using namespace engine;
    Sprite& bag = tool(n);
    bag.setLocalZOrder(kHeldZ);
    playEffect(kClick);
    busy = true;
    // One second to the spot and one second's rest, then the bag tips at once and its grains begin
    // to appear, 2 seconds in. Another second's rest and a second's fade follow, so bagDone comes
    // at 4 seconds. Bag n uses place n - 3, so bag 3 has index 0 and bag 6 index 3; the table must
    // keep the bags' order.
    bag.runAction(Sequence::create(MoveTo::create(kStepSeconds, kPourPlaces[n - kFirstBag]),
                                   DelayTime::create(kStepSeconds), RotateBy::create(0, kPourTurn),
                                   CallFunc::create([this, n] { grainsAppear(n); }), DelayTime::create(kStepSeconds),
                                   FadeOut::create(kStepSeconds), CallFunc::create([this, n] { bagDone(n); })));
}

void PlantingScene::takeWateringCan() {
    engine::Sprite& can = tool(kWateringCan);
    if (can.getActionByTag(kCanCueTag)) {
        can.stopActionByTag(kCanCueTag);
        can.setScale(1);
    }
    showerParticle->resetSystem();
    busy = true;
}

// Every fruit under the finger clicks; the last one found is the one dragged.
void PlantingScene::pickFruit(Vec2 point) {
    const std::pair<SpriteList*, std::string_view> kinds[] = {
        {&mangoFruits, kMangoKind},
        {&appleFruits, kAppleKind},
        {&strawberryFruits, kStrawberryKind},
        {&orangeFruits, kOrangeKind},
    };
    for (const auto& [list, kind] : kinds) {
        for (const auto& fruit : *list) {
            if (!isPicked(*fruit, point))
                continue;
            playEffect(kClick);
            fruit->setName(std::string(kind));
            selectedFruit = fruit;
            selectedList_ = list;
            busy = true;
        }
    }
}

// ---- end steps of the tools' runs ----------------------------------------------------------

void PlantingScene::celebrate() {
    starParticle->resetSystem();
    playEffect(kSparkle);
}

void PlantingScene::rakeDone() {
    putAway(tool(kRake));
    celebrate();
    busy = false;
    // Clears the rake's own entry; the bags are released by its being hidden, not by this flag.
    setPending(kRake, false);
    // All four bags pulse together, as they may be emptied in any order. A bag's pulse goes on
    // through its pouring and ends in bagDone.
    for (int n = kFirstBag; n <= kLastBag; ++n)
        tool(n).runAction(loopAction(pulse(), tool(n)));
}

void PlantingScene::grainsAppear(int n) {
    // nth counts from 1, so bag 3 has the first grains and bag 6 the fourth.
    nth(grainSprites, n - kFirstBag + 1)->runAction(engine::FadeIn::create(kStepSeconds));
    // Bag 3 alone arms the can's tilt and sound. The can is unlocked after all four bags are done,
    // so the flag is set by the time the can is first dragged, whatever order the bags were poured
    // in.
    if (n == kFirstBag)
        showerStartPending = true;
}

void PlantingScene::bagDone(int n) {
    engine::Sprite& bag = tool(n);
    putAway(bag);
    celebrate();
    busy = false;
    setPending(n, false);
    bag.stopAllActions();
    if (bagsDone())
        unlockWatering();
}

bool PlantingScene::bagsDone() const {
    return std::none_of(toolPending.begin() + kFirstBag - 1, toolPending.begin() + kLastBag, [](bool p) { return p; });
}

// The can works from the moment the last bag has poured, and pulses until it is taken.
void PlantingScene::unlockWatering() {
    if (wateringUnlocked)
        return;
    wateringUnlocked = true;
    engine::Sprite& can = tool(kWateringCan);
    if (!can.isVisible() || !isPending(kWateringCan))
        return;
    auto cue = loopAction(pulse(), can);
    cue->setTag(kCanCueTag);
    can.runAction(cue);
}

// ---- touch-move ----------------------------------------------------------------------------

void PlantingScene::onTouchMoved(const engine::Touch& touch) {
    const Vec2 point = dragPoint(touch);
    // busy is set by any tool or fruit that is taken, so the tests of visibility and of the
    // pending step are what tie the drag to the spade. diggingDone changes both, and the spade
    // then stays put.
    if (busy && tool(kSpade).isVisible() && isPending(kSpade))
        dig(point);
    // wateringUnlocked is needed besides busy: the rake and the bags set busy too, and without
    // this test the can would follow a finger dragged while a bag is pouring.
    if (tool(kWateringCan).isVisible() && busy && isPending(kWateringCan) && wateringUnlocked)
        water(point);
    if (selectedFruit)
        dragFruit(point);
}

// Each move raises every patch under the spade by 25, once for each patch under it, so the
// double spot of patches 1 and 2 digs twice as fast. A patch is dug at 250. The mounds follow
// the patch's place in the shrinking list, not its number: the first two places throw up the
// lower mounds, the third the mounds round the middle.
void PlantingScene::dig(Vec2 point) {
    engine::Sprite& spade = tool(kSpade);
    spade.setPosition(point);
    for (std::size_t i = 0; i < diggingPatches.size(); ++i) {
        if (!overlaps(spade, *diggingPatches[i]))
            continue;
        diggingPatches[i]->setVisible(true);
        for (std::size_t j = 0; j < diggingPatches.size(); ++j) {
            const SpritePtr patch = diggingPatches[j];
            if (!overlaps(spade, *patch))
                continue;
            if (rubbing::bringUp(*patch, kDigStep, kDug)) {
                dugPatches.push_back(patch);
                diggingPatches.erase(diggingPatches.begin() + static_cast<std::ptrdiff_t>(j));
            }
            if (j <= 1) {
                for (const auto& mound : lowerMounds)
                    mound->setVisible(true);
            } else if (j == 2) {
                for (const auto& mound : centreMounds)
                    mound->setVisible(true);
            }
        }
    }
}

void PlantingScene::water(Vec2 point) {
    engine::Sprite& can = tool(kWateringCan);
    can.setPosition(point);
    // Runs once, on the first drag. The tilt is added to the present rotation, so repeating it
    // would turn the can by another 45 degrees at each move, and a second looping sound would
    // overwrite the id wateringDone needs to stop the first.
    if (showerStartPending) {
        can.setRotation(can.getRotation() + kCanTilt);
        showerSoundId = engine::Director::get().audio().playEffect(kShowerSound, true, 1.0f, 0.0f, 1.0f);
        showerStartPending = false;
    }
    // Entry n stands for the n-th patch to be finished, not for patch number n. Three of the five
    // are enough, and the size test keeps the index inside the list while fewer have been dug. A
    // mark stays set when the can moves on.
    for (std::size_t n = 0; n < wateredHoles.size() && n < dugPatches.size(); ++n)
        if (overlaps(can, *dugPatches[n]))
            wateredHoles[n] = true;
}

void PlantingScene::dragFruit(Vec2 point) {
    const SpritePtr fruit = selectedFruit;
    SpriteList* list = selectedList_;
    if (!list || !busy || !fruit->isVisible() || (list == &orangeFruits && orangeFruits.empty()))
        return;
    fruit->setPosition(point);
    if (overlaps(*fruit, *basketSprite))
        harvest(fruit, point);
}

void PlantingScene::harvest(const SpritePtr& fruit, Vec2 point) {
    SpriteList* list = selectedList_;
    starParticle->setPosition(point);
    list->erase(std::remove(list->begin(), list->end(), fruit), list->end());
    putInTheBasket(fruit);
    starParticle->resetSystem();
    playEffect(kSparkle);
    busy = false;
    if (list == &orangeFruits)
        engine::Director::get().log("ornage arr size :" + std::to_string(orangeFruits.size()));
}

// The harvested fruit goes to the next place of the heap in the basket.
void PlantingScene::putInTheBasket(const SpritePtr& fruit) {
    const std::size_t place = std::min(harvested_, std::size(kInTheBasket) - 1);
    harvested_ += 1;
    fruit->stopAllActions();
    fruit->removeFromParent();
    fruit->setOpacity(255);
    fruit->setScale(kInTheBasketScale);
    fruit->setPosition(kInTheBasket[place]);
    fruit->setVisible(true);
    basketSprite->addChild(fruit, 0);
}

// ---- touch-up: the steps that end when the finger lifts -----------------------------------

void PlantingScene::onTouchEnded(const engine::Touch&) {
    selectedFruit = nullptr;
    selectedList_ = nullptr;
    if (diggingPatches.empty() && isPending(kSpade))
        diggingDone();
    if (bagsDone())
        unlockWatering();
    if (std::all_of(wateredHoles.begin(), wateredHoles.end(), [](bool w) { return w; }) && isPending(kWateringCan))
        wateringDone();
    if (mangoFruits.empty() && appleFruits.empty() && strawberryFruits.empty() && orangeFruits.empty())
        goToSelectionScene();
}

void PlantingScene::diggingDone() {
    putAway(tool(kSpade));
    celebrate();
    busy = false;
    setPending(kSpade, false);
    for (auto& hand : hintHands)
        hand.hide();
    // The pulse points to the next tool; runRake stops it when the rake is touched.
    tool(kRake).runAction(loopAction(pulse(), tool(kRake)));
}

// The trees grow, the basket comes and the fruit ripens.
void PlantingScene::wateringDone() {
    showerParticle->stopSystem();
    // An id of 0 means the sound was not started, so there is nothing to stop.
    if (showerSoundId != 0)
        engine::Director::get().audio().stopEffect(showerSoundId);
    putAway(tool(kWateringCan));
    celebrate();
    busy = false;
    setPending(kWateringCan, false);
    // Trees, centre mounds and lower mounds each number four, counted from 1, so one loop serves
    // all three lists.
    for (int i = 1; i <= 4; ++i) {
        fadeIn(*nth(treeSprites, i), kTreeFadeSeconds, kGrownTreeZ);
        putAway(*nth(centreMounds, i));
        putAway(*nth(lowerMounds, i));
    }
    // Both basket pictures come in together at the same z-order, but dragFruit tests a fruit
    // against basketSprite alone.
    fadeIn(*basketSprite, kBasketFadeSeconds, kBasketZ);
    fadeIn(*basketFrontSprite, kBasketFadeSeconds, kBasketZ);
    // Fruit and trees begin to fade in together; the fruit takes 4 seconds and the trees 3, so the
    // fruit is the last to be fully there.
    for (const SpriteList* list : {&appleFruits, &mangoFruits, &strawberryFruits, &orangeFruits})
        for (const auto& fruit : *list)
            ripen(*fruit);
}

void PlantingScene::goToSelectionScene() { leaveLevel(LeaveSound::StopMusicAndEffects); }
