/*
 * Plays the room-setting level through simulated fingers and checks the scene's state after each
 * step. A tap opens the window and brings up the tray, the duster and the mop clean the room in
 * either order, and furnishings are then dragged onto their outlines until nine tasks are done.
 * The fixture's helpers build on one another in that order, so a test that needs furniture calls
 * cleanRoom first. Several results come at the release of the finger rather than at the move that
 * earned them, which is why many tests send down, move and up separately. A last test compares
 * drawn pixels instead of state.
 */
#include "GameHarness.h"
#include "HandOverChecks.h"

#include "nodes/Sprite.h"
#include "scenes/menus/SelectionScene.h"
#include "scenes/trip/RoomSettingScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Tapped to open the window, and also the spot where the star burst is expected when it opens.
const Vec2 kWindow{634.3662f, 422.99997f};
// Both tools appear here. The point touches no cobweb, so the cobweb test also returns to it to
// take the duster off a web.
const Vec2 kToolStart{496.90143f, 368.99997f};

// Piece n at index n - 1: its tray button, its place, and where it stands once slid in.
struct Piece {
    // Also where the star burst is expected once the piece's task is done, however far from the
    // tray the finger is by then.
    Vec2 button;
    // Where a furnishing has to be dragged. Tools 4 and 7 are finished by sweeping and rubbing, so
    // no test drags them here.
    Vec2 outline;
    // Valid for a furnishing one second after its button is tapped, and for a tool at once.
    Vec2 slidIn;
};

// Rows must stay in piece order, since lookups use n - 1. Pieces 1 to 3 come to rest at the left,
// 5, 6, 8 and 9 at the right, and the tools 4 and 7 share one start.
const Piece kPieces[9] = {
    {{356.33798f, 65.00003f}, {656.33813f, 224}, {100, 300.9999f}},
    {{490.70422f, 65.00003f}, {620.8451f, 134}, {100, 300.9999f}},
    {{622.53516f, 65.00003f}, {585.3522f, 272.99997f}, {100, 300.9999f}},
    {{228.7324f, 65.00003f}, {558.30975f, 218}, kToolStart},
    {{879.43665f, 65.00003f}, {114.64789f, 289}, {900, 330.99997f}},
    {{876.90137f, 301}, {260, 465}, {900, 330.99997f}},
    {{96.90137f, 65.00003f}, {96.90137f, 65.00003f}, kToolStart},
    {{876.90137f, 181.00005f}, {47.88733f, 472.99997f}, {900, 330.99997f}},
    {{753.52106f, 65.00003f}, {284.50696f, 271.00003f}, {900, 330.99997f}},
};

// Duster positions that touch the three cobwebs one at a time, and mop positions over the
// floor dirt and clear of it.
const Vec2 kOverWeb[3] = {{100, 560}, {222, 560}, {430, 560}};
// Two spots, so that rubbing by turns changes the finger's position with every move.
const Vec2 kMopOnDirt[2] = {{400, 200}, {420, 200}};
const Vec2 kMopOffDirt{496, 300};

// Googletest builds a new fixture for each test, so every test starts with its own harness and a
// dusty room.
class RoomSettingSceneTest : public ::testing::Test {
protected:
    // The fatal assertion keeps a test body from running on a null scene, which the helpers below
    // dereference unchecked.
    void SetUp() override {
        game.start("RoomSettingScene");
        ASSERT_NE(scene(), nullptr);
    }
    // Looked up afresh at each call. It gives null once another class of layer is running, so
    // nothing may be read through it after the level has handed over.
    RoomSettingScene* scene() { return dynamic_cast<RoomSettingScene*>(game.layer()); }
    // Numbers run from 1 to 9, as in the tray; 0 would wrap round to a huge index.
    engine::Sprite& piece(int n) { return *scene()->pieces[static_cast<std::size_t>(n - 1)]; }
    engine::Sprite& button(int n) { return *scene()->trayButtons[static_cast<std::size_t>(n - 1)]; }
    // The sprite at the destination. Once a furnishing is placed this one turns opaque and the
    // dragged piece is hidden, so a placed piece is checked here and not through piece(n).
    engine::Sprite& outline(int n) { return *scene()->pieceOutlines[static_cast<std::size_t>(n - 1)]; }
    void tapButton(int n) { game.tap(kPieces[n - 1].button.x, kPieces[n - 1].button.y); }
    // Sends a move without a touch down. The id tells fingers apart in the tests that use more
    // than one.
    void at(Vec2 p, int id = 0) { game.move(p.x, p.y, id); }

