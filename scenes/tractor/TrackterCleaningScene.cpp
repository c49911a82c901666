/*
 * Plays a tractor wash in which ten tools, each brought in by its button, are dragged over the
 * tractor until their work is done. The kSteps table ties each tool to its methods and to the tool
 * it needs first. A button press reaches generatedItems, which swaps the tool that is out; each
 * move then changes opacities and passes marks between lists, so the foam the soap raises is what
 * the shower rinses. Five finished steps turn the button page. Once isWashed holds at a touch-up,
 * the shine fades in and the scene leaves, after which the touch handlers do nothing.
 */
#include "TrackterCleaningScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "common/Rubbing.h"
#include "common/Stage.h"
#include "director/Director.h"

#include <algorithm>
#include <span>

namespace {

using namespace stage;
using T = TrackterCleaningScene;

// The tools by what they do; tool n is brought in by button n.
constexpr int kPump = 1;
constexpr int kVacuum = 2;
constexpr int kSponge = 3;
constexpr int kSoap = 4;
constexpr int kShower = 5;
constexpr int kBrush = 6;
constexpr int kSprayBottle = 7;
constexpr int kTrowel = 8;
constexpr int kPolisher = 9;
constexpr int kCloth = 10;

// These orders compare only among children of one parent. The tyres and the shine are children of
// the tractor and the spray is a child of the shower; the rest order the dust over the tractor,
// dirt and marks over the dust, then tools, then buttons.
constexpr int kTractorZ = 1;
constexpr int kTyreZ = 2;
constexpr int kShineZ = 1;
constexpr int kDustZ = 2;
constexpr int kDirtZ = 3;
constexpr int kMarkZ = 3;
constexpr int kToolZ = 4;
constexpr int kButtonZ = 5;
constexpr int kShowerZ = 3;
// Lower than the background's 0, so a tool that is put away sorts behind the whole picture.
constexpr int kGoneZ = -10;

constexpr float kButtonX = 74.92955f;
// The slide is relative, so it ends on the board only if it starts here: 1000 - 120 = 880 across,
// still at height 400.
constexpr Vec2 kToolWaiting{1000, 400};
constexpr Vec2 kToolSlide{-120, 0};
constexpr double kSlideSeconds = 2;
constexpr Vec2 kPumpAtTyre{553.52124f, 143};
// Must equal the distance between the two button pages: the top button of the second page goes
// from -40 to 560, and the bottom one from -520 to 80.
constexpr float kPageTurn = 600;
constexpr double kPageTurnSeconds = 2;
constexpr double kShineSeconds = 1;

// Marks come up and go in steps of 25 a move (ten moves each); the layers and the tyre dust rub
// off 5 a move (51 moves); a clod goes in steps of 25 and leaves a trace of 5.
constexpr std::uint8_t kMarkStep = 25;
// A whole number of steps, 10 x 25, which is why kMarkMoves is 10. It also stays under 255, the
// most a byte can hold.
constexpr std::uint8_t kMarkUp = 250;
constexpr std::uint8_t kRubStep = 5;
// A fully opaque clod reaches this value exactly after ten moves, 255 - 10 x 25 = 5, so the trowel
// can share kMarkMoves with the tools that work on marks.
constexpr std::uint8_t kClodLeft = 5;
constexpr int kMarkMoves = 10;
constexpr int kLayerMoves = 51;
// Where the tools can be touched: right of the button column.
constexpr float kColumnRight = 140;

// The slide and the inflating both run on a tool and have separate tags, so taking hold of the
// pump can end its slide without ending the pumping.
constexpr int kSlideTag = 501;
constexpr int kInflateTag = 502;
// Carried by the loops on the effect pictures, not by the tools; keepWorking looks for it to see
// whether a loop is already running.
constexpr int kWorkingTag = 503;

constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kAirSound = "Sounds/air-leak.mp3";
constexpr const char* kShowerSound = "Sounds/shower.wav";
constexpr const char* kRubSound = "Sounds/Rub.mp3";
constexpr const char* kSpraySound = "Sounds/spray.wav";
constexpr const char* kMachineSound = "Sounds/machine.mp3";

constexpr const char* kClod = "RoruravEdu/wash scene/dust/mud-particle.png";
constexpr const char* kFoamPicture = "RoruravEdu/wash scene/screen items/ItemsWorking/4.png";
constexpr const char* kDropPicture = "RoruravEdu/wash scene/screen items/ItemsWorking/5.png";
constexpr const char* kPolishPicture = "RoruravEdu/wash scene/screen items/ItemsWorking/1.png";

// The windmill stands on its hill between the tractor's exhaust and the tool board on the
// right, which the background draws where every tool ends its slide.
// clang-format off
const Row<T> kYard[] = {
    {&T::backgroundSprite, picture("RoruravEdu/wash scene/bg/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&T::bgDecoration, picture("RoruravEdu/wash scene/bg/New folder/1.png"), &T::backgroundSprite, 0, {700.1408f, 473}, kCentre, kShown, still()},
    {&T::bgSpinner, picture("RoruravEdu/wash scene/bg/New folder/2.png"), &T::backgroundSprite, 0, {690.8449f, 492}, kCentre, kShown, turn(360, 1)},
    {&T::tractorSprite, picture("RoruravEdu/wash scene/truck/truck.png"), nullptr, kTractorZ, {480.56342f, 268}, kCentre, kShown, still()},
    {&T::inflatedFrontTyre, picture("RoruravEdu/wash scene/truck/front.png"), &T::tractorSprite, kTyreZ, {485.6338f, 18}, kCentre, kClear, still()},
    {&T::backTyre, picture("RoruravEdu/wash scene/truck/back.png"), &T::tractorSprite, kTyreZ, {126.47891f, 50}, kCentre, kShown, still()},
    {&T::flatFrontTyre, picture("RoruravEdu/wash scene/truck/puncture.png"), &T::tractorSprite, kTyreZ, {485.6338f, 18}, kCentre, kShown, still()},
    {&T::shineLayer, picture("RoruravEdu/wash scene/truck/shiner-layer.png"), &T::tractorSprite, kShineZ, {302.25378f, 182}, kCentre, kClear, still()},
    {&T::tractorDust, picture("RoruravEdu/wash scene/dust/truck-dust.png"), nullptr, kDustZ, {494.92957f, 258}, kCentre, kShown, still()},
    {&T::stainLayer, picture("RoruravEdu/wash scene/dust/stain layer.png"), nullptr, kDirtZ, {510.1409f, 263}, kCentre, kShown, still()},
    {&T::frontTyreDust, picture("RoruravEdu/wash scene/dust/front-tyre-dust.png"), nullptr, kDustZ, {662.2535f, 111}, kCentre, kShown, still()},
    {&T::backTyreDust, picture("RoruravEdu/wash scene/dust/back-tyre-dust.png"), nullptr, kDustZ, {309.85928f, 141}, kCentre, kShown, still()},
    {&T::mudLayer, picture("RoruravEdu/wash scene/dust/mud.png"), nullptr, kDirtZ, {483.94366f, 317}, kCentre, kShown, still()},
};

// Button n at row n. The first page (6, 1, 4, 5, 10 from the top) is on screen; the second
// (3, 8, 2, 7, 9) waits below it, 600 lower.
const Row<T> kButtons[T::kToolCount] = {
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/1.png"), nullptr, kButtonZ, {kButtonX, 442}, kCentre, {.tag = 1}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/2.png"), nullptr, kButtonZ, {kButtonX, -280}, kCentre, {.tag = 2}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/3.png"), nullptr, kButtonZ, {kButtonX, -40}, kCentre, {.tag = 3}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/4.png"), nullptr, kButtonZ, {kButtonX, 322}, kCentre, {.tag = 4}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/5.png"), nullptr, kButtonZ, {kButtonX, 202}, kCentre, {.tag = 5}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/6.png"), nullptr, kButtonZ, {kButtonX, 562}, kCentre, {.tag = 6}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/7.png"), nullptr, kButtonZ, {kButtonX, -400}, kCentre, {.tag = 7}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/8.png"), nullptr, kButtonZ, {kButtonX, -160}, kCentre, {.tag = 8}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/9.png"), nullptr, kButtonZ, {kButtonX, -520}, kCentre, {.tag = 9}, still()},
    {&T::toolButtons, picture("RoruravEdu/wash scene/btns/10.png"), nullptr, kButtonZ, {kButtonX, 82}, kCentre, {.tag = 10}, still()},
};

