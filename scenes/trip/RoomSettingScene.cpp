/*
 * Plays a room-tidying level as a chain of phases driven by touches: open the window, clean with
 * the two tools, then put the furnishings in place. takeFromTray brings a piece out and sets
 * isBusy, onTouchBegan marks it as taken, and onTouchMoved offers the point to the drag methods,
 * which ignore it unless their piece is out. A finished piece clears isBusy and goes through
 * celebrate, which counts it. The tray, the outlines and the end of the level wait for
 * onTouchEnded, so they come when a finger lifts.
 */
#include "RoomSettingScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "common/Rubbing.h"
#include "common/Stage.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

using namespace stage;
using R = RoomSettingScene;

constexpr int kPieceCount = 9;
// The tools share the numbers 1 to 9 with the furnishings, so one n serves the tray, the outlines,
// the pieces, kSlides and piecePending, at index n - 1.
constexpr int kDuster = 4;
constexpr int kMop = 7;
constexpr int kFireplace = 9;
// The furnishings in the order a touch or a drag tries them.
constexpr int kFurnishings[] = {1, 2, 3, 5, 6, 8, 9};
constexpr int kTools[] = {kDuster, kMop};

constexpr Vec2 kWindowPosition{634.3662f, 422.99997f};
constexpr Vec2 kHandPosition{753.52124f, 435.99994f};

constexpr int kHandZ = 10;
constexpr int kWindowClosedZ = 2;
constexpr int kWindowOpenZ = 1;
constexpr int kButtonZ = 5;
constexpr int kOutlineZ = 2;
constexpr int kToolOutlineZ = -1; // behind the background: never seen
constexpr int kFireZ = 1;
// A waiting piece lies behind the background, which is at 0. Handed out, it rises to 6, above the
// tray buttons at 5, and once finished it drops to -10.
constexpr int kPieceWaitingZ = -6;
constexpr int kPieceOutZ = 6;
constexpr int kGoneZ = -10;
constexpr int kDirtZ = 1;
constexpr int kCobwebZ = 1;

// 110 of 255, a little over two fifths opaque; both fire pictures start with it.
constexpr std::uint8_t kFaint = 110;
// A furnishing's own picture is clear at its place until it is put there; its ghost shows.
constexpr std::uint8_t kClearUntilPlaced = 0;
constexpr int kGhostZ = -1;
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kScrubStep = 5;
constexpr float kSlide = 100;
constexpr double kSlideSeconds = 1;
constexpr double kFadeSeconds = 1;
constexpr double kPulseSeconds = 1;
constexpr float kPulseSmall = 0.9f;
// This tags an action, not a sprite, so it has nothing to do with the web whose sprite tag is also
// 1.
constexpr int kCobwebFadeTag = 1;
// Seven furnishings and two tools. Opening the window is not counted.
constexpr int kTasks = 9;

constexpr const char* kSparkle = "Sounds/sparkle.mp3";

// clang-format off
const Row<R> kRoom[] = {
    {&R::background, picture("FarmhouseRoomSettingScene/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&R::closedWindow, picture("FarmhouseRoomSettingScene/window/1.png"), nullptr, kWindowClosedZ, kWindowPosition, kCentre, kShown, still()},
    {&R::openWindow, picture("FarmhouseRoomSettingScene/window/2.png"), nullptr, kWindowOpenZ, kWindowPosition, kCentre, kHidden, still()},
};

// The tray, button n at row n; the two tools pulse. Shown when the window has been opened.
const Row<R> kTray[kPieceCount] = {
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/1.png"), nullptr, kButtonZ, {356.33798f, 65.00003f}, kCentre, {.hidden = true, .tag = 1}, still()},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/2.png"), nullptr, kButtonZ, {490.70422f, 65.00003f}, kCentre, {.hidden = true, .tag = 2}, still()},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/3.png"), nullptr, kButtonZ, {622.53516f, 65.00003f}, kCentre, {.hidden = true, .tag = 3}, still()},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/4.png"), nullptr, kButtonZ, {228.7324f, 65.00003f}, kCentre, {.hidden = true, .tag = 4}, pulse(1.0f, kPulseSmall, kPulseSeconds)},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/5.png"), nullptr, kButtonZ, {879.43665f, 65.00003f}, kCentre, {.hidden = true, .tag = 5}, still()},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/6.png"), nullptr, kButtonZ, {876.90137f, 301}, kCentre, {.hidden = true, .tag = 6}, still()},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/7.png"), nullptr, kButtonZ, {96.90137f, 65.00003f}, kCentre, {.hidden = true, .tag = 7}, pulse(1.0f, kPulseSmall, kPulseSeconds)},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/8.png"), nullptr, kButtonZ, {876.90137f, 181.00005f}, kCentre, {.hidden = true, .tag = 8}, still()},
    {&R::trayButtons, picture("FarmhouseRoomSettingScene/buttons/9.png"), nullptr, kButtonZ, {753.52106f, 65.00003f}, kCentre, {.hidden = true, .tag = 9}, still()},
};