    // The window opens at the touch and the tray appears at the release, so it takes a whole tap
    // to get both.
    void openWindowAndTray() { game.tap(kWindow.x, kWindow.y); }
    // Takes the duster and sweeps all three cobwebs, leaving the finger down.
    void sweepWithoutLifting() {
        // Needs the tray on show and no other piece out, or the tap takes nothing.
        tapButton(4);
        game.down(kToolStart.x, kToolStart.y);
        for (Vec2 p : kOverWeb)
            at(p);
    }
    void sweep() {
        sweepWithoutLifting();
        game.up(kOverWeb[2].x, kOverWeb[2].y);
    }
    // Takes the mop and rubs the dirt with the given number of moves.
    void takeMopAndRub(int moves) {
        tapButton(7);
        game.down(kToolStart.x, kToolStart.y);
        // Each move over the dirt takes 5 off its opacity, so 50 moves leave 255 - 250 = 5 and the
        // 51st brings it to 0.
        for (int k = 0; k < moves; ++k)
            at(kMopOnDirt[k % 2]);
    }
    void mop() {
        takeMopAndRub(51);
        game.up(kMopOnDirt[0].x, kMopOnDirt[0].y);
    }
    // Leaves two tasks done and the finger up, with the tray ready to hand out furniture. The
    // window has to come first because the tool buttons are hidden until then.
    void cleanRoom() {
        openWindowAndTray();
        sweep();
        mop();
    }
    void bringIn(int n) {
        tapButton(n);
        // Waits out the whole slide, so that the piece stands at slidIn, where furnish puts the
        // finger down.
        game.seconds(1);
    }
    // Brings piece n in and drags it onto its place, lifting the finger only if asked.
    void furnish(int n, bool lift = true) {
        bringIn(n);
        const Piece& p = kPieces[n - 1];
        game.down(p.slidIn.x, p.slidIn.y);
        // This single move places the piece. With lift false the finger stays down, which lets a
        // test look between the drop and the release.
        at(p.outline);
        if (lift)
            game.up(p.outline.x, p.outline.y);
    }
    std::size_t sparklesSince(std::size_t mark) {
        std::size_t count = 0;
        // Each comparison adds 0 or 1, so other sounds played since the mark do not disturb the
        // count.
        for (const auto& e : game.eventsSince(mark, "effect"))
            count += e["op"] == "play" && e["file"] == "Sounds/sparkle.mp3";
        return count;
    }
    GameHarness game;
};

TEST_F(RoomSettingSceneTest, BeforeTheWindowOpensOnlyTheDustyRoomAndTheHandShow) {
    const std::set<std::string> expected{
        "FarmhouseRoomSettingScene/bg.png",
        "FarmhouseRoomSettingScene/window/1.png",
        "FarmhouseRoomSettingScene/web.png",
        "FarmhouseRoomSettingScene/floor-dirt.png",
        "Indicators/hand.png",
    };
    // A set holds a picture's name once, however often it is drawn, so the three cobwebs show up
    // as one entry and are counted separately below.
    EXPECT_EQ(game.drawnPictures(), expected);
    EXPECT_EQ(scene()->cobwebs.size(), 3u);
    game.seconds(3);
    EXPECT_EQ(game.drawnPictures(), expected) << "the pulsing tool buttons stay hidden";
}

