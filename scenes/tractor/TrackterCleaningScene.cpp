/*
 * Runs a touch-driven scene in which a muddy tractor is cleaned with ten tools, each brought in by
 * its own button. Row tables set up the pictures; a touch-down brings in or grabs a tool, moves
 * drag it and change the opacity of layers and marks, and the touch-up puts away a tool whose work
 * is done. Marks pass from a waiting list to an applied list and then out of it. Done flags let
 * one tool open the next: soap, shower, cloth, spray bottle, polisher. Once isWashed holds, the
 * shine fades in and the next scene follows.
 */
#include "TrackterCleaningScene.h"

#include "TruckRunningScene.h"
#include "actions/Action.h"
#include "common/Picking.h"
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

// The page flags, in the order of the buttons on the first page.
constexpr int kFirstPage[] = {kBrush, kPump, kSoap, kShower, kCloth};

// Tractor, dust, dirt, marks, tools and buttons are ordered against each other, so a dragged tool
// stays above the marks and below the buttons. The tyre and shine values count only among the
// tractor's own children, and the shower value only inside the shower tool.
constexpr int kTractorZ = 1;
constexpr int kTyreZ = 2;
constexpr int kShineZ = 1;
constexpr int kDustZ = 2;
constexpr int kDirtZ = 3;
constexpr int kMarkZ = 3;
constexpr int kToolZ = 4;
constexpr int kButtonZ = 5;
constexpr int kShowerZ = 3;
// Below the background's 0, so a tool that has been put away ranks behind everything.
constexpr int kGoneZ = -10;

constexpr float kButtonX = 74.92955f;
// A tool waits at (1000, 400) and slides by (-120, 0), which brings it to rest at (880, 400).
constexpr Vec2 kToolWaiting{1000, 400};
constexpr Vec2 kToolSlide{-120, 0};
constexpr double kSlideSeconds = 2;
constexpr Vec2 kPumpAtTyre{553.52124f, 143};
// Must equal the distance between the two button pages in kButtons: button 3 waits at -40 and ends
// at 560, about where button 6 stood.
constexpr float kPageTurn = 600;
constexpr double kPageTurnSeconds = 2;
constexpr double kShineSeconds = 1;

// Marks come up and go in steps of 25 a move; the layers and the tyre dust rub off 5 a move.
constexpr std::uint8_t kMarkStep = 25;
// Has to be a multiple of kMarkStep, because bringUp tests for exactly this value: from 0, ten
// steps of 25 give 250. With a step of 20 a mark would go from 240 to 255 and never count as up.
constexpr std::uint8_t kMarkUp = 250;
constexpr std::uint8_t kRubStep = 5;
// A clod counts as scraped off at this faint opacity, not at 0: from 255, ten steps of 25 leave
// exactly 5.
constexpr std::uint8_t kClodLeft = 5;

// Tags let one action be found or stopped without touching the others on the same sprite: the
// slide and the pump's sequence on a tool, the repeating cycle on a working picture.
constexpr int kSlideTag = 501;
constexpr int kInflateTag = 502;
constexpr int kWorkingTag = 503;

constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";
// The sounds from here down are looped through startLoop, each with an id field of its own; the
// two above are played once.
constexpr const char* kAirSound = "Sounds/air-leak.mp3";
constexpr const char* kShowerSound = "Sounds/shower.wav";
constexpr const char* kRubSound = "Sounds/Rub.mp3";
constexpr const char* kSpraySound = "Sounds/spray.wav";
constexpr const char* kMachineSound = "Sounds/machine.mp3";

constexpr const char* kClod = "RoruravEdu/wash scene/dust/mud-particle.png";
constexpr const char* kFoam = "RoruravEdu/wash scene/screen items/ItemsWorking/4.png";
constexpr const char* kDrop = "RoruravEdu/wash scene/screen items/ItemsWorking/5.png";
constexpr const char* kPolish = "RoruravEdu/wash scene/screen items/ItemsWorking/1.png";
// Marks are on stage from the start but fully clear, so bringing one up only means raising its
// opacity.
constexpr Look kMarkLook{.opacity = 0};

