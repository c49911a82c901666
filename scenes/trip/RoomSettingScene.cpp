#include "RoomSettingScene.h"

#include "actions/Action.h"
#include "common/Picking.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

using engine::Vec2;

constexpr int kPieceCount = 9;
constexpr int kDuster = 4;
constexpr int kMop = 7;
constexpr int kFireplace = 9;
// The furnishings in the order a touch or a drag tries them.
constexpr int kFurnishings[] = {1, 2, 3, 5, 6, 8, 9};
constexpr int kTools[] = {kDuster, kMop};

constexpr Vec2 kWindowPosition{634.3662f, 422.99997f};
constexpr Vec2 kHandPosition{753.52124f, 435.99994f};
constexpr Vec2 kDirtPosition{494.08453f, 90};
constexpr Vec2 kFirePosition{119.71835f, 55.00003f}; // in the fireplace outline
constexpr Vec2 kCobwebPositions[3] = {{42.816895f, 623}, {221.97186f, 618}, {32.675903f, 285}};

constexpr int kHandZ = 10;
constexpr int kWindowClosedZ = 2;
constexpr int kWindowOpenZ = 1;
constexpr int kButtonZ = 5;
constexpr int kOutlineZ = 2;
constexpr int kToolOutlineZ = -1; // behind the background: never seen
constexpr int kFireZ = 1;
constexpr int kPieceWaitingZ = -6;
constexpr int kPieceOutZ = 6;
constexpr int kGoneZ = -10;
constexpr int kDirtZ = 1;
constexpr int kCobwebZ = 1;

constexpr std::uint8_t kFaint = 110;
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kScrubStep = 5;
constexpr float kSlide = 100;
constexpr double kSlideSeconds = 1;
constexpr double kFadeSeconds = 1;
constexpr double kPulseSeconds = 1;
constexpr float kPulseSmall = 0.9f;
constexpr int kCobwebFadeTag = 1;
constexpr int kOpenedLevel = 5;
constexpr int kTasks = 9;

constexpr const char* kSparkle = "Sounds/sparkle.mp3";

// Piece n at index n - 1: its tray button, its place in the room (the outline), where the
// piece waits before it is taken, and which way it slides in (0 for the tools, which appear
// where they stand).
struct PieceRow {
    Vec2 button;
    Vec2 outline;
    Vec2 start;
    float slide;
};

constexpr PieceRow kPieces[kPieceCount] = {
    {{356.33798f, 65.00003f}, {656.33813f, 224}, {0, 300.9999f}, kSlide},
    {{490.70422f, 65.00003f}, {620.8451f, 136}, {0, 300.9999f}, kSlide},
    {{622.53516f, 65.00003f}, {585.3522f, 272.99997f}, {0, 300.9999f}, kSlide},
    {{228.7324f, 65.00003f}, {558.30975f, 218}, {496.90143f, 368.99997f}, 0},
    {{879.43665f, 65.00003f}, {114.64789f, 289}, {1000, 330.99997f}, -kSlide},
    {{876.90137f, 301}, {260, 465}, {1000, 330.99997f}, -kSlide},
    {{96.90137f, 65.00003f}, {96.90137f, 65.00003f}, {496.90143f, 368.99997f}, 0},
    {{876.90137f, 181.00005f}, {47.88733f, 472.99997f}, {1000, 330.99997f}, -kSlide},
    {{753.52106f, 65.00003f}, {284.50696f, 271.00003f}, {1000, 330.99997f}, -kSlide},
};

const PieceRow& row(int n) { return kPieces[n - 1]; }

bool isTool(int n) { return n == kDuster || n == kMop; }

std::string buttonPicture(int n) { return "FarmhouseRoomSettingScene/buttons/" + std::to_string(n) + ".png"; }
std::string thingPicture(int n) { return "FarmhouseRoomSettingScene/RoomThings/" + std::to_string(n) + ".png"; }
std::string firePicture(int n) { return "FarmhouseRoomSettingScene/RoomThings/fire/" + std::to_string(n) + ".png"; }