TEST_F(RoomSettingSceneTest, TheWindowOpensOnceAndTheTrayShowsWhenThatFingerLifts) {
    const std::size_t mark = game.mark();
    game.down(kWindow.x, kWindow.y);
    EXPECT_TRUE(scene()->isWindowOpen);
    EXPECT_TRUE(scene()->openWindow->isVisible());
    EXPECT_FALSE(scene()->closedWindow->isVisible());
    EXPECT_EQ(scene()->starParticle->getPosition(), kWindow);
    EXPECT_TRUE(scene()->starParticle->isActive());
    EXPECT_TRUE(game.eventsSince(mark, "effect").empty()) << "opening the window makes no sound";
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(button(n).isVisible()) << "still down: no tray yet";
    // The pointing hand goes away at the release together with the tray's arrival, not when the
    // window opens.
    EXPECT_TRUE(scene()->indicator.getIndicator()->isVisible());

    game.up(kWindow.x, kWindow.y);
    EXPECT_TRUE(scene()->isTrayShown);
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(button(n).isVisible()) << n;
    EXPECT_FALSE(scene()->indicator.getIndicator()->isVisible());

    // The burst is stopped by hand so that it could be active again only if the second tap
    // restarted it.
    scene()->starParticle->stopSystem();
    game.tap(kWindow.x, kWindow.y);
    EXPECT_FALSE(scene()->starParticle->isActive()) << "a second tap on the window does nothing";
    EXPECT_TRUE(scene()->openWindow->isVisible());
}

// The tray hands out the tools while the room is dirty, the furniture once it is clean, and
// nothing while a piece is out.
TEST_F(RoomSettingSceneTest, TheTrayHandsOutOnlyWhatThePhaseAllowsAndOnePieceAtATime) {
    openWindowAndTray();
    // The rows run in order on one room. The fourth takes the duster, and the last two are refused
    // because it is still out, even button 7, which would be allowed while cleaning.
    const struct {
        const char* when;
        int button;
        bool takes;
    } cleaning[] = {
        {"cleaning", 1, false}, {"cleaning", 5, false},   {"cleaning", 9, false},
        {"cleaning", 4, true},  {"duster out", 7, false}, {"duster out", 2, false},
    };
    for (const auto& c : cleaning) {
        tapButton(c.button);
        EXPECT_EQ(piece(c.button).isVisible(), c.takes) << c.when << ", button " << c.button;
        EXPECT_EQ(button(c.button).isVisible(), !c.takes) << c.when << ", button " << c.button;
    }
    EXPECT_TRUE(scene()->isBusy);
    EXPECT_EQ(piece(4).getPosition(), kToolStart) << "a tool appears where it stands";

    // Swept step by step rather than with sweep(), which would tap the duster's button again
    // although the duster is already out.
    game.down(kToolStart.x, kToolStart.y);
    for (Vec2 p : kOverWeb)
        at(p);
    game.up(kOverWeb[2].x, kOverWeb[2].y);
    EXPECT_FALSE(scene()->isBusy);
    // One finished tool is not enough: furniture is refused until the mop is done as well.
    tapButton(1);
    EXPECT_FALSE(piece(1).isVisible()) << "the floor is still dirty";
    mop();
    ASSERT_TRUE(scene()->isFurnishingPhase());

    tapButton(6);
    EXPECT_TRUE(piece(6).isVisible());
    EXPECT_EQ(piece(6).getLocalZOrder(), 6);
    EXPECT_FALSE(button(6).isVisible());
    tapButton(1);
    EXPECT_FALSE(piece(1).isVisible()) << "the painting is still out";
}

