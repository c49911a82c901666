#include "CowWashScene.h"

#include "actions/Action.h"
#include "common/Definitions.h"
#include "common/Picking.h"
#include "common/Rubbing.h"
#include "common/Stage.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>
#include <functional>

namespace {

using namespace stage;
using C = CowWashScene;

// Every scenery picture ripples: one gentle wave every 1.8 s through an 18 x 18 grid.
constexpr int kWaveGrid = 18;
constexpr Loop kRipple = ripple(1.8, 1, 1.0f);

// Where tool n's button stands in the column; the tool lies on it until it is taken.
constexpr Vec2 kHome[C::kToolCount] = {
    {77.46481f, 337}, {77.46481f, 105}, {77.46481f, 215}, {77.46481f, 452.99997f}, {77.46481f, 560.99994f}};
constexpr int kButtonZ = 4;
// The dirt, insects, soap and drops share this layer, one above the cow's 2, so they show on top
// of it.
constexpr int kOnCowZ = 3;
// Above the button column at 4 and the dirt at 3, so the tool being dragged is not covered by
// either.
constexpr int kToolInHandZ = 10;
constexpr Vec2 kPutAway{-100, -100};
// In the shower's own space, since the spray is its child and so travels and hides with it.
constexpr Vec2 kSprayPoint{29, 31};
constexpr int kSprayZ = 3;

// The scenery in its three wave containers, the tool column and the tools lying on their
// buttons, the cow. Tool n is element n + 1 of toolItems.
// clang-format off
const Row<C> kStage[] = {
    {&C::backgroundSprite, screenPicture("CowWashScene/bg/1.png"), nullptr, 1, kVisibleCentre, kCentre, kShown, still()},
    {&C::sceneryWave, grid(kWaveGrid, kWaveGrid), nullptr, 2, {0, 0}, kCentre, kShown, kRipple},
    {&C::sceneryLeft, picture("CowWashScene/bg/2.png"), &C::sceneryWave, 0, {57.183105f, 251}, kCentre, kShown, still()},
    {&C::sceneryRight, picture("CowWashScene/bg/3.png"), &C::sceneryWave, 2, {914.0845f, 145}, kCentre, kShown, still()},
    {&C::wheatWave, grid(kWaveGrid, kWaveGrid), nullptr, 5, {0, 0}, kCentre, kShown, kRipple},
    {&C::wheatSprite, picture("CowWashScene/bg/wheat.png"), &C::wheatWave, 0, {444.22534f, 66}, kCentre, kShown, still()},
    {&C::waterWave, grid(kWaveGrid, kWaveGrid), nullptr, 0, {0, 0}, kCentre, kShown, kRipple},
    {&C::waterSprite, picture("CowWashScene/bg/water.png"), &C::waterWave, 0, {488.16888f, 424}, kCentre, kShown, still()},

    {&C::toolButtons, picture("CowWashScene/buttons/0.png"), nullptr, kButtonZ, kHome[0], kCentre, {.tag = 1}, still()},
    {&C::toolButtons, picture("CowWashScene/buttons/1.png"), nullptr, kButtonZ, kHome[1], kCentre, {.tag = 2}, still()},
    {&C::toolButtons, picture("CowWashScene/buttons/2.png"), nullptr, kButtonZ, kHome[2], kCentre, {.tag = 3}, still()},
    {&C::toolButtons, picture("CowWashScene/buttons/3.png"), nullptr, kButtonZ, kHome[3], kCentre, {.tag = 4}, pulse()},
    {&C::toolButtons, picture("CowWashScene/buttons/4.png"), nullptr, kButtonZ, kHome[4], kCentre, {.tag = 5}, pulse()},

    {&C::toolItems, picture("CowWashScene/screen items/0.png"), nullptr, 1, kHome[0], kCentre, kHidden, still()},
    {&C::toolItems, picture("CowWashScene/screen items/1.png"), nullptr, 1, kHome[1], kCentre, kHidden, still()},
    {&C::toolItems, picture("CowWashScene/screen items/2.png"), nullptr, 1, kHome[2], kCentre, kHidden, still()},
    {&C::toolItems, picture("CowWashScene/screen items/3.png"), nullptr, 4, kHome[3], kCentre, kHidden, still()},
    {&C::toolItems, picture("CowWashScene/screen items/4.png"), nullptr, 5, kHome[4], kCentre, kHidden, still()},

    {&C::cowSprite, rig(&Definitions::cowCharacter), nullptr, 2, {473.80283f, 292}, kCentre, kShown, still()},
};

// What the child cleans off the cow, in the order it is added: seven bits of mud and straw,
// eight insects.
const Row<C> kDirt[] = {
    {&C::looseElements, picture("CowWashScene/falling elements/1.png"), nullptr, kOnCowZ, {405.3521f, 147.99998f}, kCentre, {.tag = 1}, still()},
    {&C::looseElements, picture("CowWashScene/falling elements/2.png"), nullptr, kOnCowZ, {508.45065f, 265}, kCentre, {.tag = 2}, still()},
    {&C::looseElements, picture("CowWashScene/falling elements/3.png"), nullptr, kOnCowZ, {443.38025f, 249.00003f}, kCentre, {.tag = 3}, still()},
    {&C::looseElements, picture("CowWashScene/falling elements/4.png"), nullptr, kOnCowZ, {389.29575f, 353.99997f}, kCentre, {.tag = 4}, still()},
    {&C::looseElements, picture("CowWashScene/falling elements/5.png"), nullptr, kOnCowZ, {374.92957f, 468.99997f}, kCentre, {.tag = 5}, still()},
    {&C::looseElements, picture("CowWashScene/falling elements/6.png"), nullptr, kOnCowZ, {591.26764f, 328.99997f}, kCentre, {.tag = 6}, still()},
    {&C::looseElements, picture("CowWashScene/falling elements/7.png"), nullptr, kOnCowZ, {576.0564f, 437}, kCentre, {.tag = 7}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/1.png"), nullptr, kOnCowZ, {451.83096f, 302.99997f}, kCentre, {.tag = 1}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/2.png"), nullptr, kOnCowZ, {557.4647f, 263.00003f}, kCentre, {.tag = 2}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/3.png"), nullptr, kOnCowZ, {609.8592f, 286}, kCentre, {.tag = 3}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/4.png"), nullptr, kOnCowZ, {456.05634f, 479.99997f}, kCentre, {.tag = 4}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/5.png"), nullptr, kOnCowZ, {495.77463f, 156.00003f}, kCentre, {.tag = 5}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/6.png"), nullptr, kOnCowZ, {370.70422f, 321.00003f}, kCentre, {.tag = 6}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/7.png"), nullptr, kOnCowZ, {507.6056f, 361}, kCentre, {.tag = 7}, still()},
    {&C::insectSprites, picture("CowWashScene/falling elements/insects/8.png"), nullptr, kOnCowZ, {624.2254f, 403.99997f}, kCentre, {.tag = 8}, still()},
};
// clang-format on