// Where each piece belongs, faint until it is there; shown when the room is clean. The tools
// have no place of their own: their outlines stay behind the background.
const Row<R> kOutlines[kPieceCount] = {
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/1.png"), nullptr, kOutlineZ, {656.33813f, 224}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 1}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/2.png"), nullptr, kOutlineZ, {620.8451f, 134}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 2}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/3.png"), nullptr, kOutlineZ, {585.3522f, 272.99997f}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 3}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/4.png"), nullptr, kToolOutlineZ, {558.30975f, 218}, kCentre, {.hidden = true, .tag = 4}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/5.png"), nullptr, kOutlineZ, {114.64789f, 289}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 5}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/6.png"), nullptr, kOutlineZ, {260, 465}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 6}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/7.png"), nullptr, kToolOutlineZ, {96.90137f, 65.00003f}, kCentre, {.hidden = true, .tag = 7}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/8.png"), nullptr, kOutlineZ, {47.88733f, 472.99997f}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 8}, still()},
    {&R::pieceOutlines, picture("FarmhouseRoomSettingScene/RoomThings/9.png"), nullptr, kOutlineZ, {284.50696f, 271.00003f}, kCentre, {.hidden = true, .opacity = kClearUntilPlaced, .tag = 9}, still()},
};

// Each furnishing's place shows as a pale ghost of its shape, drawn behind its picture, which
// is clear until the piece is put there and then hides the ghost.
const Row<R> kGhosts[] = {
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/1.png"), item(&R::pieceOutlines, 1), kGhostZ, {140, 80}, kCentre, kShown, still()},
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/2.png"), item(&R::pieceOutlines, 2), kGhostZ, {120, 25}, kCentre, kShown, still()},
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/3.png"), item(&R::pieceOutlines, 3), kGhostZ, {45, 25}, kCentre, kShown, still()},
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/5.png"), item(&R::pieceOutlines, 5), kGhostZ, {50, 118}, kCentre, kShown, still()},
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/6.png"), item(&R::pieceOutlines, 6), kGhostZ, {70, 55}, kCentre, kShown, still()},
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/8.png"), item(&R::pieceOutlines, 8), kGhostZ, {45, 45}, kCentre, kShown, still()},
    {nullptr, picture("FarmhouseRoomSettingScene/RoomThings/outline/9.png"), item(&R::pieceOutlines, 9), kGhostZ, {120, 100}, kCentre, kShown, still()},
};

// The fire in the fireplace outline: a steady low fire and a flare fading over it.
const Row<R> kFire[] = {
    {&R::steadyFire, picture("FarmhouseRoomSettingScene/RoomThings/fire/1.png"), item(&R::pieceOutlines, kFireplace), kFireZ, {119.71835f, 55.00003f}, kCentre, {.opacity = kFaint}, still()},
    {&R::flickeringFire, picture("FarmhouseRoomSettingScene/RoomThings/fire/2.png"), item(&R::pieceOutlines, kFireplace), kFireZ, {119.71835f, 55.00003f}, kCentre, {.opacity = kFaint}, fading(kFadeSeconds, kFadeSeconds)},
};