// clang-format off
const Row<T> kYard[] = {
    {&T::backgroundSprite, picture("RoruravEdu/wash scene/bg/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&T::bgDecoration, picture("RoruravEdu/wash scene/bg/New folder/1.png"), &T::backgroundSprite, 0, {810.1408f, 473}, kCentre, kShown, still()},
    {&T::bgSpinner, picture("RoruravEdu/wash scene/bg/New folder/2.png"), &T::backgroundSprite, 0, {800.8449f, 492}, kCentre, kShown, turn(360, 1)},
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
    {&T::mudParticles, picture(kClod), nullptr, kDirtZ, {392.67603f, 406}, kCentre, kShown, still()},
    {&T::mudParticles, picture(kClod), nullptr, kDirtZ, {409.57745f, 376}, kCentre, kShown, still()},
    {&T::mudParticles, picture(kClod), nullptr, kDirtZ, {473.80283f, 403}, kCentre, kShown, still()},
    {&T::mudParticles, picture(kClod), nullptr, kDirtZ, {485.6338f, 349}, kCentre, kShown, still()},
    {&T::mudParticles, picture(kClod), nullptr, kDirtZ, {516.05634f, 259}, kCentre, kShown, still()},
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

// Tool n at row n, waiting hidden right of the screen; then the working pictures they carry.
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
    {&T::tool9Effect, picture("RoruravEdu/wash scene/screen items/ItemsWorking/9.png"), item(&T::toolSprites, kPolisher), 0, {427.60568f, 68}, kCentre, kShown, still()},
};

// Kept apart from kTools because its parent is the shower tool, which must already be in
// toolSprites when this row is built.
const Row<T> kShowerSpray{&T::showerParticle, particles("ParticalSystem/showerParticle.plist"), item(&T::toolSprites, kShower), kShowerZ, {40, 460}, kCentre, {.scaleX = 0.8f, .rotation = -330}, still()};

// The foam the soap bottle brings up, all over the body.
const Row<T> kFoamMarks[] = {
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {254.08452f, 296}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {325.07034f, 321}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {374.0845f, 315}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {424.7887f, 262}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {457.7465f, 205}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {481.40842f, 147}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {375.7747f, 373}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {384.22534f, 433}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {440.84506f, 333}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {542.25354f, 162}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {520.28174f, 217}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {497.46484f, 281}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {447.60562f, 408}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {501.69012f, 356}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {554.92957f, 301}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {585.3521f, 226}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {663.09863f, 227}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {720.5634f, 280}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {745.0705f, 210}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {765.3522f, 174}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {605.6338f, 282}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {663.94366f, 229}, kCentre, kMarkLook, still()},
    {&T::tool4Marks, picture(kFoam), nullptr, kMarkZ, {648.7325f, 286}, kCentre, kMarkLook, still()},
};

// The drops the shower leaves.
const Row<T> kDropMarks[] = {
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {216.05634f, 254}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {235.49297f, 273}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {370.70422f, 432}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {373.2394f, 391}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {390.9859f, 396}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {406.1972f, 432}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {443.38028f, 422}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {478.87326f, 426}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {423.09857f, 386}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {471.2676f, 366}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {491.54935f, 388}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {402.8169f, 329}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {461.12677f, 289}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {365.6338f, 322}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {325.9155f, 343}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {333.52112f, 295}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {296.338f, 299}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {267.60565f, 300}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {396.0563f, 283}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {442.53522f, 335}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {434.0845f, 252}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {471.26758f, 183}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {461.12677f, 224}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {499.15494f, 322}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {500.84506f, 251}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {508.45068f, 189}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {445.91547f, 129}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {526.19714f, 360}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {534.6478f, 279}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {546.4788f, 231}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {554.92957f, 174}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {505.0704f, 137}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {586.1972f, 290}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {578.5915f, 249}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {603.9436f, 207}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {617.4648f, 272}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {636.9013f, 237}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {650.4226f, 287}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {673.2394f, 226}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {633.5211f, 340}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {682.5352f, 284}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {711.2676f, 248}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {707.0423f, 198}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {718.02814f, 298}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {736.6197f, 269}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {751.831f, 216}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {741.6901f, 172}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {778.8732f, 158}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {374.0845f, 269}, kCentre, kMarkLook, still()},
    {&T::tool5Marks, picture(kDrop), nullptr, kMarkZ, {202.53519f, 215}, kCentre, kMarkLook, still()},
};