// The soap spots and the drop spots: where they lie on the cow. They start transparent.
constexpr const char* kSoapLayer = "CowWashScene/screen items/soap layer.png";
constexpr const char* kDrop = "CowWashScene/screen items/drop.png";
// clang-format off
constexpr Vec2 kSoapPlaces[] = {
    {609.85913f, 426.00003f}, {560.84515f, 429}, {625.91547f, 385}, {612.3944f, 329.00003f}, {558.3098f, 377},
    {623.38025f, 272.99997f}, {558.3098f, 299}, {552.3944f, 263}, {510.14084f, 402.99997f}, {473.8028f, 420.99997f},
    {511.83096f, 331.99997f}, {478.8733f, 263}, {415.49295f, 250}, {450.9859f, 276.00003f}, {471.2676f, 332},
    {401.12674f, 477.99997f}, {456.90137f, 348.99997f}, {363.0986f, 359}, {396.05634f, 216.00002f}, {398.59152f, 241.99997f},
};
constexpr Vec2 kDropPlaces[] = {
    {620.84503f, 427.99997f}, {648.73236f, 379}, {583.662f, 405.99994f}, {621.69025f, 348.99997f}, {567.6055f, 358},
    {602.25366f, 305}, {635.2112f, 268.99997f}, {619.99994f, 205}, {575.2112f, 264.99994f}, {541.40845f, 415.99997f},
    {499.15494f, 322}, {491.54935f, 387.99997f}, {478.87326f, 426}, {471.2676f, 365.99997f}, {442.53522f, 334.99997f},
    {462.81693f, 304.00003f}, {434.0845f, 252}, {398.59155f, 214}, {402.81686f, 130.99995f}, {486.4789f, 251.00003f},
    {503.38025f, 189.00002f}, {487.32394f, 137.00002f}, {546.4788f, 233.00003f}, {423.09857f, 385.99997f}, {325.9155f, 342.99997f},
    {299.7183f, 485.99997f}, {336.05634f, 470.99997f}, {370.70422f, 432}, {406.1972f, 464.99994f}, {352.11267f, 309},
    {385.91547f, 329.99994f}, {401.9718f, 261.99994f},
};