// The pieces as the tray hands them out: hidden where they wait, off screen for those that
// slide in, in the room for the tools.
const Row<R> kPieces[kPieceCount] = {
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/1.png"), nullptr, kPieceWaitingZ, {0, 300.9999f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/2.png"), nullptr, kPieceWaitingZ, {0, 300.9999f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/3.png"), nullptr, kPieceWaitingZ, {0, 300.9999f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/4.png"), nullptr, kPieceWaitingZ, {496.90143f, 368.99997f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/5.png"), nullptr, kPieceWaitingZ, {1000, 330.99997f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/6.png"), nullptr, kPieceWaitingZ, {1000, 330.99997f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/7.png"), nullptr, kPieceWaitingZ, {496.90143f, 368.99997f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/8.png"), nullptr, kPieceWaitingZ, {1000, 330.99997f}, kCentre, kHidden, still()},
    {&R::pieces, picture("FarmhouseRoomSettingScene/RoomThings/9.png"), nullptr, kPieceWaitingZ, {1000, 330.99997f}, kCentre, kHidden, still()},
};

// The webs enter cobwebs in row order, and dragDuster uses the same index for webCleared, so
// another web row needs another entry there.
const Row<R> kDirt[] = {
    {&R::floorDirt, picture("FarmhouseRoomSettingScene/floor-dirt.png"), nullptr, kDirtZ, {494.08453f, 90}, kCentre, kShown, still()},
    {&R::cobwebs, picture("FarmhouseRoomSettingScene/web.png"), nullptr, kCobwebZ, {42.816895f, 558}, kCentre, {.tag = 1}, still()},
    {&R::cobwebs, picture("FarmhouseRoomSettingScene/web.png"), nullptr, kCobwebZ, {221.97186f, 558}, kCentre, {.tag = 2}, still()},
    {&R::cobwebs, picture("FarmhouseRoomSettingScene/web.png"), nullptr, kCobwebZ, {430, 558}, kCentre, {.tag = 3}, still()},
};
// clang-format on

// How far piece n slides in from where it waits when the tray hands it out (0: it appears).
constexpr float kSlides[kPieceCount] = {kSlide, kSlide, kSlide, 0, -kSlide, -kSlide, 0, -kSlide, -kSlide};

// Has to agree with kTools and kFurnishings: the tray asks this function what it may hand out,
// while picking up a piece goes by the arrays.
bool isTool(int n) { return n == kDuster || n == kMop; }

// The sprite is hidden and sunk but stays in its vector, so the numbers of the other buttons and
// pieces still fit their index.
void putAway(engine::Sprite& sprite) {
    sprite.setLocalZOrder(kGoneZ);
    sprite.setVisible(false);
}

} // namespace

bool RoomSettingScene::init() {
    if (!initFrame())
        return false;
    doneCount = 0;

    // The hand stands to the right of the window, x 753.5 against 634.4, and stays until
    // onTouchEnded brings up the tray.
    auto hand = indicator.getIndicator();
    hand->setPosition(kHandPosition);
    addChild(hand, kHandZ);
    indicator.LeftAndRightMovement();

    isDragging = false;
    isBusy = false;
    isWindowOpen = false;
    isTrayShown = false;
    areCobwebsDone = false;
    isFloorDone = false;
    // Progress is kept apart from the sprites. piecePending is true until a piece is finished,
    // webCleared turns from 0 to 1 for a swept web, and floorState goes from 0 (dirty) to 1
    // (clean) to 2 (outlines shown).
    piecePending.fill(true);
    webCleared.fill(0);
    floorState = 0;

    // Emptied before the tables are built, since leftover sprites would put piece n out of step
    // with its number.
    trayButtons.clear();
    pieceOutlines.clear();
    pieces.clear();
    cobwebs.clear();
    build(*this, *this, kRoom);
    build(*this, *this, kTray);
    build(*this, *this, kOutlines);
    // The ghosts and the fire hang on sprites in pieceOutlines, so kOutlines has to be built
    // before these two tables.
    build(*this, *this, kGhosts);
    build(*this, *this, kFire);
    build(*this, *this, kPieces);
    build(*this, *this, kDirt);
    return true;
}

