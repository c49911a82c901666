/*
 * Drives a classroom level through a simulated game: opens the scene, lets its clock run, sends
 * finger touches, then reads the scene's fields and the log of sounds, music and scene changes.
 * Most tests go through openedClassroom, since desk items can be dragged only after the intro has
 * ended and a tap has opened the bag. Event checks take a mark first and look only at what was
 * logged after it. The last test works on pixels instead, comparing frames with one picture or the
 * other made transparent to learn which is drawn on top.
 */
#include "GameHarness.h"

#include "scenes/menus/SelectionScene.h"
#include "scenes/trip/ClassroomScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The point that taps and drags aim at to hit the bag. The closed and the open bag share one
// position, so it serves before and after the opening.
constexpr Vec2 kBag{747.60565f, 330};
// The intro still runs at 6.95 seconds and is over at 7.05, so tests that need it finished wait
// 0.1 longer than this.
constexpr double kIntroSeconds = 7;

// Gives nullptr when the running layer is of another class, for instance once the map has replaced
// the classroom.
ClassroomScene* classroom(GameHarness& game) { return dynamic_cast<ClassroomScene*>(game.layer()); }

// The classroom with the intro over and the bag opened by a tap.
ClassroomScene* openedClassroom(GameHarness& game) {
    // The order matters: a tap sent before the intro ends is ignored, and the bag would stay
    // closed for the rest of the test.
    game.start("ClassroomScene");
    game.seconds(kIntroSeconds + 0.1);
    game.tap(kBag.x, kBag.y);
    return classroom(game);
}

// Items are numbered from 1 here but stored from 0, so item n is tableItems[n - 1]; item 10, for
// example, is tableItems[9].
Vec2 home(int n) { return ClassroomScene::homePosition(n); }

// Samples the intro at seven moments, from before the first line exists until the hand appears,
// and checks the board, both lines and the intro flag together at each one.
TEST(ClassroomScene, IntroPlaysItsTwoLinesThenPointsAtTheClosedBag) {
    GameHarness game;
    game.start("ClassroomScene");
    auto* c = classroom(game);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->closedBag->isVisible());
    EXPECT_FALSE(c->openBag->isVisible());
    EXPECT_EQ(c->openBag->getPosition(), c->closedBag->getPosition());
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/TruckCleaningSceneMusic.wav");
    EXPECT_EQ(game.host().callCount("showAddBanner"), 1u);

    // Opacity of the board and the two lines along the clock (-1: the line is not made yet).
    const struct {
        // Seconds since the scene started, not since the row before; the rows must stay in rising
        // order.
        double at;
        int board, first, second;
        bool handShown, over;
    } timeline[] = {
        {1.9, 255, -1, -1, false, false}, {2.5, 255, 255, -1, false, false}, {3.5, 255, 128, -1, false, false},
        {4.5, 255, 0, 255, false, false}, {6.5, 128, 0, 128, false, false},  {6.95, 10, 0, 10, false, false},
        {7.05, 0, 0, 0, true, true},
    };
    double clock = 0;
    for (const auto& step : timeline) {
        // The harness advances by a length of time, so the distance from the previous row is
        // passed: 1.9 first, then 2.5 - 1.9 = 0.6, then 1.0.
        game.seconds(step.at - clock);
        clock = step.at;
        SCOPED_TRACE(step.at);
        // The tolerance of 12 out of 255 absorbs frame steps in a fade. A linear one-second fade
        // ending at 7 stands at 255 * 0.05, about 13, at 6.95, where the table says 10.
        EXPECT_NEAR(c->popUp->getOpacity(), step.board, 12);
        if (step.first < 0) {
            // A line not made yet is a null pointer, so its opacity must not be read in this
            // branch.
            EXPECT_EQ(c->congratulationText, nullptr);
        } else {
            ASSERT_NE(c->congratulationText, nullptr);
            EXPECT_NEAR(c->congratulationText->getOpacity(), step.first, 12);
        }
        if (step.second < 0) {
            EXPECT_EQ(c->victoryText, nullptr);
        } else {
            ASSERT_NE(c->victoryText, nullptr);
            EXPECT_NEAR(c->victoryText->getOpacity(), step.second, 12);
        }
        EXPECT_EQ(c->indicator.getIndicator()->isVisible(), step.handShown);
        EXPECT_EQ(c->isIntroOver, step.over);
        EXPECT_EQ(c->popUp->isVisible(), !step.over);
    }
    // Once the intro is over the board is not only hidden but also sent behind the scene, while
    // the hand is raised to the front.
    EXPECT_EQ(c->popUp->getLocalZOrder(), -10);
    EXPECT_EQ(c->indicator.getIndicator()->getLocalZOrder(), 10);
}