void putAway(engine::Sprite& sprite) {
    sprite.setLocalZOrder(kGoneZ);
    sprite.setVisible(false);
}

std::shared_ptr<engine::Sprite> picture(const std::string& file, Vec2 position) {
    auto sprite = engine::Sprite::create(file);
    sprite->setPosition(position);
    return sprite;
}

} // namespace

bool RoomSettingScene::init() {
    if (!initFrame())
        return false;
    doneCount = 0;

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
    piecePending.fill(true);
    webCleared.fill(0);
    floorState = 0;

    background = picture("FarmhouseRoomSettingScene/bg.png",
                         {visibleSize.width / 2 + origin.x, visibleSize.height / 2 + origin.y});
    addChild(background, 0);
    closedWindow = picture("FarmhouseRoomSettingScene/window/1.png", kWindowPosition);
    addChild(closedWindow, kWindowClosedZ);
    openWindow = picture("FarmhouseRoomSettingScene/window/2.png", kWindowPosition);
    openWindow->setVisible(false);
    addChild(openWindow, kWindowOpenZ);

    for (int n = 1; n <= kPieceCount; ++n) {
        auto tile = engine::Sprite::create(buttonPicture(n));
        tile->setVisible(false);
        addChild(tile, kButtonZ);
        tile->setTag(n);
        trayButtons.push_back(tile);
    }
    for (int n = 1; n <= kPieceCount; ++n)
        button(n).setPosition(row(n).button);
    for (int n : kTools)
        button(n).runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(kPulseSeconds, 1.0f), engine::ScaleTo::create(kPulseSeconds, kPulseSmall))));

    for (int n = 1; n <= kPieceCount; ++n) {
        auto place = engine::Sprite::create(thingPicture(n));
        addChild(place, kOutlineZ);
        place->setTag(n);
        place->setOpacity(kFaint);
        pieceOutlines.push_back(place);
    }
    for (int n = 1; n <= kPieceCount; ++n) {
        outline(n).setPosition(row(n).outline);
        if (isTool(n)) {
            outline(n).setOpacity(kOpaque);
            outline(n).setLocalZOrder(kToolOutlineZ);
        }
    }
    for (auto& place : pieceOutlines)
        place->setVisible(false);

    steadyFire = picture(firePicture(1), kFirePosition);
    steadyFire->setOpacity(kFaint);
    outline(kFireplace).addChild(steadyFire, kFireZ);
    flickeringFire = picture(firePicture(2), kFirePosition);
    flickeringFire->setOpacity(kFaint);
    outline(kFireplace).addChild(flickeringFire, kFireZ);
    flickeringFire->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::FadeIn::create(kFadeSeconds))));

    for (int n = 1; n <= kPieceCount; ++n) {
        auto movable = picture(thingPicture(n), row(n).start);
        addChild(movable, kPieceWaitingZ);
        movable->setVisible(false);
        pieces[static_cast<std::size_t>(n - 1)] = movable;
    }

    floorDirt = picture("FarmhouseRoomSettingScene/floor-dirt.png", kDirtPosition);
    floorDirt->setOpacity(kOpaque);
    addChild(floorDirt, kDirtZ);

    for (int k = 1; k <= 3; ++k) {
        auto web = picture("FarmhouseRoomSettingScene/web.png", kCobwebPositions[k - 1]);
        addChild(web, kCobwebZ);
        web->setTag(k);
        cobwebs.push_back(web);
    }
    return true;
}