// The feed box (shown at 0.7) with the feed in it, and the three milk bottles: all clear at
// first, the box hidden too.
const Row<C> kFeeding[] = {
    {&C::feedBox, picture("CowWashScene/cow feeding/2.png"), nullptr, kOnCowZ, {260.84512f, 121.00003f}, kCentre, {.hidden = true, .opacity = 0, .scaleX = 0.7f, .scaleY = 0.7f}, still()},
    {&C::feedPortion, picture("CowWashScene/cow feeding/4.png"), &C::feedBox, 0, {206.76051f, 344.99994f}, kCentre, kClear, still()},
    {&C::milkBottles, picture("CowWashScene/milk-bottle.png"), nullptr, 2, {643.662f, 152.00002f}, kCentre, kClear, still()},
    {&C::milkBottles, picture("CowWashScene/milk-bottle.png"), nullptr, 2, {690.9859f, 142.99998f}, kCentre, kClear, still()},
    {&C::milkBottles, picture("CowWashScene/milk-bottle.png"), nullptr, 2, {729.8592f, 157}, kCentre, kClear, still()},
};

// The spray on the shower (tool 2, element 3 of the tools), turned down and to the left where
// its head points.
const Row<C> kSpray = {&C::showerParticle, particles("ParticalSystem/showerParticle.plist"), item(&C::toolItems, 3), kSprayZ, kSprayPoint, kCentre, {.scaleX = 0.8f, .rotation = -330}, still()};
// clang-format on

constexpr Vec2 kFeedTarget{474.6479f, 442.99994f}; // the cow's mouth, in the box's space
constexpr float kCowStep = 100;
constexpr double kCowStepSeconds = 3;
constexpr double kFadeInSeconds = 3;
constexpr double kFeedFlightSeconds = 2;
constexpr double kBoxFadeAfter = 3;
constexpr double kBoxFadeDelay = 2;
constexpr double kBoxFadeSeconds = 2;
constexpr double kFeedingDoneAfter = 1;
constexpr double kGoneSeconds = 1;
constexpr float kWobbleDegrees = -20;
constexpr double kWobbleSeconds = 0.3;
constexpr std::uint8_t kStep = 25;
// A spot counts as soaped or wet from this opacity, and as clean at 0.
constexpr std::uint8_t kFull = 250;
constexpr int kCueTag = 81;

constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";
constexpr const char* kShowerSound = "Sounds/shower.wav";

// A spot takes ten moves to come up, and ten to go.
constexpr int kSpotMoves = 10;
// An insect or a bit of straw goes at the first touch.
constexpr int kPickMoves = 1;

bool brighten(engine::Sprite& spot) { return rubbing::bringUp(spot, kStep, kFull); }

bool fade(engine::Sprite& spot) { return rubbing::rubOff(spot, kStep); }

} // namespace

// The steps in the order a child plays them, each needing the one before it: the brush, the
// net, the sponge, the shower, the towel.
// clang-format off
const CowWashScene::Step CowWashScene::kSteps[] = {
    {.tool = C::kBrush, .move = &C::brush, .complete = &C::brushed, .left = &C::bitsLeft, .moves = kPickMoves},
    {.tool = C::kNet, .needs = C::kBrush, .move = &C::catchInsects, .complete = &C::insectsCaught, .left = &C::insectsLeft, .moves = kPickMoves},
    {.tool = C::kSponge, .needs = C::kNet, .move = &C::soap, .complete = &C::soaped, .ended = &C::soapDone, .left = &C::soapLeft, .moves = kSpotMoves},
    {.tool = C::kShower, .needs = C::kSponge, .touch = &C::sprayShower, .move = &C::rinse, .complete = &C::rinsed, .ended = &C::showerDone,
     .left = &C::showerLeft, .moves = kSpotMoves, .loop = kShowerSound, .loopId = &C::showerSoundId},
    {.tool = C::kTowel, .needs = C::kShower, .move = &C::dry, .complete = &C::dried, .left = &C::wetLeft, .moves = kSpotMoves},
};
// clang-format on