TEST(ClassroomScene, TouchesDuringTheIntroDoNothing) {
    const struct {
        const char* what;
        Vec2 point;
    } touches[] = {
        {"the closed bag", kBag},
        {"a desk item", home(10)},
        {"the teacher", {862, 300}},
        {"empty floor", {480, 20}},
    };
    // The moments lie just after the start, in the middle and just before the end of the intro.
    // Each pairing with a touch gets a fresh game, 3 * 4 = 12 in all, so no attempt can influence
    // the next.
    for (const double at : {0.1, 3.0, 6.9}) {
        for (const auto& t : touches) {
            SCOPED_TRACE(std::string(t.what) + " at " + std::to_string(at));
            GameHarness game;
            game.start("ClassroomScene");
            auto* c = classroom(game);
            game.seconds(at);
            const auto mark = game.mark();
            // Each touch is dragged on to the bag, so an item that could be picked would also be
            // carried off and packed, not merely selected.
            game.drag(t.point.x, t.point.y, kBag.x, kBag.y, 5);
            EXPECT_TRUE(game.eventsSince(mark, "effect").empty());
            EXPECT_TRUE(c->closedBag->isVisible());
            EXPECT_FALSE(c->isBagOpen);
            EXPECT_FALSE(c->isDragging);
            // This is item 10, the one the second touch tries to take.
            EXPECT_EQ(c->tableItems[9]->getPosition(), home(10));
            EXPECT_FALSE(c->starParticle->isActive());
        }
    }
}

TEST(ClassroomScene, TapOnTheBagOpensItOnceAndTheItemsPulse) {
    GameHarness game;
    game.start("ClassroomScene");
    auto* c = classroom(game);
    game.seconds(kIntroSeconds + 0.1);
    game.tap(200, 600); // beside the bag: nothing
    EXPECT_TRUE(c->closedBag->isVisible());
    // Deliberately off the bag's centre, to show that the tap counts on the picture and not just
    // at its middle point.
    game.tap(kBag.x + 60, kBag.y - 80);
    EXPECT_TRUE(c->isBagOpen);
    EXPECT_TRUE(c->openBag->isVisible());
    EXPECT_FALSE(c->closedBag->isVisible());
    EXPECT_TRUE(c->starParticle->isActive());
    EXPECT_EQ(c->starParticle->getPosition(), kBag);
    EXPECT_FALSE(c->indicator.getIndicator()->isVisible());

    // The pulse is caught at two points half a second apart. With a tolerance of 0.02 the ranges
    // around 0.8 and 0.9 cannot meet, so items standing still would fail one of the two checks.
    game.seconds(2);
    for (const auto& item : c->tableItems)
        EXPECT_NEAR(item->getScale(), 0.8f, 0.02f) << "item " << item->getTag();
    game.seconds(0.5);
    for (const auto& item : c->tableItems)
        EXPECT_NEAR(item->getScale(), 0.9f, 0.02f) << "item " << item->getTag();

    // A second tap on the bag's place changes nothing more.
    c->starParticle->stopSystem();
    // The star burst has just been stopped by hand, so finding it active after the tap would
    // reveal a second opening.
    const auto mark = game.mark();
    game.tap(kBag.x, kBag.y);
    EXPECT_TRUE(game.eventsSince(mark, "effect").empty());
    EXPECT_FALSE(c->starParticle->isActive());
    EXPECT_TRUE(c->openBag->isVisible());
    EXPECT_FALSE(c->closedBag->isVisible());
}