// Tool n at row n, waiting hidden right of the screen; then the working pictures they carry
// (the polisher's pad at its front end).
const Row<T> kTools[] = {
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/1.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/2.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/3.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/4.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/5.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/6.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/7.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/8.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/9.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::toolSprites, picture("RoruravEdu/wash scene/screen items/Items/10.png"), nullptr, kToolZ, kToolWaiting, kCentre, kHidden, still()},
    {&T::tool2Effect, picture("RoruravEdu/wash scene/screen items/ItemsWorking/2.png"), item(&T::toolSprites, kVacuum), 0, {-92.1127f, 390}, kCentre, kClear, still()},
    {&T::tool7Effect, picture("RoruravEdu/wash scene/screen items/ItemsWorking/7.png"), item(&T::toolSprites, kSprayBottle), 0, {91.26764f, 100}, kCentre, kClear, still()},
    {&T::tool9Effect, picture("RoruravEdu/wash scene/screen items/ItemsWorking/9.png"), item(&T::toolSprites, kPolisher), 0, {116, 68}, kCentre, kShown, still()},
};

// Its parent is an entry of toolSprites, so this row can be built only after the tools exist.
const Row<T> kShowerSpray{&T::showerParticle, particles("ParticalSystem/showerParticle.plist"), item(&T::toolSprites, kShower), kShowerZ, {40, 460}, kCentre, {.scaleX = 0.8f, .rotation = -330}, still()};