engine::Vec2 CowWashScene::homePosition(int n) { return kHome[n]; }

engine::Vec2 CowWashScene::sprayPoint() { return kSprayPoint; }

bool CowWashScene::init() {
    if (!initFrame())
        return false;
    resetSteps();
    busy = false;
    activeToolFinished = false;
    feedingPending = true;
    showerSoundId = 0;
    buildStage();
    activeTool = toolItems[kSponge];
    activeButton = toolButtons[kSponge];
    ShowerParticle();
    return true;
}

void CowWashScene::buildStage() {
    build(*this, *this, kStage);
    for (auto& tool : toolItems)
        tool->setVisible(false);
    build(*this, *this, kDirt);
    for (Vec2 place : kSoapPlaces)
        buildRow(*this, *this, Row<C>{&C::soapSpots, picture(kSoapLayer), nullptr, kOnCowZ, place, kCentre, kClear});
    for (Vec2 place : kDropPlaces)
        buildRow(*this, *this, Row<C>{&C::dropSpots, picture(kDrop), nullptr, kOnCowZ, place, kCentre, kClear});
    build(*this, *this, kFeeding);
}

// Builds the spray as a child of the shower. touchTools starts it when the shower is touched and
// onTouchEnded stops it when the rinsing is done.
void CowWashScene::ShowerParticle() { buildRow(*this, *this, kSpray); }

void CowWashScene::generatedItems(int n) {
    if (n < 1 || n > kToolCount)
        return;
    // Choosing the tool in hand again leaves it as it is, sounding if it sounded.
    if (activeTool != toolItems[static_cast<std::size_t>(n - 1)])
        putDown(*activeTool);
    activeTool->setVisible(false);
    if (!activeToolFinished) {
        activeButton->setVisible(true);
        cue(*activeButton);
    }
    auto& chosen = toolItems[static_cast<std::size_t>(n - 1)];
    chosen->setVisible(true);
    chosen->setLocalZOrder(kToolInHandZ);
    activeTool = chosen;
    activeButton = toolButtons[static_cast<std::size_t>(n - 1)];
    activeButton->setVisible(false);
    activeButton->stopAllActions();
    activeToolFinished = false;
}

// Makes a button pulse, at most once at a time. onTouchEnded may ask again at every release, and
// without the tag check the pulses would pile up. After stopAllActions the tag is gone and a new
// cue can start.
void CowWashScene::cue(engine::Sprite& target) {
    if (target.getActionByTag(kCueTag))
        return;
    auto action = loopAction(pulse(), target);
    action->setTag(kCueTag);
    target.runAction(action);
}

bool CowWashScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = convertToNodeSpace(touch.getLocation());
    pressButtons(point);
    touchTools(point);
    // The heap of feed stands above the box's rim: a tap on it counts as a tap on the box.
    const bool onFeed = feedBox->isVisible() && feedPortion->getWorldBoundingBox().containsPoint(point);
    if (isPicked(*feedBox, point) || onFeed)
        startFeeding(point);
    return true;
}

void CowWashScene::pressButtons(Vec2 point) {
    // A tool in hand lying over another tool's button takes the touch itself; a finished
    // tool's button stays away for good.
    const bool onToolInHand = isPicked(*activeTool, point);
    for (int n = 0; n < kToolCount; ++n) {
        engine::Sprite& pressed = button(n);
        if (!pressed.getBoundingBox().containsPoint(point) || toolDone[static_cast<std::size_t>(n)])
            continue;
        if (onToolInHand && &pressed != activeButton.get())
            continue;
        generatedItems(n + 1);
        playEffect(kClick);
        busy = true;
    }
}

void CowWashScene::startFeeding(Vec2 point) {
    using namespace engine;
    busy = true;
    // The feed flies to the cow's mouth while shrinking to nothing, both over the same 2 s. A
    // separate sequence on the same picture times what follows.
    feedPortion->runAction(
        Spawn::create(MoveTo::create(kFeedFlightSeconds, kFeedTarget), ScaleTo::create(kFeedFlightSeconds, 0)));
    feedPortion->runAction(Sequence::create(
        DelayTime::create(kBoxFadeAfter), CallFunc::create([this] {
            feedBox->runAction(Sequence::create(DelayTime::create(kBoxFadeDelay), FadeOut::create(kBoxFadeSeconds)));
        }),
        DelayTime::create(kFeedingDoneAfter), CallFunc::create([this] { feedingDone(); })));
    // Only places the stars; they burst later, when feedingDone resets the system.
    starParticle->setPosition(point);
}