// Pieces 1 and 5 stand for the two sides of the room.
TEST_F(RoomSettingSceneTest, FurnishingsSlideAHundredPointsInFromTheirEdgeOverOneSecond) {
    cleanRoom();
    for (int n : {1, 5}) {
        const Piece& p = kPieces[n - 1];
        // Read before the tap, while the piece still waits at its starting point, so the distance
        // covered can be measured from it.
        const Vec2 start = piece(n).getPosition();
        tapButton(n);
        game.seconds(0.4);
        // The wide bounds, 10 to 90 points after 0.4 s, prove that the piece is under way without
        // fixing how its speed changes.
        EXPECT_GT(std::abs(piece(n).getPositionX() - start.x), 10) << n;
        EXPECT_LT(std::abs(piece(n).getPositionX() - start.x), 90) << n;
        EXPECT_EQ(piece(n).getPositionY(), start.y) << n;
        game.seconds(0.6);
        EXPECT_EQ(piece(n).getPosition(), p.slidIn) << n;
        // Puts the piece in its place so that the tray is free to hand out the next one in the
        // loop.
        game.down(p.slidIn.x, p.slidIn.y);
        at(p.outline);
        game.up(p.outline.x, p.outline.y);
    }
}

TEST_F(RoomSettingSceneTest, ACobwebCountsAtItsFirstTouchAndTheDusterFinishesWithTheThird) {
    openWindowAndTray();
    tapButton(4);
    game.down(kToolStart.x, kToolStart.y);
    EXPECT_EQ(piece(4).getTag(), 4);
    EXPECT_TRUE(scene()->isDragging);
    at(kOverWeb[0]);
    at(kToolStart);
    EXPECT_EQ(scene()->webCleared, (std::array<int, 3>{1, 0, 0})) << "one brief touch is enough";
    game.seconds(0.5);
    const auto halfway = scene()->cobwebs[0]->getOpacity();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 255);
    // The second touch comes 0.5 s into the fade. At 0.7 s after it the web is still visible,
    // although 1.2 s have passed since the first touch; at 1.1 s after it the web is gone.
    at(kOverWeb[0]);
    at(kToolStart);
    // The new fade replaces the old one. Two running side by side would both write the opacity.
    EXPECT_EQ(scene()->cobwebs[0]->getNumberOfRunningActions(), 1u);
    game.seconds(0.7);
    EXPECT_GT(scene()->cobwebs[0]->getOpacity(), 0) << "touching it again starts its fade afresh";
    game.seconds(0.4);
    EXPECT_EQ(scene()->cobwebs[0]->getOpacity(), 0);

    at(kOverWeb[1]);
    // Single cobwebs do not count as tasks; the duster adds one to doneCount when the third is
    // touched.
    EXPECT_EQ(scene()->doneCount, 0);
    EXPECT_TRUE(piece(4).isVisible());
    const std::size_t mark = game.mark();
    at(kOverWeb[2]);
    EXPECT_EQ(scene()->webCleared, (std::array<int, 3>{1, 1, 1}));
    EXPECT_EQ(scene()->doneCount, 1);
    EXPECT_TRUE(scene()->areCobwebsDone);
    EXPECT_FALSE(piece(4).isVisible());
    EXPECT_FALSE(scene()->isDragging);
    EXPECT_FALSE(scene()->isBusy);
    EXPECT_EQ(sparklesSince(mark), 1u);
    EXPECT_EQ(scene()->starParticle->getPosition(), kPieces[3].button);
    // The finger has not been lifted, so this move belongs to the same touch that finished the
    // duster.
    at(kOverWeb[0]);
    EXPECT_EQ(sparklesSince(mark), 1u) << "a finished tool does nothing more";
}