// The mud clods, on the body.
constexpr Vec2 kClodPlaces[] = {{392.67603f, 406}, {409.57745f, 376}, {473.80283f, 403}, {485.6338f, 349}, {516.05634f, 259}};

// A mark on the body: where it lies, how large it is drawn, how turned and whether mirrored,
// so that no two neighbours look alike; near the body's edges they are drawn smaller, so that
// they stay on the tractor.
struct Mark {
    Vec2 at;
    float size = 1;
    float turn = 0;
    // Flips the picture left to right through a negative horizontal scale; the drawn size stays
    // the same.
    bool mirrored = false;
};

// The foam the soap bottle brings up, all over the body: big handfuls in the middle, small
// puffs on the roof's edge and the front.
constexpr Mark kFoam[] = {
    {{254.08452f, 296}, 1.15f, 0, false}, {{325.07034f, 321}, 1, -12, true}, {{374.0845f, 315}, 1.2f, 8, false},
    {{424.7887f, 262}, 0.9f, 14, true}, {{457.7465f, 205}, 1.1f, -6, false}, {{481.40842f, 147}, 1, 10, true},
    {{375.7747f, 373}, 0.95f, -14, false}, {{384.22534f, 433}, 0.45f, 4, true}, {{440.84506f, 333}, 1.2f, -8, false},
    {{542.25354f, 162}, 0.9f, 12, true}, {{520.28174f, 217}, 1.1f, 0, false}, {{497.46484f, 281}, 1, -10, true},
    {{447.60562f, 408}, 1.05f, 6, false}, {{501.69012f, 356}, 0.75f, 14, true}, {{554.92957f, 301}, 1.15f, -4, false},
    {{585.3521f, 226}, 1, 8, true}, {{663.09863f, 227}, 1.1f, -12, false}, {{720.5634f, 280}, 0.9f, 10, true},
    {{745.0705f, 210}, 0.85f, 0, false}, {{752, 186}, 0.6f, -8, true}, {{605.6338f, 282}, 1.2f, 12, false},
    {{663.94366f, 229}, 0.95f, -14, true}, {{648.7325f, 286}, 1.05f, 4, false},
};

// The drops the shower leaves.
constexpr Mark kDrops[] = {
    {{216.05634f, 254}, 1, 0, false}, {{235.49297f, 273}, 0.85f, 0, true}, {{370.70422f, 432}, 0.95f, 0, false},
    {{373.2394f, 391}, 0.95f, 0, true}, {{390.9859f, 396}, 1.1f, 0, false}, {{406.1972f, 432}, 0.95f, 0, true},
    {{443.38028f, 422}, 0.85f, 0, false}, {{478.87326f, 426}, 1.15f, 0, true}, {{423.09857f, 386}, 0.95f, 0, false},
    {{471.2676f, 366}, 1.1f, 0, true}, {{491.54935f, 388}, 1, 0, false}, {{402.8169f, 329}, 0.85f, 0, true},
    {{461.12677f, 289}, 1.15f, 0, false}, {{365.6338f, 322}, 0.95f, 0, true}, {{325.9155f, 343}, 1.1f, 0, false},
    {{333.52112f, 295}, 1, 0, true}, {{296.338f, 299}, 0.85f, 0, false}, {{267.60565f, 300}, 1.15f, 0, true},
    {{396.0563f, 283}, 0.95f, 0, false}, {{442.53522f, 335}, 1.1f, 0, true}, {{434.0845f, 252}, 1, 0, false},
    {{471.26758f, 183}, 0.85f, 0, true}, {{461.12677f, 224}, 1.15f, 0, false}, {{499.15494f, 322}, 0.95f, 0, true},
    {{500.84506f, 251}, 1.1f, 0, false}, {{508.45068f, 189}, 1, 0, true}, {{445.91547f, 129}, 0.85f, 0, false},
    {{526.19714f, 360}, 0.65f, 0, true}, {{534.6478f, 279}, 0.95f, 0, false}, {{546.4788f, 231}, 1.1f, 0, true},
    {{554.92957f, 174}, 1, 0, false}, {{505.0704f, 137}, 0.85f, 0, true}, {{586.1972f, 290}, 1.15f, 0, false},
    {{578.5915f, 249}, 0.95f, 0, true}, {{603.9436f, 207}, 1.1f, 0, false}, {{617.4648f, 272}, 1, 0, true},
    {{636.9013f, 237}, 0.85f, 0, false}, {{650.4226f, 287}, 1.15f, 0, true}, {{673.2394f, 226}, 0.95f, 0, false},
    {{633.5211f, 340}, 1.1f, 0, true}, {{682.5352f, 284}, 1, 0, false}, {{711.2676f, 248}, 0.85f, 0, true},
    {{707.0423f, 198}, 1.1f, 0, false}, {{718.02814f, 298}, 0.95f, 0, true}, {{736.6197f, 269}, 1.1f, 0, false},
    {{751.831f, 216}, 1, 0, true}, {{741.6901f, 172}, 0.85f, 0, false}, {{766.8732f, 157}, 1, 0, true},
    {{374.0845f, 269}, 0.95f, 0, false}, {{202.53519f, 215}, 1.1f, 0, true},
};