bool RoomSettingScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = touch.getLocation();

    // The flag makes this a one-time step, so later taps at the window do not repeat the burst.
    if (isPicked(*closedWindow, point) && !isWindowOpen) {
        openWindow->setVisible(true);
        closedWindow->setVisible(false);
        burstAt(*starParticle, kWindowPosition);
        isWindowOpen = true;
    }

    // The tray hands out the tools while the room is being cleaned, the furniture afterwards.
    if (!isBusy && isWindowOpen) {
        // isBusy stays set from the moment a piece is handed out until it is finished, so a later
        // touch gets nothing new from the tray while a piece is still out.
        const bool furnishing = isFurnishingPhase();
        for (int n = 1; n <= kPieceCount; ++n)
            if (isPicked(button(n), point) && (furnishing ? !isTool(n) : isTool(n)))
                takeFromTray(n);
    }

    // The spans look straight into the constant arrays, so nothing is copied. The array order
    // settles ties: with pieces 2 and 5 both under the finger, 2 is taken and the search stops.
    const std::span<const int> candidates =
        isFurnishingPhase() ? std::span<const int>(kFurnishings) : std::span<const int>(kTools);
    for (int n : candidates) {
        if (isPicked(piece(n), point)) {
            piece(n).setTag(n);
            // Leaving the tray is not enough for a piece to be dragged; the child has to touch the
            // piece itself, and that is recorded here.
            pieceTaken_[static_cast<std::size_t>(n - 1)] = true;
            isDragging = true;
            break;
        }
    }
    return true;
}

void RoomSettingScene::takeFromTray(int n) {
    piece(n).setLocalZOrder(kPieceOutZ);
    piece(n).setVisible(true);
    // Pieces 1 to 3 wait at x = 0 and slide to 100; pieces 5, 6, 8 and 9 wait at 1000 and slide to
    // 900. The tools have a slide of 0 and simply appear at their waiting place.
    if (kSlides[n - 1] != 0)
        piece(n).runAction(engine::MoveBy::create(kSlideSeconds, {kSlides[n - 1], 0}));
    putAway(button(n));
    isBusy = true;
}

void RoomSettingScene::onTouchMoved(const engine::Touch& touch) {
    if (!isDragging)
        return;
    const Vec2 point = touch.getLocation();
    // isDragging is read once, before the loop. If a piece is finished halfway through, the
    // methods for the later numbers are still called and rely on their own tests to do nothing.
    for (int n = 1; n <= kPieceCount; ++n) {
        if (n == kDuster)
            dragDuster(point);
        else if (n == kMop)
            dragMop(point);
        else
            dragFurnishing(n, point);
    }
}

void RoomSettingScene::dragFurnishing(int n, Vec2 point) {
    engine::Sprite& movable = piece(n);
    const std::size_t index = static_cast<std::size_t>(n - 1);
    // The outline test holds furniture back until the room is clean, because the outlines stay
    // hidden until then. The piecePending test keeps a finished piece from being counted again.
    if (!movable.isVisible() || !isTaken(n) || !outline(n).isVisible() || !piecePending[index])
        return;
    movable.setPosition(point);
    // An overlap is enough; the piece need not be centred on its place. Short of that it stays
    // where the last move left it, as a release does not send it home.
    if (!overlaps(movable, outline(n)))
        return;
    movable.runAction(engine::FadeOut::create(kFadeSeconds));
    putAway(movable);
    // What stands in the room from now on is the outline sprite made opaque, not the dragged one,
    // so the furnishing sits exactly at its row's position wherever the finger was.
    outline(n).setOpacity(kOpaque);
    piecePending[index] = false;
    celebrate(n);
    isDragging = false;
    isBusy = false;
}