// Only finger moves with the mop over the dirt clean it, 5 of 255 each: exactly 51 of them.
TEST_F(RoomSettingSceneTest, FiftyOneMovesOverTheDirtCleanTheFloor) {
    openWindowAndTray();
    tapButton(7);
    game.down(kToolStart.x, kToolStart.y);
    at(kMopOffDirt);
    EXPECT_EQ(scene()->floorDirt->getOpacity(), 255);
    for (int k = 0; k < 50; ++k)
        at(kMopOnDirt[k % 2]);
    EXPECT_EQ(scene()->floorDirt->getOpacity(), 5);
    // Time alone must not clean: the finger rests on the dirt for a second and the opacity stays
    // at 5.
    game.seconds(1);
    at(kMopOffDirt);
    EXPECT_EQ(scene()->floorDirt->getOpacity(), 5) << "holding still or rubbing beside the dirt does nothing";
    EXPECT_EQ(scene()->floorState, 0);
    EXPECT_TRUE(piece(7).isVisible());

    const std::size_t mark = game.mark();
    at(kMopOnDirt[0]);
    EXPECT_EQ(scene()->floorDirt->getOpacity(), 0);
    // The state goes from 0 to 1 when the dirt is gone, and to 2 at the release that shows the
    // outlines.
    EXPECT_EQ(scene()->floorState, 1);
    EXPECT_TRUE(scene()->isFloorDone);
    EXPECT_FALSE(scene()->piecePending[6]);
    EXPECT_FALSE(piece(7).isVisible());
    EXPECT_EQ(scene()->doneCount, 1);
    EXPECT_EQ(sparklesSince(mark), 1u);
    EXPECT_EQ(scene()->starParticle->getPosition(), kPieces[6].button);
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(outline(n).isVisible()) << "the cobwebs are still there";
}

// Whichever tool finishes second, the outlines show at the release after it.
TEST_F(RoomSettingSceneTest, TheOutlinesShowWhenTheFingerLiftsAfterTheSecondTool) {
    for (bool dusterFirst : {true, false}) {
        // Each order needs an untouched room, and the fixture's helpers act on its own game, so
        // the lambdas repeat them for this one.
        GameHarness fresh;
        fresh.start("RoomSettingScene");
        auto* room = dynamic_cast<RoomSettingScene*>(fresh.layer());
        auto tap = [&](int n) { fresh.tap(kPieces[n - 1].button.x, kPieces[n - 1].button.y); };
        auto sweepWebs = [&] {
            tap(4);
            fresh.down(kToolStart.x, kToolStart.y);
            for (Vec2 p : kOverWeb)
                fresh.move(p.x, p.y);
        };
        auto rub = [&] {
            tap(7);
            fresh.down(kToolStart.x, kToolStart.y);
            for (int k = 0; k < 51; ++k)
                fresh.move(kMopOnDirt[k % 2].x, kMopOnDirt[k % 2].y);
        };
        fresh.tap(kWindow.x, kWindow.y);
        if (dusterFirst) {
            sweepWebs();
            // Where the finger lifts does not matter here, only that it does, so the corner will
            // do.
            fresh.up(0, 0);
            rub();
        } else {
            rub();
            fresh.up(0, 0);
            sweepWebs();
        }
        // The phase changes with the second tool's last move, while the outlines wait for the
        // release.
        EXPECT_TRUE(room->isFurnishingPhase()) << dusterFirst;
        EXPECT_EQ(room->doneCount, 2);
        for (const auto& place : room->pieceOutlines)
            EXPECT_FALSE(place->isVisible()) << "the finger is still down";
        fresh.up(0, 0);
        EXPECT_EQ(room->floorState, 2);
        for (const auto& place : room->pieceOutlines) {
            const int n = place->getTag();
            EXPECT_TRUE(place->isVisible()) << n;
            const bool tool = n == 4 || n == 7;
            // The outline sprite itself is transparent and its child carries the visible ghost, so
            // the two opacities are checked apart.
            EXPECT_EQ(place->getOpacity(), tool ? 255 : 0) << n << ": a furnishing's place shows its ghost, not it";
            EXPECT_EQ(place->getLocalZOrder(), tool ? -1 : 2) << n;
            if (!tool) {
                const std::string ghost = "FarmhouseRoomSettingScene/RoomThings/outline/" + std::to_string(n) + ".png";
                const auto children = place->sortedChildren();
                const auto found = std::find_if(children.begin(), children.end(),
                                                [&](engine::Node* c) { return c->assetName() == ghost; });
                ASSERT_NE(found, children.end()) << n;
                EXPECT_TRUE((*found)->isVisible()) << n;
                EXPECT_EQ((*found)->getOpacity(), 255) << n;
                EXPECT_LT((*found)->getLocalZOrder(), 0) << n << ": behind its piece, which hides it once there";
            }
        }
    }
}