TEST(ClassroomScene, WhereItemsOverlapTheLowerNumberIsPicked) {
    // Points that lie on two desk items (drawn with the lower number on top).
    const struct { int lower, upper; } overlaps[] = {{1, 2}, {8, 9}, {9, 10}, {5, 6}, {4, 5}};
    for (const auto& o : overlaps) {
        SCOPED_TRACE(std::to_string(o.lower) + " under " + std::to_string(o.upper));
        GameHarness game;
        auto* c = openedClassroom(game);
        const auto& lower = c->tableItems[static_cast<std::size_t>(o.lower - 1)];
        const auto& upper = c->tableItems[static_cast<std::size_t>(o.upper - 1)];
        const engine::Rect a = lower->getBoundingBox();
        const engine::Rect b = upper->getBoundingBox();
        // Without a real overlap the point computed below would not lie on both items, and the
        // pick would prove nothing.
        ASSERT_TRUE(a.intersectsRect(b));
        // The middle of the shared area, which runs from the larger minimum to the smaller maximum
        // on each axis. Boxes spanning 100 to 200 and 160 to 300 share 160 to 200, giving 180.
        const Vec2 point{(std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2,
                         (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2};
        const auto mark = game.mark();
        // The finger stays down without moving, so the checks see the state right after the pick,
        // before any drag or release.
        game.down(point.x, point.y);
        EXPECT_EQ(c->selectedItem, lower);
        EXPECT_TRUE(c->isDragging);
        // A held item is lifted to order 10, which is why a release has to put its home order
        // back.
        EXPECT_EQ(lower->getLocalZOrder(), 10);
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), "Sounds/click.mp3"), 1u);
        EXPECT_TRUE(c->indicator.getIndicator()->isVisible()) << "the hand points at the bag while dragging";
    }
}

TEST(ClassroomScene, AnItemReleasedShortGoesBackToItsExactPlaceAndZOrder) {
    for (const int n : {3, 5, 12}) {
        SCOPED_TRACE(n);
        GameHarness game;
        auto* c = openedClassroom(game);
        const auto& item = c->tableItems[static_cast<std::size_t>(n - 1)];
        // Read before the drag, because picking the item up changes its order.
        const int startZ = item->getLocalZOrder();
        // Half way to the bag, then let go.
        const Vec2 from = home(n);
        // Halfway between the item's home and x = 500, at a height that keeps the item's box clear
        // of the bag.
        const Vec2 to{(from.x + 500) / 2, 560};
        game.drag(from.x, from.y, to.x, to.y, 10);
        // Compared exactly, without tolerance: an item that came back slightly off would drift
        // further with each failed attempt.
        EXPECT_EQ(item->getPosition(), home(n));
        EXPECT_EQ(item->getLocalZOrder(), startZ);
        EXPECT_EQ(item->getLocalZOrder(), ClassroomScene::homeZOrder(n));
        EXPECT_TRUE(item->isVisible());
        EXPECT_FALSE(c->isDragging);
        EXPECT_EQ(c->selectedItem, nullptr);
        EXPECT_EQ(c->placedCount, 0);
        EXPECT_FALSE(c->indicator.getIndicator()->isVisible());

        // It can be picked again and this time reaches the bag.
        game.drag(from.x, from.y, kBag.x, kBag.y, 10);
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(c->placedCount, 1);
    }
    // Ties homeZOrder to a fixed number. The checks in the loop compare the scene with its own
    // function and would still agree if both changed together.
    EXPECT_EQ(ClassroomScene::homeZOrder(3), 2);
}

// The drop is triggered by the two boxes meeting during a move, not by letting go or by the finger
// reaching the bag's centre.
TEST(ClassroomScene, AnItemDropsAsSoonAsItTouchesTheBag) {
    GameHarness game;
    auto* c = openedClassroom(game);
    const auto& item = c->tableItems[9];
    const Vec2 from = home(10);
    game.down(from.x, from.y);
    // Walk towards the bag until the item's box first meets the bag's.
    const auto mark = game.mark();
    float x = from.x;
    // The second condition ends the walk at the bag's centre, so an item that never drops fails
    // the assertion below instead of looping forever.
    while (item->isVisible() && x < kBag.x) {
        x += 8;
        game.move(x, from.y + 60);
    }
    ASSERT_FALSE(item->isVisible()) << "dropped while the finger is still down";
    const engine::Rect dropped = item->getBoundingBox();
    EXPECT_TRUE(dropped.intersectsRect(c->openBag->getBoundingBox()));
    // Rebuilds where the item stood one step earlier, 8 to the left, to show that the boxes did
    // not meet there yet.
    engine::Rect before = dropped;
    before.origin.x -= 8;
    before.size.width -= 1; // the pulse may have grown it a little since the step before
    EXPECT_FALSE(before.intersectsRect(c->openBag->getBoundingBox())) << "not a step later than the first touch";
    EXPECT_EQ(item->getLocalZOrder(), -10);
    EXPECT_FALSE(c->isDragging);
    EXPECT_EQ(c->selectedItem, nullptr);
    EXPECT_EQ(c->placedCount, 1);
    EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), "Sounds/sparkle.mp3"), 1u);
    EXPECT_TRUE(c->starParticle->isActive());
    EXPECT_FALSE(c->indicator.getIndicator()->isVisible());

    // The desk item is only hidden; what shows in the bag is a separate picture, made as a child
    // of the open bag so that it belongs to it.
    auto* packed = game.findByAsset("ClassroomScene/stationery items/bag/10.png");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->getParent(), c->openBag.get());

    // The release that follows changes nothing.
    const auto afterDrop = game.mark();
    // The finger is still down after the drop, so its later move and release must find no item to
    // act on.
    game.move(300, 100);
    game.up(300, 100);
    EXPECT_TRUE(game.eventsSince(afterDrop, "effect").empty());
    EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(c->placedCount, 1);
}