// The dabs of polish the spray bottle brings up.
const Row<T> kPolishMarks[] = {
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {321.69016f, 285}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {400.28174f, 296}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {403.66196f, 369}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {472.11267f, 357}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {453.52115f, 245}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {524.507f, 283}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {496.61972f, 170}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {569.2958f, 200}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {626.7605f, 246}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {667.324f, 206}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {725.6337f, 226}, kCentre, kMarkLook, still()},
    {&T::tool7Marks, picture(kPolish), nullptr, kMarkZ, {276.90137f, 248}, kCentre, kMarkLook, still()},
};
// clang-format on

using Marks = std::vector<SpritePtr>;

// One step up for every waiting mark under the tool; a mark that is up moves to `applied`.
void bringUp(Marks& waiting, Marks& applied, const engine::Node& tool) {
    // The predicate does the work as well as the test: each mark is visited once per move, stepped
    // if the tool covers it, and dropped from the waiting list when it returns true.
    std::erase_if(waiting, [&](const SpritePtr& mark) {
        if (!overlaps(*mark, tool))
            return false;
        const std::uint8_t now = mark->getOpacity();
        // The sum is taken as int and capped before the cast, since a byte would wrap past 255.
        if (now != 255)
            mark->setOpacity(static_cast<std::uint8_t>(std::min(255, now + kMarkStep)));
        // A partly raised mark keeps its opacity and stays in the list, so a later move or a later
        // touch carries on from there.
        if (mark->getOpacity() != kMarkUp)
            return false;
        // The pointer is copied into the other list before the erase drops it here, so the mark is
        // at no time without an owner.
        applied.push_back(mark);
        return true;
    });
}

// One step down for every applied mark under the tool; a mark that is gone leaves the list.
void wipe(Marks& applied, const engine::Node& tool) {
    // The reverse of bringUp: a mark at 250 is gone after ten covered moves, one at 75 after
    // three.
    std::erase_if(applied, [&](const SpritePtr& mark) {
        if (!overlaps(*mark, tool))
            return false;
        const std::uint8_t now = mark->getOpacity();
        // The comparison comes before the subtraction so that the byte can't go below zero; 25 or
        // less goes straight to 0.
        if (now != 0)
            mark->setOpacity(static_cast<std::uint8_t>(now > kMarkStep ? now - kMarkStep : 0));
        return mark->getOpacity() == 0;
    });
}

// Rubs a layer by one step; true once it is gone.
bool rub(engine::Sprite& layer) {
    // A layer at 255 takes 51 calls to go. On one that is already gone the answer is still true,
    // so callers must cope with hearing it more than once.
    const std::uint8_t now = layer.getOpacity();
    if (now != 0)
        layer.setOpacity(static_cast<std::uint8_t>(now > kRubStep ? now - kRubStep : 0));
    return layer.getOpacity() == 0;
}

// A looping tool sound: one instance at a time, its id kept while it plays.
void startLoop(unsigned& id, const char* file) {
    // An id of 0 means that nothing is playing. Touching the same tool again therefore doesn't lay
    // a second loop over the first, whose id would be lost.
    if (id == 0)
        id = engine::Director::get().audio().playEffect(file, true, 1.0f, 0.0f, 1.0f);
}

void stopLoop(unsigned& id) {
    // Calling this for a sound that isn't playing is harmless, as only a non-zero id reaches the
    // audio engine. Clearing the id afterwards is what allows startLoop to play the sound again.
    if (id != 0)
        engine::Director::get().audio().stopEffect(id);
    id = 0;
}

// Hands the same action back, so that it can be tagged in the middle of a runAction call.
engine::ActionPtr tagged(engine::ActionPtr action, int tag) {
    action->setTag(tag);
    return action;
}

} // namespace

bool TrackterCleaningScene::init() {
    if (!initFrame())
        return false;
    // These three are raised only while a job waits to be closed: inflating while the pump works,
    // the other two between the last rub and the touch-up. They start low, unlike the Pending
    // flags, which start high and fall once.
    inflating = stainCleared = mudCleared = false;
    tool4Pending = tool5Pending = frontTyrePending = backTyrePending = true;
    tool7Pending = tool8Pending = tool9Pending = tool10Pending = true;
    tool4Done = tool5Done = tool10Done = tool7Done = false;
    toolFinished = false;
    pageFlags.fill(false);
    frontRubStarted = backRubStarted = false;
    tyresCleaned = 0;
    buildStage();
    // Both pointers need the lists that buildStage has just filled. They only give the first
    // button press something to send back: a tool that is hidden already and a button that is
    // already showing.
    currentTool = toolSprites[kSprayBottle - 1];
    currentButton = toolButtons[0];
    return true;
}