void RoomSettingScene::dragDuster(Vec2 point) {
    engine::Sprite& duster = piece(kDuster);
    // The visibility test also guards against a second celebration: the finished duster is hidden,
    // so later moves return here.
    if (!duster.isVisible() || !isTaken(kDuster))
        return;
    duster.setPosition(point);
    for (std::size_t k = 0; k < cobwebs.size(); ++k) {
        engine::Sprite& web = *cobwebs[k];
        if (!overlaps(web, duster))
            continue;
        // A web counts as swept from the first contact, not from the end of its 1 s fade, so the
        // duster can be finished while webs are still fading.
        webCleared[k] = 1;
        // Sweeping over a web again starts its fade afresh from where it has got to.
        web.stopActionByTag(kCobwebFadeTag);
        auto fade = engine::Sequence::create(engine::DelayTime::create(0), engine::FadeOut::create(kFadeSeconds));
        // The tag goes on the whole sequence, the action handed to the web, so that
        // stopActionByTag can find it on the next sweep.
        fade->setTag(kCobwebFadeTag);
        web.runAction(fade);
    }
    // One missed web keeps the duster out: with webs 1 and 3 swept the entries are 1, 0, 1 and the
    // task goes on.
    if (std::all_of(webCleared.begin(), webCleared.end(), [](int cleared) { return cleared == 1; })) {
        putAway(duster);
        celebrate(kDuster);
        areCobwebsDone = true;
        isDragging = false;
        isBusy = false;
    }
}

void RoomSettingScene::dragMop(Vec2 point) {
    engine::Sprite& mop = piece(kMop);
    const std::size_t index = static_cast<std::size_t>(kMop - 1);
    if (!mop.isVisible() || !isTaken(kMop) || !piecePending[index])
        return;
    mop.setPosition(point);
    if (!overlaps(mop, *floorDirt))
        return;
    // Called once for a move that overlaps the dirt, so the scrubbing advances with the number of
    // such moves, not with time or distance. A true result finishes the mop's task.
    if (rubbing::rubOff(*floorDirt, kScrubStep)) {
        // onTouchEnded waits for this 1, together with the swept webs, before it shows the
        // outlines.
        floorState = 1;
        putAway(mop);
        celebrate(kMop);
        isDragging = false;
        isFloorDone = true;
        isBusy = false;
        piecePending[index] = false;
    }
}

void RoomSettingScene::celebrate(int n) {
    // The burst goes off at the piece's tray button, not where the piece was put: for the
    // fireplace that is {753.5, 65}.
    burstAt(*starParticle, kTray[n - 1].place.point);
    playEffect(kSparkle);
    // Has to run once per piece, because onTouchEnded tests the count for equality with 9.
    doneCount += 1;
}

void RoomSettingScene::onTouchEnded(const engine::Touch&) {
    // The window opens on touch down and the tray follows when the finger lifts. isTrayShown keeps
    // this to one run; running it again would bring back buttons that were already put away.
    if (isWindowOpen && !isTrayShown) {
        for (auto& tile : trayButtons)
            tile->setVisible(true);
        indicator.hide();
        isTrayShown = true;
    }
    const bool websSwept = std::all_of(webCleared.begin(), webCleared.end(), [](int cleared) { return cleared == 1; });
    // The tools may be finished in either order. Moving floorState on to 2 makes this condition
    // false at later releases, so the outlines are revealed once.
    if (websSwept && floorState == 1) {
        for (auto& place : pieceOutlines)
            place->setVisible(true);
        floorState = 2;
    }
    // The last piece is finished during a move, so the level ends when the finger lifts and the
    // furnished room stays in view until then.
    if (doneCount == kTasks)
        goToSelectionScene();
}

void RoomSettingScene::onTouchCancelled(const engine::Touch&) {}

void RoomSettingScene::goToSelectionScene() { leaveLevel(LeaveSound::StopMusic); }