TEST(ClassroomScene, EveryPackedItemStandsInTheOpenBag) {
    GameHarness game;
    auto* c = openedClassroom(game);
    for (int n = 1; n <= 12; ++n) {
        c->placedCount = 0; // keeps the level from ending while all twelve are packed
        // Called directly rather than by dragging, as only the place of each packed picture
        // matters here.
        c->createItems(n);
    }
    const engine::Rect bag = c->openBag->getWorldBoundingBox();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        auto* packed = game.findByAsset("ClassroomScene/stationery items/bag/" + std::to_string(n) + ".png");
        ASSERT_NE(packed, nullptr);
        const engine::Rect box = packed->getWorldBoundingBox();
        EXPECT_GE(box.minX(), bag.minX());
        EXPECT_LE(box.maxX(), bag.maxX());
        EXPECT_GE(box.minY(), bag.minY());
        // Nothing limits the top edge, so a tall item may stick out of the bag, but its centre has
        // to lie inside.
        EXPECT_TRUE(bag.containsPoint({box.minX() + box.size.width / 2, box.minY() + box.size.height / 2}));
    }
}

TEST(ClassroomScene, ItemsInTheBagCannotBePickedOrCountedAgain) {
    GameHarness game;
    auto* c = openedClassroom(game);
    game.drag(home(1).x, home(1).y, kBag.x, kBag.y, 10);
    game.drag(home(10).x, home(10).y, kBag.x, kBag.y, 10);
    ASSERT_EQ(c->placedCount, 2);

    // Item 1's place now gives item 2, which lay on it.
    game.down(home(1).x, home(1).y);
    EXPECT_EQ(c->selectedItem, c->tableItems[1]);
    game.up(home(1).x, home(1).y);

    // Item 10's place is empty desk now.
    const auto mark = game.mark();
    game.drag(home(10).x, home(10).y, kBag.x, kBag.y, 10);
    EXPECT_TRUE(game.eventsSince(mark, "effect").empty());
    EXPECT_EQ(c->placedCount, 2);
    EXPECT_FALSE(c->tableItems[9]->isVisible());
    // Exactly one packed picture, so the second drag did not add a copy.
    EXPECT_EQ(game.allByAsset("ClassroomScene/stationery items/bag/10.png").size(), 1u);
}

TEST(ClassroomScene, TheTwelfthItemEndsTheLevelAtOnce) {
    // Whatever level was stored before, lower or higher, finishing the classroom sets it to 2.
    for (const int before : {1, 6, 9}) {
        SCOPED_TRACE(before);
        GameHarness game;
        game.start("ClassroomScene");
        const auto started = game.mark();
        // The level is a static that outlives each game, so every round sets its own starting
        // value.
        SelectionScene::level = before;
        game.seconds(kIntroSeconds + 0.1);
        game.tap(kBag.x, kBag.y);
        auto* c = classroom(game);
        for (int n = 1; n <= 11; ++n)
            game.drag(home(n).x, home(n).y, kBag.x, kBag.y, 10);
        ASSERT_EQ(c->placedCount, 11);
        EXPECT_EQ(SelectionScene::level, before);
        EXPECT_TRUE(game.eventsSince(started, "replace").empty());

        const auto mark = game.mark();
        // Down and move are sent separately, with no release, so that the checks below run at the
        // moment of the drop.
        game.down(home(12).x, home(12).y);
        game.move(kBag.x, kBag.y);
        // In the very frame of the drop: level written, music stopped, the map on its way.
        EXPECT_EQ(SelectionScene::level, 2);
        const auto music = game.eventsSince(mark, "music");
        // The order counts too: the classroom's music stops before the map's begins.
        ASSERT_EQ(music.size(), 2u);
        EXPECT_EQ(music[0]["op"], "stop");
        EXPECT_EQ(music[1]["file"], "Sounds/mainmenu.mp3");
        const auto replaces = game.eventsSince(mark, "replace");
        ASSERT_EQ(replaces.size(), 1u);
        EXPECT_EQ(replaces[0]["class"], "SelectionScene");
        EXPECT_EQ(replaces[0]["transition"], "fade");
        EXPECT_EQ(replaces[0]["duration"], 2);
        // The classroom is emptied right away, although the fade to the map still has two seconds
        // to run.
        EXPECT_TRUE(c->getChildren().empty());
        game.up(kBag.x, kBag.y);
        // Slightly longer than the fade of 2 seconds, so the map is the running scene by then.
        game.seconds(2.1);
        EXPECT_EQ(game.runningClass(), "SelectionScene");
        EXPECT_EQ(SelectionScene::level, 2);
    }
}