// Tool n and button n are found at index n - 1, so the lists must be emptied first and filled in
// table order. Tools come before the shower spray, which hangs on one of them.
void TrackterCleaningScene::buildStage() {
    mudParticles.clear();
    toolButtons.clear();
    toolSprites.clear();
    tool4Marks.clear();
    tool5Marks.clear();
    tool7Marks.clear();
    build(*this, *this, kYard);
    build(*this, *this, kButtons);
    build(*this, *this, kTools);
    ShowerParticle();
    build(*this, *this, kFoamMarks);
    build(*this, *this, kDropMarks);
    build(*this, *this, kPolishMarks);
}

void TrackterCleaningScene::ShowerParticle() { buildRow(*this, *this, kShowerSpray); }

// The tag is set when the tool is first touched and isn't cleared afterwards, so hiding the tool
// is what ends a grab. putAway, putBack and generatedItems all rely on this.
bool TrackterCleaningScene::isGrabbed(int n) const { return tool(n).isVisible() && tool(n).getTag() == n; }

// The back tyre needs no test of its own: the tools that clear tool7Pending, tool8Pending and
// tool9Pending are on the second page, and that page comes up only after the brush has finished
// both tyres.
bool TrackterCleaningScene::isWashed() const {
    return !inflating && !stainCleared && !mudCleared && !tool4Pending && !tool5Pending && !frontTyrePending &&
           !tool7Pending && !tool8Pending && !tool9Pending && !tool10Pending;
}

// ---- touch-down: a button brings its tool in; a touch on a tool takes it ------------------

bool TrackterCleaningScene::onTouchBegan(const engine::Touch& touch) {
    // Once the scene change has begun, no button or tool may start anything new.
    if (leaving_)
        return true;
    const Vec2 point = touch.getLocation();
    // Only the first button under the finger counts. Its tag is the tool number, as set in
    // kButtons.
    for (const auto& b : toolButtons) {
        if (isPicked(*b, point)) {
            playEffect(kClick);
            generatedItems(b->getTag());
            break;
        }
    }
    for (int n = 1; n <= kToolCount; ++n) {
        if (isPicked(tool(n), point)) {
            // The tag marks the tool as grabbed, which is what the drag methods and the touch-up
            // look for through isGrabbed.
            tool(n).setTag(n);
            startWorking(n);
        }
    }
    return true;
}

// Starts what a tool does from the moment it is touched. Tools without a case here do their work
// only while dragged; the brush starts its sound in scrubTyre, when it first meets a dusty tyre.
void TrackterCleaningScene::startWorking(int n) {
    switch (n) {
    case kPump: {
        // The pump goes to the front tyre and pumps; the tyre fills out as it does.
        using namespace engine;
        // The pump is never dragged; this sequence moves it. One second of travel, four of
        // swelling and shrinking and one of rest make six, and then hideItem1 puts it away. The
        // tag lets generatedItems break it off when another button is pressed.
        tool(kPump).runAction(
            tagged(Sequence::create(MoveTo::create(1, kPumpAtTyre), ScaleTo::create(1, 1.1f), ScaleTo::create(1, 0.9f),
                                    ScaleTo::create(1, 1.1f), ScaleTo::create(1, 0.9f), DelayTime::create(1),
                                    CallFunc::create([this] { hideItem1(); })),
                   kInflateTag));
        // Both tyres sit at the same spot, so fading one in while the other fades out, from second
        // 2 to second 3, looks like a single tyre filling.
        inflatedFrontTyre->runAction(Sequence::create(DelayTime::create(2), FadeIn::create(1)));
        flatFrontTyre->runAction(Sequence::create(DelayTime::create(2), FadeOut::create(1)));
        // Stays true if the sequence is broken off, so the job remains open until the pump is
        // brought back and a later run reaches hideItem1.
        inflating = true;
        break;
    }
    case kVacuum:
        startLoop(airSoundId, kAirSound);
        break;
    case kShower:
        // The spray is a child of the shower tool, so it follows the drag without being moved
        // itself.
        showerParticle->resetSystem();
        startLoop(showerSoundId, kShowerSound);
        break;
    case kSprayBottle:
        startLoop(spraySoundId, kSpraySound);
        break;
    case kPolisher:
        startLoop(machineSoundId, kMachineSound);
        break;
    default:
        break;
    }
}