// The dabs of polish the spray bottle brings up.
constexpr Mark kPolish[] = {
    {{321.69016f, 285}, 1, 0, false}, {{400.28174f, 296}, 0.9f, 14, true}, {{403.66196f, 369}, 1.1f, -10, false},
    {{472.11267f, 357}, 0.95f, 8, true}, {{453.52115f, 245}, 1.05f, -16, false}, {{524.507f, 283}, 0.9f, 6, true},
    {{496.61972f, 170}, 1.1f, 12, false}, {{569.2958f, 200}, 1, -8, true}, {{626.7605f, 246}, 0.95f, 16, false},
    {{667.324f, 206}, 1.05f, -4, true}, {{725.6337f, 226}, 0.9f, 10, false}, {{276.90137f, 248}, 0.65f, -12, true},
};
// clang-format on

using Marks = std::vector<SpritePtr>;

// The marks, one picture at each of their places, fully transparent until a tool brings them
// up; each kept in the list in order.
void buildMarks(T& scene, Marks T::*list, const char* file, std::span<const Mark> marks) {
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& m = marks[i];
        // The second foam mark, with size 1, turn -12 and mirrored, becomes scaleX -1, scaleY 1,
        // rotation -12. Opacity 0 keeps it unseen while it already has a place that a tool can
        // pass over.
        const Look look{.opacity = 0, .scaleX = m.mirrored ? -m.size : m.size, .scaleY = m.size, .rotation = m.turn};
        buildRow(scene, scene, Row<T>{list, picture(file), nullptr, kMarkZ, m.at, kCentre, look}, i);
    }
}

// One step up for every waiting mark under the tool; a mark that is up moves to `applied`.
void bringUp(Marks& waiting, Marks& applied, const engine::Node& tool) {
    // The lambda reports when a mark has reached kMarkUp. Handing over the applied list is what
    // keeps a finished mark for the next tool; without it the mark would only leave the waiting
    // list.
    rubbing::workOver(
        tool, waiting, [](engine::Sprite& mark) { return rubbing::bringUp(mark, kMarkStep, kMarkUp); }, &applied);
}

// One step down for every applied mark under the tool; a mark that is gone leaves the list.
void wipe(Marks& applied, const engine::Node& tool) {
    // No second list is given here, because a wiped mark has no further use. A mark at 250 takes
    // ten moves of 25 to reach 0.
    rubbing::workOver(tool, applied, [](engine::Sprite& mark) { return rubbing::rubOff(mark, kMarkStep); });
}

// The layer, while some of it is left.
Marks ifLeft(const SpritePtr& layer) { return layer->getOpacity() == 0 ? Marks{} : Marks{layer}; }

// Hands back the same action, so that it can be tagged inside the call that runs it.
engine::ActionPtr tagged(engine::ActionPtr action, int tag) {
    action->setTag(tag);
    return action;
}

} // namespace

// The steps in the order a child plays them: the pump and the brush need nothing; the soap
// opens the shower, the shower the cloth and the vacuum, the cloth the spray bottle, and the
// spray bottle the polisher.
// clang-format off
const TrackterCleaningScene::Step TrackterCleaningScene::kSteps[] = {
    {.tool = kPump, .touch = &T::pump, .ended = &T::pumped, .page = 1, .row = 2},
    {.tool = kBrush, .move = &T::brush, .release = &T::brushReleased, .ended = &T::brushed, .down = &T::brushDown, .left = &T::dustLeft, .moves = kLayerMoves,
     .loop = kRubSound, .loopId = &T::rubSoundId, .loopFrom = washing::LoopFrom::Work, .page = 1, .row = 1},
    {.tool = kSoap, .move = &T::soap, .complete = &T::foamUp, .ended = &T::soaped, .left = &T::foamLeft, .moves = kMarkMoves, .page = 1, .row = 3},
    {.tool = kShower, .needs = kSoap, .touch = &T::sprayShower, .move = &T::shower, .complete = &T::foamRinsed, .ended = &T::showered,
     .left = &T::showerLeft, .moves = kMarkMoves, .loop = kShowerSound, .loopId = &T::showerSoundId, .page = 1, .row = 4},
    {.tool = kCloth, .needs = kShower, .move = &T::cloth, .complete = &T::dropsWiped, .ended = &T::wiped, .left = &T::dropsLeft, .moves = kMarkMoves,
     .page = 1, .row = 5},
    {.tool = kSponge, .move = &T::sponge, .complete = &T::mudGone, .ended = &T::sponged, .left = &T::mudLeft, .moves = kLayerMoves, .page = 2, .row = 1},
    {.tool = kTrowel, .move = &T::trowel, .complete = &T::clodsPicked, .ended = &T::clodsDone, .left = &T::clodsLeft, .moves = kMarkMoves,
     .page = 2, .row = 2},
    {.tool = kVacuum, .needs = kShower, .move = &T::vacuum, .complete = &T::stainGone, .ended = &T::vacuumed, .left = &T::stainLeft,
     .moves = kLayerMoves, .loop = kAirSound, .loopId = &T::airSoundId, .page = 2, .row = 3},
    {.tool = kSprayBottle, .needs = kCloth, .move = &T::sprayPolish, .complete = &T::polishUp, .ended = &T::polishSprayed, .left = &T::polishLeft,
     .moves = kMarkMoves, .loop = kSpraySound, .loopId = &T::spraySoundId, .page = 2, .row = 4},
    {.tool = kPolisher, .needs = kSprayBottle, .move = &T::polish, .complete = &T::polishBuffed, .ended = &T::buffed, .left = &T::buffLeft,
     .moves = kMarkMoves, .loop = kMachineSound, .loopId = &T::machineSoundId, .page = 2, .row = 5},
};
// clang-format on