TEST(ClassroomScene, OnlyTheFingerThatPickedAnItemDragsIt) {
    GameHarness game;
    auto* c = openedClassroom(game);
    const auto& first = c->tableItems[7];
    const auto& second = c->tableItems[11];
    game.down(home(8).x, home(8).y, 0);
    // Far enough from home to tell a dragged item from a resting one, yet still short of the bag.
    game.move(home(8).x + 40, home(8).y + 120, 0);
    ASSERT_EQ(c->selectedItem, first);

    // A second finger on empty floor leaves the drag alone.
    game.down(480, 20, 1);
    game.move(470, 30, 1);
    EXPECT_EQ(first->getPosition(), Vec2(home(8).x + 40, home(8).y + 120));

    // A second finger on another item takes over; the first item goes home, and the first
    // finger no longer moves anything.
    game.down(home(12).x, home(12).y, 2);
    EXPECT_EQ(c->selectedItem, second);
    EXPECT_EQ(first->getPosition(), home(8));
    EXPECT_EQ(first->getLocalZOrder(), ClassroomScene::homeZOrder(8));
    game.move(100, 500, 0);
    game.up(100, 500, 0);
    EXPECT_EQ(first->getPosition(), home(8));
    EXPECT_EQ(second->getPosition(), home(12));
    // The release of the first finger must not end the drag that the third one now holds.
    EXPECT_TRUE(c->isDragging);

    game.move(kBag.x, kBag.y, 2);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(c->placedCount, 1);
    game.up(kBag.x, kBag.y, 2);
    game.up(470, 30, 1);
    EXPECT_TRUE(first->isVisible());
}