bool RoomSettingScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 point = touch.getLocation();

    if (isPicked(*closedWindow, point) && !isWindowOpen) {
        openWindow->setVisible(true);
        closedWindow->setVisible(false);
        starParticle->setPosition(kWindowPosition);
        starParticle->resetSystem();
        isWindowOpen = true;
    }

    // The tray hands out the tools while the room is being cleaned, the furniture afterwards.
    if (!isBusy && isWindowOpen) {
        const bool furnishing = isFurnishingPhase();
        for (int n = 1; n <= kPieceCount; ++n)
            if (isPicked(button(n), point) && (furnishing ? !isTool(n) : isTool(n)))
                takeFromTray(n);
    }

    const std::span<const int> candidates =
        isFurnishingPhase() ? std::span<const int>(kFurnishings) : std::span<const int>(kTools);
    for (int n : candidates) {
        if (isPicked(piece(n), point)) {
            piece(n).setTag(n);
            isDragging = true;
            break;
        }
    }
    return true;
}

void RoomSettingScene::takeFromTray(int n) {
    piece(n).setLocalZOrder(kPieceOutZ);
    piece(n).setVisible(true);
    if (row(n).slide != 0)
        piece(n).runAction(engine::MoveBy::create(kSlideSeconds, {row(n).slide, 0}));
    putAway(button(n));
    isBusy = true;
}

void RoomSettingScene::onTouchMoved(const engine::Touch& touch) {
    if (!isDragging)
        return;
    const Vec2 point = touch.getLocation();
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
    if (!movable.isVisible() || movable.getTag() != n || !outline(n).isVisible() || !piecePending[index])
        return;
    movable.setPosition(point);
    if (!overlaps(movable, outline(n)))
        return;
    movable.runAction(engine::FadeOut::create(kFadeSeconds));
    putAway(movable);
    outline(n).setOpacity(kOpaque);
    piecePending[index] = false;
    celebrate(n);
    isDragging = false;
    isBusy = false;
}

void RoomSettingScene::dragDuster(Vec2 point) {
    engine::Sprite& duster = piece(kDuster);
    if (!duster.isVisible() || duster.getTag() != kDuster)
        return;
    duster.setPosition(point);
    for (std::size_t k = 0; k < cobwebs.size(); ++k) {
        engine::Sprite& web = *cobwebs[k];
        if (!overlaps(web, duster))
            continue;
        webCleared[k] = 1;
        // Sweeping over a web again starts its fade afresh from where it has got to.
        web.stopActionByTag(kCobwebFadeTag);
        auto fade = engine::Sequence::create(engine::DelayTime::create(0), engine::FadeOut::create(kFadeSeconds));
        fade->setTag(kCobwebFadeTag);
        web.runAction(fade);
    }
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
    if (!mop.isVisible() || mop.getTag() != kMop || !piecePending[index])
        return;
    mop.setPosition(point);
    if (!overlaps(mop, *floorDirt))
        return;
    const std::uint8_t dirt = floorDirt->getOpacity();
    if (dirt > 0)
        floorDirt->setOpacity(static_cast<std::uint8_t>(dirt > kScrubStep ? dirt - kScrubStep : 0));
    if (floorDirt->getOpacity() == 0) {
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
    starParticle->setPosition(row(n).button);
    starParticle->resetSystem();
    playEffect(kSparkle);
    doneCount += 1;
}

void RoomSettingScene::onTouchEnded(const engine::Touch&) {
    if (isWindowOpen && !isTrayShown) {
        for (auto& tile : trayButtons)
            tile->setVisible(true);
        indicator.hide();
        isTrayShown = true;
    }
    const bool websSwept = std::all_of(webCleared.begin(), webCleared.end(), [](int cleared) { return cleared == 1; });
    if (websSwept && floorState == 1) {
        for (auto& place : pieceOutlines)
            place->setVisible(true);
        floorState = 2;
    }
    if (doneCount == kTasks)
        goToSelectionScene();
}

void RoomSettingScene::onTouchCancelled(const engine::Touch&) {}

void RoomSettingScene::goToSelectionScene() {
    SelectionScene::level = kOpenedLevel;
    handOver(LeaveSound::StopMusic, SelectionScene::createScene, engine::TransitionKind::Fade, 2);
}