// Swaps the tool in use for tool n. The old tool and button are restored before the new ones are
// set, because after putBack the pressed button may be the current one: it is shown first and then
// hidden again, as it must be.
void TrackterCleaningScene::generatedItems(int n) {
    // The number comes from a button's tag and is used as index n - 1, so anything outside 1 to 10
    // is turned away here.
    if (n < 1 || n > kToolCount)
        return;
    if (currentTool) {
        // The tool that was out goes back to wait; whatever it was doing stops with it.
        currentTool->stopActionByTag(kSlideTag);
        // Without this the pump's sequence would run on while the pump is hidden. The scale is
        // reset below because the sequence may stop anywhere between 0.9 and 1.1.
        currentTool->stopActionByTag(kInflateTag);
        currentTool->setScale(1);
        currentTool->setVisible(false);
        // The slide is relative, so each one has to start from the waiting place; otherwise a tool
        // brought in again would end up 120 further left.
        currentTool->setPosition(kToolWaiting);
    }
    // A tool left unfinished gets its button back. For a finished one, putAway has set
    // toolFinished and the button stays hidden.
    if (!toolFinished && currentButton)
        currentButton->setVisible(true);
    engine::Sprite& brought = tool(n);
    brought.setVisible(true);
    currentTool = toolSprites[static_cast<std::size_t>(n - 1)];
    brought.runAction(tagged(engine::MoveBy::create(kSlideSeconds, kToolSlide), kSlideTag));
    currentButton = toolButtons[static_cast<std::size_t>(n - 1)];
    currentButton->setVisible(false);
    // From here the flag speaks for the new tool, which has done nothing yet.
    toolFinished = false;
}

// ---- touch-move: the grabbed tool follows the finger and works ------------------------------

void TrackterCleaningScene::onTouchMoved(const engine::Touch& touch) {
    if (leaving_)
        return;
    // The point is bounded once and handed to every drag method; each returns at once unless its
    // own tool is grabbed. The pump has none, since its own sequence moves it.
    const Vec2 point = keptOnScreen(touch.getLocation(), origin, visibleSize);
    dragVacuum(point);
    dragSponge(point);
    dragSoap(point);
    dragShower(point);
    dragBrush(point);
    dragSprayBottle(point);
    dragTrowel(point);
    dragPolisher(point);
    dragCloth(point);
}

void TrackterCleaningScene::follow(int n, Vec2 point) {
    // A tool can be caught while still sliding in; the slide has to stop or it would go on
    // shifting the tool away from the finger.
    tool(n).stopActionByTag(kSlideTag);
    tool(n).setPosition(point);
}

void TrackterCleaningScene::keepWorking(engine::Sprite& effect, const engine::ActionPtr& cycle) {
    // This is called on every move, so the tag check keeps cycles from piling up. A cycle passed
    // in while one is running is simply dropped.
    if (!effect.getActionByTag(kWorkingTag))
        effect.runAction(tagged(engine::RepeatForever::create(cycle), kWorkingTag));
}

void TrackterCleaningScene::dragVacuum(Vec2 point) {
    if (!isGrabbed(kVacuum))
        return;
    // The vacuum is for after the shower. Used earlier it is hidden again, and since a hidden tool
    // isn't grabbed, the rest of the gesture does nothing.
    if (!tool5Done) {
        putBack(kVacuum);
        return;
    }
    keepWorking(*tool2Effect, engine::Sequence::create(engine::FadeIn::create(1), engine::FadeOut::create(1)));
    follow(kVacuum, point);
    // The flag may be raised again on later moves over the cleared layer, which changes nothing.
    // The tool stays in hand until onTouchEnded sees the flag and puts it away.
    if (overlaps(tool(kVacuum), *stainLayer) && rub(*stainLayer))
        stainCleared = true;
}

void TrackterCleaningScene::dragSponge(Vec2 point) {
    if (!isGrabbed(kSponge))
        return;
    follow(kSponge, point);
    if (overlaps(tool(kSponge), *mudLayer) && rub(*mudLayer))
        mudCleared = true;
}