// The picking finger's touch can vanish mid-drag: cancelled off the screen's edge, or never
// ended before the same finger comes down again. Either way the item goes home, another finger
// can take it, and the level can still be finished.
TEST(ClassroomScene, AnItemWhoseTouchIsLostGoesHomeAndCanBeTakenAgain) {
    const struct {
        const char* how;
        bool cancel;
    } cases[] = {{"cancelled off screen", true}, {"same finger down again", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        GameHarness game;
        auto* room = openedClassroom(game);
        // Packing eleven first makes the lost item the one the level still needs: if it stayed
        // stuck to the vanished touch, the level could not end.
        for (int n = 1; n <= 11; ++n)
            game.drag(home(n).x, home(n).y, kBag.x, kBag.y);
        ASSERT_EQ(room->placedCount, 11);
        const auto& last = room->tableItems[11];
        game.down(home(12).x, home(12).y, 3);
        // The negative x takes the finger past the left edge of the screen, with the item still
        // attached to it.
        game.move(-40, 300, 3);
        game.move(-80, 300, 3);
        if (c.cancel) {
            game.cancel(-80, 300, 3);
        } else {
            // The same finger comes down with no release in between. It lands on empty floor, so
            // it picks nothing new and only the old drag is given up.
            game.down(480, 20, 3);
            game.up(480, 20, 3);
        }
        EXPECT_EQ(last->getPosition(), home(12));
        EXPECT_EQ(last->getLocalZOrder(), ClassroomScene::homeZOrder(12));
        EXPECT_FALSE(room->isDragging);
        // Uses a different finger from the lost one, and the drop must now count as the twelfth
        // item.
        game.drag(home(12).x, home(12).y, kBag.x, kBag.y, 20, 5);
        game.seconds(2.1);
        EXPECT_EQ(game.runningClass(), "SelectionScene");
        EXPECT_EQ(SelectionScene::level, 2);
    }
}

// Where the front picture is drawn over the back one, and where the other way round: at a point
// where each of them shows on its own, the one on top is the one whose picture the whole
// frame shows. Pictures are taken away by their own opacity, which leaves their children.
struct Layering {
    // Counts of sample points that gave a clear answer; points that cannot tell the two pictures
    // apart appear in neither.
    int frontOver = 0;
    int backOver = 0;
};

// Samples the area shared by both pictures and renders each point with neither, one, the other and
// both. If no point is conclusive both counts stay 0, so a caller must ask for a positive count as
// well as a zero one.
Layering layering(GameHarness& game, engine::Node& front, engine::Node& back) {
    Layering out;
    const engine::Rect a = front.getWorldBoundingBox();
    const engine::Rect b = back.getWorldBoundingBox();
    // World boxes are used because the two pictures may have different parents, which would make
    // their local coordinates incomparable.
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    const auto frontOpacity = front.getOpacity(), backOpacity = back.getOpacity();
    // Renders one point with the chosen pictures showing, then restores both opacities, so each
    // call starts from the same scene.
    const auto pixel = [&](bool withFront, bool withBack, Vec2 p) {
        front.setOpacity(withFront ? frontOpacity : 0);
        back.setOpacity(withBack ? backOpacity : 0);
        const auto rgba = game.pixelAt(p.x, p.y);
        front.setOpacity(frontOpacity);
        back.setOpacity(backOpacity);
        return rgba;
    };
    constexpr int kSteps = 5;
    for (int j = 0; j < kSteps; ++j) {
        for (int i = 0; i < kSteps; ++i) {
            // Takes the centres of a 5 by 5 grid, which keeps clear of the edges. For x0 = 100 and
            // x1 = 200 the columns are 110, 130, 150, 170 and 190.
            const Vec2 p{x0 + (x1 - x0) * (static_cast<float>(i) + 0.5f) / kSteps,
                         y0 + (y1 - y0) * (static_cast<float>(j) + 0.5f) / kSteps};
            const auto none = pixel(false, false, p);
            const auto onlyFront = pixel(true, false, p);
            const auto onlyBack = pixel(false, true, p);
            // A picture that changes nothing here is transparent or covered at this point, and two
            // equal colours cannot show which one is on top.
            if (onlyFront == none || onlyBack == none || onlyFront == onlyBack)
                continue;
            const auto both = pixel(true, true, p);
            // A half-transparent edge blends both colours and matches neither, so it is left
            // uncounted.
            if (both == onlyFront)
                ++out.frontOver;
            else if (both == onlyBack)
                ++out.backOver;
        }
    }
    return out;
}

TEST(ClassroomScene, DeskItemsTablesAndPupilsAreDrawnInTheirRows) {
    GameHarness game(GameHarness::Options{true, 1});
    game.start("ClassroomScene");
    auto* c = classroom(game);
    game.frames(1);
    // The intro's board is still up this early and would cover or tint the pixels being compared.
    c->popUp->setVisible(false);
    const auto item = [&](int n) { return c->tableItems[static_cast<std::size_t>(n - 1)]; };
    const struct {
        const char* what;
        engine::Node* front;
        engine::Node* back;
    } pairs[] = {
        {"pupil 1 over item 3", c->pupil1.get(), item(3).get()},
        {"item 3 over the table pupil 4 carries", item(3).get(), c->table5.get()},
        {"item 11 over table 2", item(11).get(), c->table2.get()},
        // Where desk items lie on each other the lower number is picked, so it is the one on top.
        {"item 1 over item 2", item(1).get(), item(2).get()},
        {"item 8 over item 9", item(8).get(), item(9).get()},
        {"item 5 over item 6", item(5).get(), item(6).get()},
        {"table 4 over pupil 3", c->table4.get(), c->pupil3.get()},
        {"table 1 over table 4", c->table1.get(), c->table4.get()},
        {"pupil 2 over table 4", c->pupil2.get(), c->table4.get()},
        {"table 2 over table 5", c->table2.get(), c->table5.get()},
        {"pupil 1's hand over table 2", c->pupil1Hand1.get(), c->table2.get()},
    };
    for (const auto& p : pairs) {
        const Layering l = layering(game, *p.front, *p.back);
        // Both checks are needed: the first fails when the pictures never visibly overlap, the
        // second when the order is reversed at even one point.
        EXPECT_GT(l.frontOver, 0) << p.what;
        EXPECT_EQ(l.backOver, 0) << p.what;
    }
}

} // namespace