TEST_F(RoomSettingSceneTest, AFurnishingGoesOnlyOntoItsOwnOutline) {
    cleanRoom();
    bringIn(2);
    game.down(kPieces[1].slidIn.x, kPieces[1].slidIn.y);
    const std::size_t mark = game.mark();
    // One drag crosses the places of the six other furnishings without lifting, and none of them
    // may accept piece 2. Tools 4 and 7 are left out.
    for (int other : {1, 3, 5, 6, 8, 9}) {
        at(kPieces[other - 1].outline);
        EXPECT_TRUE(piece(2).isVisible()) << "over outline " << other;
        EXPECT_TRUE(scene()->piecePending[1]);
    }
    EXPECT_EQ(sparklesSince(mark), 0u);
    at(kPieces[1].outline);
    EXPECT_FALSE(piece(2).isVisible());
    EXPECT_FALSE(scene()->piecePending[1]);
    EXPECT_EQ(outline(2).getOpacity(), 255);
    // Two tools and this furnishing make three.
    EXPECT_EQ(scene()->doneCount, 3);
    EXPECT_FALSE(scene()->isBusy);
    EXPECT_FALSE(scene()->isDragging);
    EXPECT_EQ(sparklesSince(mark), 1u);
    EXPECT_EQ(scene()->starParticle->getPosition(), kPieces[1].button);
}

// Letting go short of the outline does not end the drag: the piece waits where it was left
// and jumps to the next finger that moves, wherever it is.
TEST_F(RoomSettingSceneTest, APieceLeftShortJumpsToTheNextMovingFinger) {
    cleanRoom();
    bringIn(1);
    game.down(kPieces[0].slidIn.x, kPieces[0].slidIn.y);
    at({300, 500});
    game.up(300, 500);
    EXPECT_EQ(piece(1).getPosition(), Vec2(300, 500));
    EXPECT_TRUE(scene()->isDragging);
    game.seconds(1);
    // The second finger lands well away from the piece left at (300, 500), so the jump cannot come
    // from picking it up.
    game.down(820, 560, 1);
    at({800, 540}, 1);
    EXPECT_EQ(piece(1).getPosition(), Vec2(800, 540));
    at(kPieces[0].outline, 1);
    EXPECT_FALSE(scene()->piecePending[0]);
}

// A drag whose touch is cancelled off the screen's edge leaves nothing stranded: the next
// finger that moves brings the piece back, and it still goes onto its place.
TEST_F(RoomSettingSceneTest, APieceWhoseTouchIsCancelledOffScreenComesBackWithTheNextFinger) {
    cleanRoom();
    bringIn(5);
    game.down(kPieces[4].slidIn.x, kPieces[4].slidIn.y, 2);
    at({1010, 330}, 2);
    game.cancel(1010, 330, 2);
    game.down(700, 300, 3);
    at({690, 310}, 3);
    EXPECT_EQ(piece(5).getPosition(), Vec2(690, 310));
    at(kPieces[4].outline, 3);
    game.up(kPieces[4].outline.x, kPieces[4].outline.y, 3);
    EXPECT_FALSE(scene()->piecePending[4]);
    // A stranded piece would keep the tray blocked, so bringing in and placing another shows that
    // the room is free again.
    furnish(1);
    EXPECT_FALSE(scene()->piecePending[0]) << "the tray hands out the next piece";
}