bool TrackterCleaningScene::init() {
    if (!initFrame())
        return false;
    inflating = stainCleared = mudCleared = false;
    tool4Pending = tool5Pending = frontTyrePending = backTyrePending = true;
    tool7Pending = tool8Pending = tool9Pending = tool10Pending = true;
    tool4Done = tool5Done = tool10Done = tool7Done = false;
    toolFinished = false;
    pageFlags.fill(false);
    frontRubStarted = backRubStarted = false;
    tyresCleaned = 0;
    page_ = 1;
    resetSteps();
    buildStage();
    // Needs both page_ and the built buttons, so it comes after them. It hides the buttons of the
    // second page until the page turns.
    for (int n = 1; n <= kToolCount; ++n)
        button(n).setVisible(onThisPage(n));
    // The first button press sends these two back like any earlier tool. That changes nothing on
    // screen: the spray bottle is already hidden at its waiting place, and button 1 is already
    // shown on the first page.
    currentTool = toolSprites[kSprayBottle - 1];
    currentButton = toolButtons[0];
    return true;
}

// Fills the stage in an order the rows depend on: a row that names a parent needs that parent
// built before it.
void TrackterCleaningScene::buildStage() {
    // The rows add to these lists, so the lists must start empty. Entries kept from an earlier
    // init would break the rule that tool n and button n stand at index n - 1.
    mudParticles.clear();
    toolButtons.clear();
    toolSprites.clear();
    tool4Marks.clear();
    tool5Marks.clear();
    tool7Marks.clear();
    build(*this, *this, kYard);
    buildAt(*this, *this, &T::mudParticles, picture(kClod), kDirtZ, kClodPlaces);
    build(*this, *this, kButtons);
    // The ten tools come first in this table because the effect rows at its end hang on the
    // vacuum, the spray bottle and the polisher. The shower's spray follows for the same reason.
    build(*this, *this, kTools);
    ShowerParticle();
    buildMarks(*this, &T::tool4Marks, kFoamPicture, kFoam);
    buildMarks(*this, &T::tool5Marks, kDropPicture, kDrops);
    buildMarks(*this, &T::tool7Marks, kPolishPicture, kPolish);
}

void TrackterCleaningScene::ShowerParticle() { buildRow(*this, *this, kShowerSpray); }

// The pending flags all start true and hold this false until their work is done. The other three
// flags start false, so by themselves they say nothing about progress.
bool TrackterCleaningScene::isWashed() const {
    return !inflating && !stainCleared && !mudCleared && !tool4Pending && !tool5Pending && !frontTyrePending &&
           !tool7Pending && !tool8Pending && !tool9Pending && !tool10Pending;
}