void TrackterCleaningScene::dragSoap(Vec2 point) {
    // Once the job is closed the soap no longer follows the finger or touches the marks.
    if (!isGrabbed(kSoap) || !tool4Pending)
        return;
    follow(kSoap, point);
    // Foam that has come up fully collects in tool4Applied, which is the list the shower wipes. An
    // empty tool4Marks is the sign that the soap has finished.
    bringUp(tool4Marks, tool4Applied, tool(kSoap));
}

void TrackterCleaningScene::dragShower(Vec2 point) {
    if (!isGrabbed(kShower) || !tool5Pending)
        return;
    // Needs all the foam up first, because the shower's end is judged by tool4Applied being empty,
    // and it is empty before soaping too.
    if (!tool4Done) {
        putBack(kShower);
        return;
    }
    follow(kShower, point);
    // One move does both jobs: it takes foam off and brings drops up. Only the foam decides when
    // the shower is done, so drops may be left half raised.
    wipe(tool4Applied, tool(kShower));
    bringUp(tool5Marks, tool5Applied, tool(kShower));
}

void TrackterCleaningScene::dragBrush(Vec2 point) {
    if (!isGrabbed(kBrush))
        return;
    follow(kBrush, point);
    // Both tyres are tried on each move, since the brush may cover one, both or neither. The two
    // started flags swap places so that each call knows its own and the other's.
    scrubTyre(*frontTyreDust, frontTyrePending, frontRubStarted, backRubStarted);
    scrubTyre(*backTyreDust, backTyrePending, backRubStarted, frontRubStarted);
}

// Rubs one tyre for one move. The pending flag closes a tyre for good, so tyresCleaned goes up
// once for each tyre and reaches 2 when both are clean.
void TrackterCleaningScene::scrubTyre(engine::Sprite& dust, bool& pending, bool& rubStarted, bool& otherRubStarted) {
    if (!pending || !overlaps(tool(kBrush), dust))
        return;
    // The two tyres share one sound id. If the other tyre's loop is already playing, startLoop
    // leaves it alone and only the flag changes.
    if (!rubStarted) {
        startLoop(rubSoundId, kRubSound);
        rubStarted = true;
    }
    if (!rub(dust))
        return;
    pending = false;
    tyresCleaned += 1;
    stopLoop(rubSoundId);
    // The one rub sound stopped with this tyre; the other tyre starts it again when it is
    // scrubbed next.
    otherRubStarted = false;
}

void TrackterCleaningScene::dragSprayBottle(Vec2 point) {
    if (!isGrabbed(kSprayBottle) || !tool7Pending)
        return;
    // Polish goes on a dried tractor, so the cloth has to have finished; until then the bottle is
    // sent back to its button.
    if (!tool10Done) {
        putBack(kSprayBottle);
        return;
    }
    follow(kSprayBottle, point);
    // The bottle still follows the finger outside the tractor, but shows no spray there and raises
    // no marks.
    if (!overlaps(tool(kSprayBottle), *tractorSprite))
        return;
    using namespace engine;
    // One cycle lasts five seconds. The fade of zero length clears the picture at once, so that
    // the slow second fade-in starts from nothing.
    keepWorking(*tool7Effect, Sequence::create(FadeIn::create(1), DelayTime::create(1), FadeOut::create(0),
                                               FadeIn::create(2), FadeOut::create(1)));
    bringUp(tool7Marks, tool7Applied, tool(kSprayBottle));
}

void TrackterCleaningScene::dragTrowel(Vec2 point) {
    if (!isGrabbed(kTrowel) || !tool8Pending)
        return;
    follow(kTrowel, point);
    // Erasing takes the clod off the list of those still to be scraped, and the trowel is done
    // when that list is empty.
    std::erase_if(mudParticles, [&](const SpritePtr& clod) {
        if (!overlaps(*clod, tool(kTrowel)))
            return false;
        const std::uint8_t now = clod->getOpacity();
        // The lower bound makes every fading clod land on exactly kClodLeft, so the equality test
        // below can't be stepped over.
        if (now > kClodLeft)
            clod->setOpacity(static_cast<std::uint8_t>(std::max(static_cast<int>(kClodLeft), now - kMarkStep)));
        return clod->getOpacity() == kClodLeft;
    });
}