// The level ends at the release after the ninth task, not at the drop; it writes level 5
// whatever level was open before.
TEST_F(RoomSettingSceneTest, TheReleaseAfterTheLastTaskOpensLevelFive) {
    // The level is static and outlives a scene. Starting from 8 shows that the 5 found later was
    // written at the release.
    SelectionScene::level = 8;
    // Holds the old layer alive after it is replaced, so that the check of the hand-over can still
    // use it.
    std::shared_ptr<engine::Node> keep = game.layer()->shared_from_this();
    cleanRoom();
    for (int n : {1, 2, 3, 5, 6, 8})
        furnish(n);
    // The two tools and the six pieces before make eight, so this is the ninth task, left with the
    // finger down.
    furnish(9, false);
    EXPECT_EQ(scene()->doneCount, 9);
    EXPECT_EQ(outline(9).getOpacity(), 255);
    // Taken after the drop, so the same mark serves both the quiet half second and the events of
    // the release.
    const std::size_t mark = game.mark();
    game.seconds(0.5);
    EXPECT_TRUE(game.eventsSince(mark, "replace").empty()) << "the finger is still down";
    EXPECT_EQ(SelectionScene::level, 8);

    game.up(kPieces[8].outline.x, kPieces[8].outline.y);
    expectOneFadeTo(game, mark, "SelectionScene", *keep);
    EXPECT_EQ(SelectionScene::level, 5);
    const auto music = game.eventsSince(mark, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0]["op"], "stop");
    game.seconds(2.1);
    EXPECT_EQ(game.runningClass(), "SelectionScene");
}

} // namespace

namespace {

// A furnishing put in its place hides the ghost that marked the place: the ghost lies inside
// the piece's shape, so the room looks the same with or without it behind the placed piece.
TEST(RoomSettingScene, APlacedFurnishingHidesItsGhost) {
    // Pixels are compared here, so drawing is switched on, unlike in the fixture's harness.
    GameHarness game({.drawing = true});
    game.start("RoomSettingScene");
    auto* room = dynamic_cast<RoomSettingScene*>(game.layer());
    ASSERT_NE(room, nullptr);
    for (const int n : {1, 2, 3, 5, 6, 8, 9}) {
        SCOPED_TRACE(n);
        engine::Sprite& place = *room->pieceOutlines[static_cast<std::size_t>(n - 1)];
        // The placed state is set directly instead of being played out, which leaves each piece to
        // be judged without the steps before it.
        place.setVisible(true);
        place.setOpacity(255); // as when the piece has been put there
        engine::Node* ghost = nullptr;
        // The ghost is found by the folder in its picture's path, since an outline sprite may have
        // other children.
        for (engine::Node* child : place.sortedChildren())
            if (child->assetName().find("/outline/") != std::string::npos)
                ghost = child;
        ASSERT_NE(ghost, nullptr);
        const engine::Rect box = place.getBoundingBox();
        std::vector<Vec2> points;
        constexpr int kSteps = 24;
        // Samples the centres of a 24 by 24 grid, 576 points. The added half step keeps them off
        // the box's edges: the first lies at 0.5 / 24, about 2 percent in.
        for (int j = 0; j < kSteps; ++j)
            for (int i = 0; i < kSteps; ++i)
                points.push_back({box.minX() + box.size.width * (static_cast<float>(i) + 0.5f) / kSteps,
                                  box.minY() + box.size.height * (static_cast<float>(j) + 0.5f) / kSteps});
        // The two readings differ in nothing but the ghost's visibility, so a differing point is
        // one where the ghost can be seen.
        const auto withGhost = game.pixelsAt(points);
        ghost->setVisible(false);
        const auto withoutGhost = game.pixelsAt(points);
        int showing = 0;
        for (std::size_t k = 0; k < points.size(); ++k)
            showing += withGhost[k] != withoutGhost[k];
        EXPECT_EQ(showing, 0) << "points where the ghost shows past the placed piece";
        // Hidden again so that this piece cannot cover or colour the points sampled for the next
        // one.
        place.setVisible(false);
    }
}

} // namespace