// Gives a point on tool n that a finger can reach: the centre of its box, pulled into the part
// that is on screen and right of the button column. A box from -20 to 200 across has its centre at
// 90, which becomes 140. Some of the box must lie in that area, since std::clamp needs its lower
// bound to be no greater than its upper one.
engine::Vec2 TrackterCleaningScene::touchPointOn(int n) const {
    const engine::Rect box = tool(n).getBoundingBox();
    const Vec2 centre{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    return {std::clamp(centre.x, std::max(box.minX(), kColumnRight), std::min(box.maxX(), visibleSize.width)),
            std::clamp(centre.y, std::max(box.minY(), 0.0f), std::min(box.maxY(), visibleSize.height))};
}

// ---- touch-down: a button brings its tool in; a touch on a tool takes it ------------------

bool TrackterCleaningScene::onTouchBegan(const engine::Touch& touch) {
    if (leaving_)
        return true;
    const Vec2 point = touch.getLocation();
    // At most one button answers a touch: the lowest number under the finger wins and the loop
    // ends there.
    for (int n = 1; n <= kToolCount; ++n) {
        if (isPicked(button(n), point)) {
            playEffect(kClick);
            generatedItems(n);
            break;
        }
    }
    // Runs whether or not a button was hit, and after any swap, so the tools are asked in their
    // new state.
    touchTools(point);
    return true;
}

// The pump goes to the front tyre and pumps; the tyre fills out as it does.
void TrackterCleaningScene::pump() {
    using namespace engine;
    // The sequence lasts six seconds: one to reach the tyre, four of swelling and shrinking, one
    // of rest. Only then does hideItem1 end the step. The tag covers the whole sequence, so
    // stopping it also drops that last call.
    tool(kPump).runAction(
        tagged(Sequence::create(MoveTo::create(1, kPumpAtTyre), ScaleTo::create(1, 1.1f), ScaleTo::create(1, 0.9f),
                                ScaleTo::create(1, 1.1f), ScaleTo::create(1, 0.9f), DelayTime::create(1),
                                CallFunc::create([this] { hideItem1(); })),
               kInflateTag));
    // Both tyre pictures lie at the same place and cross-fade between the second and third second,
    // while the pump shrinks for the first time.
    inflatedFrontTyre->runAction(Sequence::create(DelayTime::create(2), FadeIn::create(1)));
    flatFrontTyre->runAction(Sequence::create(DelayTime::create(2), FadeOut::create(1)));
    // hideItem1 ends the step only while this is set.
    inflating = true;
}

// Runs when the shower is touched, so the water starts before the first move; showered stops it
// again.
void TrackterCleaningScene::sprayShower() { showerParticle->resetSystem(); }

// Swaps the tool that is out for tool n. The old tool is fully returned before the new one is
// shown, and its button comes back as the new tool's button disappears, so the current tool and
// the current button always change together.
void TrackterCleaningScene::generatedItems(int n) {
    if (n < 1 || n > kToolCount)
        return;
    if (currentTool) {
        // The tool that was out goes back to wait; whatever it was doing stops with it.
        putDown(*currentTool);
        // Both actions may still be running on a tool that is swapped out early. A slide left
        // running would carry it away from kToolWaiting after it was put there, and its next slide
        // would then end in the wrong place.
        currentTool->stopActionByTag(kSlideTag);
        currentTool->stopActionByTag(kInflateTag);
        // Pumping may have been stopped anywhere between 0.9 and 1.1, so the size is set back.
        currentTool->setScale(1);
        currentTool->setVisible(false);
        currentTool->setPosition(kToolWaiting);
    }
    // After putAway the old tool is finished and its button has to stay hidden; only an unfinished
    // tool gets its button back.
    if (!toolFinished && currentButton)
        currentButton->setVisible(true);
    engine::Sprite& brought = tool(n);
    brought.setVisible(true);
    currentTool = toolSprites[static_cast<std::size_t>(n - 1)];
    brought.runAction(tagged(engine::MoveBy::create(kSlideSeconds, kToolSlide), kSlideTag));
    currentButton = toolButtons[static_cast<std::size_t>(n - 1)];
    currentButton->setVisible(false);
    // The flag speaks of the current tool, and the one just brought in still has its work ahead.
    toolFinished = false;
}

// ---- touch-move: the grabbed tool follows the finger and works ------------------------------

void TrackterCleaningScene::onTouchMoved(const engine::Touch& touch) {
    if (leaving_)
        return;
    // The point is limited to the visible area first, so a tool cannot be dragged off the screen
    // and lost.
    moveTools(keptOnScreen(touch.getLocation(), origin, visibleSize));
}

// Without this, a tool taken while still sliding in would go on moving under the finger.
void TrackterCleaningScene::hold(int n) { tool(n).stopActionByTag(kSlideTag); }

void TrackterCleaningScene::follow(int n, Vec2 point) {
    tool(n).stopActionByTag(kSlideTag);
    tool(n).setPosition(point);
}

// Called on every move, but starts the loop only when none is running. Without the tag check each
// move would add another fade loop to the same picture, and they would fight over its opacity.
void TrackterCleaningScene::keepWorking(engine::Sprite& effect, const engine::ActionPtr& cycle) {
    if (!effect.getActionByTag(kWorkingTag))
        effect.runAction(tagged(engine::RepeatForever::create(cycle), kWorkingTag));
}

// The finger's point is not used; what counts is whether the tool's own picture overlaps the
// stain. The suction picture pulses from the first move on, even away from the stain, while the
// stain fades only under the tool and needs 51 such moves.
void TrackterCleaningScene::vacuum(Vec2) {
    keepWorking(*tool2Effect, engine::Sequence::create(engine::FadeIn::create(1), engine::FadeOut::create(1)));
    if (overlaps(tool(kVacuum), *stainLayer) && rubbing::rubOff(*stainLayer, kRubStep))
        stainCleared = true;
}

// Works like the vacuum on the mud layer, without a working picture.
void TrackterCleaningScene::sponge(Vec2) {
    if (overlaps(tool(kSponge), *mudLayer) && rubbing::rubOff(*mudLayer, kRubStep))
        mudCleared = true;
}

// Foam that is fully up passes to tool4Applied, the list from which the shower later rinses it.
void TrackterCleaningScene::soap(Vec2) { bringUp(tool4Marks, tool4Applied, tool(kSoap)); }

// One move does both jobs: foam under the shower fades a step and drops under it rise a step.
// Drops that are fully up pass to tool5Applied, where the cloth finds them.
void TrackterCleaningScene::shower(Vec2) {
    wipe(tool4Applied, tool(kShower));
    bringUp(tool5Marks, tool5Applied, tool(kShower));
}

// Both tyres are tried on each move. The two sound flags are passed crosswise, so that finishing
// one tyre can reset the flag of the other.
void TrackterCleaningScene::brush(Vec2) {
    scrubTyre(*frontTyreDust, frontTyrePending, frontRubStarted, backRubStarted);
    scrubTyre(*backTyreDust, backTyrePending, backRubStarted, frontRubStarted);
}

// Rubs one tyre's dust while the brush overlaps it. A clean tyre returns at once, so each tyre can
// add to tyresCleaned only once and the count stops at 2.
void TrackterCleaningScene::scrubTyre(engine::Sprite& dust, bool& pending, bool& rubStarted, bool& otherRubStarted) {
    if (!pending || !overlaps(tool(kBrush), dust))
        return;
    // The loop is started on the first rub of this tyre, not on every move, which would start the
    // sound over and over.
    if (!rubStarted) {
        startLoopOf(stepOf(kBrush));
        rubStarted = true;
    }
    if (!rubbing::rubOff(dust, kRubStep))
        return;
    pending = false;
    tyresCleaned += 1;
    stopLoopOf(stepOf(kBrush));
    // The one rub sound stopped with this tyre; the other tyre starts it again when it is
    // scrubbed next.
    otherRubStarted = false;
}

void TrackterCleaningScene::sprayPolish(Vec2) {
    // Unlike the vacuum, the spray bottle shows nothing and raises nothing until it is over the
    // tractor.
    if (!overlaps(tool(kSprayBottle), *tractorSprite))
        return;
    using namespace engine;
    // One cycle takes five seconds: a second to appear, one to stay, a cut to clear, two to appear
    // again and one to fade.
    keepWorking(*tool7Effect, Sequence::create(FadeIn::create(1), DelayTime::create(1), FadeOut::create(0),
                                               FadeIn::create(2), FadeOut::create(1)));
    bringUp(tool7Marks, tool7Applied, tool(kSprayBottle));
}

// A clod is finished at opacity 5, not 0, so a faint trace stays on the body after the trowel is
// done with it.
void TrackterCleaningScene::trowel(Vec2) {
    rubbing::workOver(tool(kTrowel), mudParticles,
                      [](engine::Sprite& clod) { return rubbing::rubOff(clod, kMarkStep, kClodLeft); });
}

// Buffs away only dabs that the spray bottle has brought fully up, since only those are in
// tool7Applied.
void TrackterCleaningScene::polish(Vec2) { wipe(tool7Applied, tool(kPolisher)); }

void TrackterCleaningScene::cloth(Vec2) { wipe(tool5Applied, tool(kCloth)); }

// ---- what is left for each tool --------------------------------------------------------------

std::vector<SpritePtr> TrackterCleaningScene::stainLeft() const { return ifLeft(stainLayer); }

std::vector<SpritePtr> TrackterCleaningScene::mudLeft() const { return ifLeft(mudLayer); }

// The shower is done when no raised foam is left to rinse and no drop is left to raise, so both
// lists count. With all 23 foam marks up and no drop raised yet, the result holds 23 + 50 = 73
// marks. The foam list is copied, so adding the drops does not change it.
std::vector<SpritePtr> TrackterCleaningScene::showerLeft() const {
    Marks left = tool4Applied;
    left.insert(left.end(), tool5Marks.begin(), tool5Marks.end());
    return left;
}

// A tyre counts only while it is pending and its dust can still be seen, so the list is empty once
// both tyres are clean.
std::vector<SpritePtr> TrackterCleaningScene::dustLeft() const {
    Marks left;
    if (frontTyrePending)
        left = ifLeft(frontTyreDust);
    if (backTyrePending)
        for (const auto& dust : ifLeft(backTyreDust))
            left.push_back(dust);
    return left;
}

// ---- touch-up: a tool whose work is done goes; the page turn; the shine ---------------------

void TrackterCleaningScene::onTouchEnded(const engine::Touch&) {
    if (leaving_)
        return;
    // Comes first, because releasing a tool may end its step, and both checks below should see
    // that result on this same touch-up.
    releaseTools();
    if (isWashed() && !shining_) {
        // Set before the fade starts, so that further touch-ups during that second cannot start a
        // second shine and a second exit.
        shining_ = true;
        shineLayer->runAction(engine::Sequence::create(engine::FadeIn::create(kShineSeconds),
                                                       engine::CallFunc::create([this] { goToNextScene(); })));
    }
    turnThePageIfDone();
}

// A cancelled touch releases no tool, starts no shine and turns no page.
void TrackterCleaningScene::onTouchCancelled(const engine::Touch&) {}

// Lifting the brush with a tyre clean asks, a frame later, whether both are.
void TrackterCleaningScene::brushReleased() {
    // With both tyres still dirty there is nothing to finish, and the brush can simply be taken up
    // again.
    if (frontTyrePending && backTyrePending)
        return;
    tool(kBrush).runAction(engine::CallFunc::create([this] { fadeOutBursh(); }));
    stopLoopOf(stepOf(kBrush));
}

void TrackterCleaningScene::soaped() {
    tool4Pending = false;
    // The dust on the body is not rubbed off in steps like that on the tyres; it goes all at once
    // when the soap is finished.
    tractorDust->setVisible(false);
    tool4Done = true;
}

void TrackterCleaningScene::showered() {
    tool5Pending = false;
    tool5Done = true;
    showerParticle->stopSystem();
    // Drops the shower only half brought up would stay on the clean tractor for good: the
    // cloth wipes them with the others.
    std::erase_if(tool5Marks, [this](const SpritePtr& drop) {
        // Drops never touched by the shower stay behind, unseen. One raised three times stands at
        // 75, moves to the applied list and takes the cloth three moves to remove.
        if (drop->getOpacity() == 0)
            return false;
        tool5Applied.push_back(drop);
        return true;
    });
}

// Reached from the end of the pumping and not from a touch-up, so it has to ask for the page turn
// itself. If the pump is no longer held by then, the step is not ended here.
void TrackterCleaningScene::hideItem1() {
    if (!inflating || !isGrabbed(kPump))
        return;
    endStep(stepOf(kPump));
    turnThePageIfDone();
}

// Two is the number of tyres, so after only one the brush stays in play. The second test keeps a
// repeated call from ending the step twice.
void TrackterCleaningScene::fadeOutBursh() {
    if (tyresCleaned != 2 || isToolDone(kBrush))
        return;
    endStep(stepOf(kBrush));
    turnThePageIfDone();
}

// Retires a finished tool together with its button; putBack is the counterpart for a tool whose
// work is not done.
void TrackterCleaningScene::putAway(const Step& step) {
    engine::Sprite& done = tool(step.tool);
    done.setVisible(false);
    done.setLocalZOrder(kGoneZ);
    button(step.tool).setVisible(false);
    // Tells the next generatedItems not to show this tool's button again. If another tool is out,
    // the flag is left alone, since it describes that one.
    if (currentTool.get() == &done)
        toolFinished = true;
    // The rows 1 to 5 of the first page fill the flags 0 to 4 in whatever order the steps are
    // finished. Steps of the second page set none, so the flags cannot fill up a second time.
    if (step.page == 1)
        pageFlags[static_cast<std::size_t>(step.row - 1)] = true;
}

// The button returns so that the child can fetch the tool again. The tool is only hidden where it
// is; if it is still the current one, the next swap moves it back to its waiting place.
void TrackterCleaningScene::putBack(int n) {
    putDown(n);
    tool(n).setVisible(false);
    button(n).setVisible(true);
}

void TrackterCleaningScene::turnThePageIfDone() {
    // A single unfinished step on the first page holds the page back, so this can be asked after
    // any step.
    if (!std::all_of(pageFlags.begin(), pageFlags.end(), [](bool flag) { return flag; }))
        return;
    // All ten buttons move, hidden ones too, which keeps the column's spacing: the sponge's button
    // takes almost the place the brush's had.
    for (const auto& b : toolButtons)
        b->runAction(engine::MoveTo::create(kPageTurnSeconds, {b->getPositionX(), b->getPositionY() + kPageTurn}));
    // Cleared at once, so the next touch-up does not move the buttons another 600 up.
    pageFlags.fill(false);
    page_ += 1;
    // Finished tools are passed over because putAway has hidden their buttons for good.
    for (int n = 1; n <= kToolCount; ++n)
        if (!isToolDone(n))
            button(n).setVisible(onThisPage(n));
}

void TrackterCleaningScene::goToNextScene() {
    if (leaving_)
        return;
    // Set before leaving, so a second call returns early and touches that arrive during the change
    // of scene are ignored.
    leaving_ = true;
    leaveLevel(LeaveSound::StopMusicAndEffects);
}