void CowWashScene::feedingDone() {
    feedBox->setVisible(false);
    starParticle->resetSystem();
    playEffect(kSparkle);
    busy = false;
    showMilkBottles();
}

void CowWashScene::onTouchMoved(const engine::Touch& touch) { moveTools(convertToNodeSpace(touch.getLocation())); }

void CowWashScene::soap(Vec2) { rubbing::workOver(tool(kSponge), soapSpots, brighten, &latheredSpots); }

void CowWashScene::dry(Vec2) { rubbing::workOver(tool(kTowel), wetDrops, fade); }

void CowWashScene::rinse(Vec2) {
    rubbing::workOver(tool(kShower), latheredSpots, fade);
    rubbing::workOver(tool(kShower), dropSpots, brighten, &wetDrops);
}

std::vector<CowWashScene::SpritePtr> CowWashScene::showerLeft() const {
    auto spots = latheredSpots;
    spots.insert(spots.end(), dropSpots.begin(), dropSpots.end());
    return spots;
}

void CowWashScene::catchInsects(Vec2 point) {
    rubbing::workOver(tool(kNet), insectSprites, [&](engine::Sprite& insect) {
        insect.runAction(engine::FadeOut::create(kGoneSeconds));
        starParticle->setPosition(point);
        return true;
    });
}

void CowWashScene::brush(Vec2 point) {
    engine::Sprite& scrubber = tool(kBrush);
    rubbing::workOver(scrubber, looseElements, [&](engine::Sprite& element) {
        // Every bit brushed off adds a wobble to those already running: the brush shakes more.
        scrubber.runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::RotateBy::create(kWobbleSeconds, kWobbleDegrees),
                                     engine::RotateBy::create(kWobbleSeconds, -kWobbleDegrees))));
        element.runAction(engine::FadeOut::create(kGoneSeconds));
        starParticle->setPosition(point);
        return true;
    });
}

void CowWashScene::onTouchEnded(const engine::Touch&) {
    releaseTools();
    if (looseElements.empty() && insectSprites.empty())
        cue(button(kSponge));
    if (toolDone[kShower] && toolDone[kSponge] && toolDone[kTowel] && feedingPending) {
        cowEatingScene();
        feedingPending = false;
    }
}

void CowWashScene::onTouchCancelled(const engine::Touch&) {}

void CowWashScene::putAway(const Step& step) {
    const int n = step.tool;
    engine::Sprite& done = tool(n);
    done.setVisible(false);
    // A step can end at the release of one finger while another has already chosen the next
    // tool: that tool stays in hand, its button stays away.
    if (&done == activeTool.get()) {
        activeToolFinished = true;
        busy = false;
    }
    done.setPosition(kPutAway);
    button(n).setVisible(false);
    button(n).stopAllActions();
}

// Opens the feeding. The box starts both hidden and clear, so it needs to be made visible as well
// as faded in, and the feed has its own zero opacity and needs its own fade. Meanwhile the cow
// steps 100 to the right, from x 473.8 to about 573.8.
void CowWashScene::cowEatingScene() {
    using namespace engine;
    feedBox->setVisible(true);
    feedBox->runAction(FadeIn::create(kFadeInSeconds));
    feedPortion->runAction(FadeIn::create(kFadeInSeconds));
    const Vec2 at = cowSprite->getPosition();
    cowSprite->runAction(MoveTo::create(kCowStepSeconds, {at.x + kCowStep, at.y}));
}

// Each bottle fades in for 3 s and then asks to leave the scene, so goToSelectionScene is called
// once per bottle and has to accept the repeats.
void CowWashScene::showMilkBottles() {
    using namespace engine;
    for (auto& bottle : milkBottles)
        bottle->runAction(
            Sequence::create(FadeIn::create(kFadeInSeconds), CallFunc::create([this] { goToSelectionScene(); })));
}

void CowWashScene::goToSelectionScene() {
    // The three bottles finish together; the first one leaves.
    if (leaving_)
        return;
    leaving_ = true;
    leaveLevel(LeaveSound::StopMusicAndEffects, engine::TransitionKind::JumpZoom);
}