void TrackterCleaningScene::dragPolisher(Vec2 point) {
    if (!isGrabbed(kPolisher) || !tool9Pending)
        return;
    // Before the spray bottle has finished, tool7Applied may still be growing, so polishing waits
    // for tool7Done.
    if (!tool7Done) {
        putBack(kPolisher);
        return;
    }
    follow(kPolisher, point);
    wipe(tool7Applied, tool(kPolisher));
}

void TrackterCleaningScene::dragCloth(Vec2 point) {
    if (!isGrabbed(kCloth) || !tool10Pending)
        return;
    if (!tool5Done) {
        putBack(kCloth);
        return;
    }
    follow(kCloth, point);
    // tool5Applied holds the drops that came up fully and those added at the shower's end, so the
    // cloth has one list to empty.
    wipe(tool5Applied, tool(kCloth));
}

// ---- touch-up: a tool whose work is done goes; the page turn; the shine ---------------------

void TrackterCleaningScene::onTouchEnded(const engine::Touch&) {
    if (leaving_)
        return;
    // Each block asks for work done and the tool still grabbed. putAway hides the tool, which ends
    // the grab, so no later touch-up can reward the same job twice.
    if (stainCleared && isGrabbed(kVacuum)) {
        putAway(kVacuum);
        stainCleared = false;
        reward();
        stopLoop(airSoundId);
    }
    if (mudCleared && isGrabbed(kSponge)) {
        putAway(kSponge);
        mudCleared = false;
        reward();
    }
    if (tool4Pending && isGrabbed(kSoap) && tool4Marks.empty()) {
        tool4Pending = false;
        putAway(kSoap);
        reward();
        // The dust lies at z 2, under the foam at z 3, so it is taken away while covered and the
        // shower then uncovers a tractor without it.
        tractorDust->setVisible(false);
        tool4Done = true;
        finishPage(kSoap);
    }
    // tool4Applied is also empty before the first foam comes up, so tool4Done is needed to tell
    // wiped from not yet soaped.
    if (tool5Pending && isGrabbed(kShower) && tool4Applied.empty() && tool4Done) {
        tool5Pending = false;
        tool5Done = true;
        putAway(kShower);
        showerParticle->stopSystem();
        reward();
        stopLoop(showerSoundId);
        finishPage(kShower);
        // Drops the shower only half brought up would stay on the clean tractor for good:
        // the cloth wipes them with the others.
        std::erase_if(tool5Marks, [this](const SpritePtr& drop) {
            // Drops the shower never reached are still at 0 and stay behind unseen. Moving them
            // too would oblige the cloth to pass over spots where nothing shows.
            if (drop->getOpacity() == 0)
                return false;
            // A drop left at 75, for example, is gone after three moves of the cloth. No drop
            // comes up any more, because tool5Pending is already false.
            tool5Applied.push_back(drop);
            return true;
        });
    }
    if ((!frontTyrePending || !backTyrePending) && isGrabbed(kBrush)) {
        // Asked for as soon as one tyre is clean, but fadeOutBursh does nothing until the count is
        // 2.
        tool(kBrush).runAction(engine::CallFunc::create([this] { fadeOutBursh(); }));
        stopLoop(rubSoundId);
    }
    if (tool7Pending && isGrabbed(kSprayBottle) && tool7Marks.empty() && tool10Done) {
        tool7Pending = false;
        putAway(kSprayBottle);
        reward();
        stopLoop(spraySoundId);
        tool7Done = true;
    }
    // No earlier tool is required here: the list starts with the clods from kYard and only the
    // trowel shortens it.
    if (tool8Pending && mudParticles.empty() && isGrabbed(kTrowel)) {
        tool8Pending = false;
        putAway(kTrowel);
        reward();
    }
    // The list is empty before any polish is sprayed as well; tool7Done shows that it was filled
    // and then wiped.
    if (tool9Pending && tool7Applied.empty() && tool7Done && isGrabbed(kPolisher)) {
        tool9Pending = false;
        putAway(kPolisher);
        reward();
        stopLoop(machineSoundId);
    }
    if (tool10Pending && tool5Applied.empty() && tool5Done && isGrabbed(kCloth)) {
        putAway(kCloth);
        tool10Pending = false;
        reward();
        // Opens the spray bottle, which is turned back until this is set.
        tool10Done = true;
        finishPage(kCloth);
    }
    if (isWashed() && !shining_) {
        // isWashed stays true from now on, so without this flag every further touch-up in the
        // second of fading would start another shine and another scene change.
        shining_ = true;
        shineLayer->runAction(engine::Sequence::create(engine::FadeIn::create(kShineSeconds),
                                                       engine::CallFunc::create([this] { goToNextScene(); })));
    }
    // Asked on every touch-up, whichever tool was in hand; it does nothing until the whole first
    // page is finished.
    turnThePageIfDone();
}

// A cancelled touch closes no job. Opacities, lists and flags stay as they are, and the next
// touch-up with the tool in hand looks at them.
void TrackterCleaningScene::onTouchCancelled(const engine::Touch&) {}

// Runs at the end of the pump's sequence, not on a touch-up, so it has to ask for the page turn
// itself. If the pump was touched twice, the second sequence to end finds inflating false and does
// nothing.
void TrackterCleaningScene::hideItem1() {
    if (!inflating || !isGrabbed(kPump))
        return;
    putAway(kPump);
    inflating = false;
    reward();
    finishPage(kPump);
    turnThePageIfDone();
}

void TrackterCleaningScene::fadeOutBursh() {
    // The call arrives through an action, so more than one may be waiting when the brush is done;
    // finished_ lets only the first through.
    if (tyresCleaned != 2 || finished_[kBrush - 1])
        return;
    putAway(kBrush);
    reward();
    stopEveryLoop();
    finishPage(kBrush);
    turnThePageIfDone();
}

// Retires a tool for good, along with its button. It must come after any isGrabbed test, since
// that fails once the tool is hidden.
void TrackterCleaningScene::putAway(int n) {
    engine::Sprite& done = tool(n);
    done.setVisible(false);
    done.setLocalZOrder(kGoneZ);
    button(n).setVisible(false);
    finished_[static_cast<std::size_t>(n - 1)] = true;
    // Only the tool in use may set this, because the next generatedItems reads it to decide
    // whether the current button comes back.
    if (currentTool.get() == &done)
        toolFinished = true;
}

// Sends a tool used too early back to its button. The job stays open and toolFinished is left
// alone, so pressing the button brings the tool in again from the waiting place.
void TrackterCleaningScene::putBack(int n) {
    tool(n).setVisible(false);
    button(n).setVisible(true);
}

void TrackterCleaningScene::reward() {
    starParticle->resetSystem();
    playEffect(kSparkle);
}

void TrackterCleaningScene::finishPage(int n) {
    // A tool that isn't on the first page matches no entry and changes nothing. kFirstPage is
    // indexed by the size of pageFlags, so the two must keep the same length.
    for (std::size_t i = 0; i < pageFlags.size(); ++i)
        if (kFirstPage[i] == n)
            pageFlags[i] = true;
}

void TrackterCleaningScene::turnThePageIfDone() {
    if (!std::all_of(pageFlags.begin(), pageFlags.end(), [](bool flag) { return flag; }))
        return;
    // All ten buttons rise together: button 3 goes from -40 to 560 and button 6 from 562 to 1162.
    // Finished buttons move too, but they are hidden.
    for (const auto& b : toolButtons)
        b->runAction(engine::MoveTo::create(kPageTurnSeconds, {b->getPositionX(), b->getPositionY() + kPageTurn}));
    // Makes the page turn a single event; with the flags left up, the next touch-up would send the
    // buttons another 600 higher.
    pageFlags.fill(false);
}

void TrackterCleaningScene::stopEveryLoop() {
    engine::Director::get().audio().stopAllEffects();
    // The ids must be cleared along with the sounds, because startLoop refuses to play while its
    // id isn't 0.
    for (unsigned* id : {&airSoundId, &rubSoundId, &showerSoundId, &spraySoundId, &machineSoundId})
        *id = 0;
}

void TrackterCleaningScene::goToNextScene() {
    if (leaving_)
        return;
    // Set before the hand-over, so that a second call returns early and the touch handlers ignore
    // input while the fade runs.
    leaving_ = true;
    handOver(LeaveSound::StopMusicAndEffects, TruckRunningScene::createScene, engine::TransitionKind::Fade, 2);
}
