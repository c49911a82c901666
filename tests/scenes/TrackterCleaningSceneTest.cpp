#include "GameHarness.h"
#include "HandOverChecks.h"
#include "scenes/CarelessChild.h"
#include "scenes/WashPlayer.h"

#include "nodes/Sprite.h"
#include "scenes/menus/SelectionScene.h"
#include "scenes/tractor/TrackterCleaningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using Marks = std::vector<std::shared_ptr<engine::Sprite>>;
using namespace wash;

constexpr int kFirstPage[] = {6, 1, 4, 5, 10};
constexpr int kSecondPage[] = {3, 8, 2, 7, 9};

constexpr const char* kSparkle = "Sounds/sparkle.mp3";

class TrackterCleaningSceneTest : public ::testing::Test, public WashPlayer {
protected:
    TrackterCleaningSceneTest() : WashPlayer(harness) {}
    void SetUp() override {
        begin();
        ASSERT_NE(scene(), nullptr);
    }

    std::size_t plays(std::size_t mark, const std::string& file) {
        return GameHarness::countEffects(game.eventsSince(mark, "effect"), file);
    }
    std::size_t stops(std::size_t mark, unsigned id) {
        std::size_t n = 0;
        for (const auto& e : game.eventsSince(mark, "effect"))
            n += e["op"] == "stop" && e["id"] == id;
        return n;
    }
    bool onScreen(const engine::Sprite& b) { return b.getPositionY() > 0 && b.getPositionY() < 640; }

    GameHarness harness;
};

TEST_F(TrackterCleaningSceneTest, AtTheStartTheDirtyTractorAndTheFirstPageOfButtonsShow) {
    for (int n = 1; n <= 10; ++n) {
        EXPECT_FALSE(tool(n).isVisible()) << n;
        EXPECT_EQ(tool(n).getPosition(), kToolWaiting) << n;
        EXPECT_EQ(button(n).getTag(), n);
    }
    std::vector<int> shown;
    for (float y = 640; y > 0; y -= 1)
        for (int n = 1; n <= 10; ++n)
            if (button(n).getPositionY() == y && onScreen(button(n)))
                shown.push_back(n);
    std::vector<int> firstPage(std::begin(kFirstPage), std::end(kFirstPage));
    EXPECT_EQ(shown, firstPage) << "top to bottom";
    for (int n : kSecondPage)
        EXPECT_LT(button(n).getBoundingBox().maxY(), 10) << "button " << n << " waits below the screen";

    struct List {
        const char* name;
        const Marks& marks;
        const Marks& applied;
        std::size_t count;
    };
    const List lists[] = {{"foam", scene()->tool4Marks, scene()->tool4Applied, 23},
                          {"drops", scene()->tool5Marks, scene()->tool5Applied, 50},
                          {"polish", scene()->tool7Marks, scene()->tool7Applied, 12}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.marks.size(), l.count) << l.name;
        EXPECT_TRUE(l.applied.empty()) << l.name;
        for (const auto& mark : l.marks)
            EXPECT_EQ(mark->getOpacity(), 0) << l.name;
    }
    EXPECT_EQ(scene()->mudParticles.size(), 5u);
    EXPECT_EQ(scene()->inflatedFrontTyre->getPosition(), scene()->flatFrontTyre->getPosition());
    EXPECT_EQ(scene()->inflatedFrontTyre->getOpacity(), 0);
    EXPECT_EQ(scene()->flatFrontTyre->getOpacity(), 255);
    EXPECT_EQ(scene()->shineLayer->getOpacity(), 0);
    EXPECT_EQ(scene()->tool9Effect->getOpacity(), 255) << "the polisher's pad shows with it";
    EXPECT_EQ(scene()->tool2Effect->getOpacity(), 0);
    EXPECT_EQ(scene()->tool7Effect->getOpacity(), 0);
    EXPECT_EQ(scene()->currentTool.get(), &tool(7));
    EXPECT_EQ(scene()->currentButton.get(), &button(1));
}

// Quick taps on two buttons: the tool that was out goes back to wait and its button comes
// back; the last one brought ends its slide where every tool does.
TEST_F(TrackterCleaningSceneTest, AButtonSendsTheToolThatWasOutBackAndBringsItsOwn) {
    bringIn(4);
    EXPECT_TRUE(tool(4).isVisible());
    EXPECT_EQ(tool(4).getPosition(), kToolIn);
    EXPECT_FALSE(button(4).isVisible());
    for (int n : {6, 4, 6, 4, 6}) {
        const Vec2 b = button(n).getPosition();
        game.tap(b.x, b.y);
        game.frames(10);
    }
    EXPECT_FALSE(tool(4).isVisible());
    EXPECT_EQ(tool(4).getPosition(), kToolWaiting);
    EXPECT_TRUE(button(4).isVisible());
    EXPECT_FALSE(button(6).isVisible());
    game.seconds(2.1);
    EXPECT_EQ(tool(6).getPosition(), kToolIn) << "no slide left over from the quick taps";

    // The hidden button of the tool that is out takes no touch.
    const Vec2 b6 = button(6).getPosition();
    game.tap(b6.x, b6.y);
    EXPECT_TRUE(tool(6).isVisible());
    EXPECT_EQ(tool(6).getPosition(), kToolIn);
}

// A tool dragged before the step it needs goes back at once; the loop its touch started plays
// on, once, however often it is touched again.
TEST_F(TrackterCleaningSceneTest, AToolTakenTooEarlyGoesBackWithoutASound) {
    const struct {
        int tool;
        const char* loop;
    } cases[] = {{5, "Sounds/shower.wav"}, {10, nullptr}, {9, "Sounds/machine.mp3"}};
    for (const auto& c : cases) {
        GameHarness g;
        WashPlayer p(g);
        p.begin();
        auto* wash = p.scene();
        // The second page comes on screen once the first is done; of its tools only the
        // polisher can then be taken before its turn.
        if (c.tool == 9)
            p.firstPage();
        engine::Sprite& t = wash->tool(c.tool);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Vec2 b = wash->button(c.tool).getPosition();
            g.tap(b.x, b.y);
            g.seconds(2.1);
            g.down(kToolIn.x, kToolIn.y);
            EXPECT_TRUE(t.isVisible()) << c.tool;
            g.move(500, 300);
            EXPECT_FALSE(t.isVisible()) << c.tool;
            EXPECT_TRUE(wash->button(c.tool).isVisible()) << c.tool;
            g.up(500, 300);
        }
        if (c.loop) {
            EXPECT_EQ(GameHarness::countEffects(g.events("effect"), c.loop), 0u)
                << c.tool << ": nothing on screen sounds";
        }
    }
}

// A tool's loop stops when the tool goes back for another (the brush in the middle of a rub
// too), and starts again when it is back at work.
TEST_F(TrackterCleaningSceneTest, AToolPutDownForAnotherFallsSilent) {
    const struct {
        int tool;
        const char* loop;
        int other; // a tool whose button is on screen then
    } cases[] = {{6, "Sounds/Rub.mp3", 4},
                 {5, "Sounds/shower.wav", 10},
                 {2, "Sounds/air-leak.mp3", 3},
                 {7, "Sounds/spray.wav", 3},
                 {9, "Sounds/machine.mp3", 3}};
    for (const auto& c : cases) {
        GameHarness g;
        WashPlayer p(g);
        p.begin();
        if (c.tool == 5)
            p.foamTheBody();
        if (c.tool == 2 || c.tool == 7 || c.tool == 9)
            p.firstPage();
        if (c.tool == 9)
            p.sprayPolish();
        const std::size_t mark = g.mark();
        p.hold(c.tool);
        const Vec2 over = c.tool == 6 ? kFrontDust : Vec2{500, 300};
        p.rubAt(over, 10);
        const auto started = g.eventsSince(mark, "effect");
        ASSERT_EQ(GameHarness::countEffects(started, c.loop), 1u) << c.tool;
        unsigned id = 0;
        for (const auto& e : started)
            if (e["op"] == "play" && e["file"] == c.loop)
                id = e["id"];
        p.bringIn(c.other);
        EXPECT_FALSE(p.tool(c.tool).isVisible()) << c.tool;
        std::size_t stopped = 0;
        for (const auto& e : g.eventsSince(mark, "effect"))
            stopped += e["op"] == "stop" && e["id"] == id;
        EXPECT_EQ(stopped, 1u) << c.tool << ": no sound plays on with nothing on screen";
        p.hold(c.tool);
        p.rubAt(over, 2);
        EXPECT_EQ(GameHarness::countEffects(g.eventsSince(mark, "effect"), c.loop), 2u) << c.tool << ": back at work";
        g.up(over.x, over.y);
    }
}

// Once the soap is on, the shower's touch starts its loop once, and its end stops it.
TEST_F(TrackterCleaningSceneTest, TheShowerLoopStopsWhenTheShowerIsDone) {
    foamTheBody();
    const std::size_t mark = game.mark();
    showerTheBody();
    ASSERT_EQ(plays(mark, "Sounds/shower.wav"), 1u);
    unsigned id = 0;
    for (const auto& e : game.eventsSince(mark, "effect"))
        if (e["op"] == "play" && e["file"] == "Sounds/shower.wav")
            id = e["id"];
    EXPECT_EQ(stops(mark, id), 1u);
    EXPECT_TRUE(scene()->tool5Done);
    EXPECT_FALSE(scene()->showerParticle->isActive());
}

// The pump touched twice runs two sequences; the first end finishes the step, the second
// does nothing.
TEST_F(TrackterCleaningSceneTest, ThePumpTouchedTwiceFinishesOnce) {
    take(1);
    game.seconds(1.2);
    EXPECT_EQ(tool(1).getPosition(), kPumpAtTyre);
    game.tap(kPumpAtTyre.x, kPumpAtTyre.y);
    const std::size_t mark = game.mark();
    game.seconds(5);
    EXPECT_EQ(plays(mark, kSparkle), 1u);
    EXPECT_FALSE(tool(1).isVisible());
    EXPECT_EQ(tool(1).getLocalZOrder(), -10);
    EXPECT_FALSE(scene()->inflating);
    EXPECT_TRUE(scene()->pageFlags[1]);
    game.seconds(2);
    EXPECT_EQ(plays(mark, kSparkle), 1u) << "the second sequence's end does nothing";
    EXPECT_EQ(scene()->inflatedFrontTyre->getOpacity(), 255);
    EXPECT_EQ(scene()->flatFrontTyre->getOpacity(), 0);
    EXPECT_FALSE(button(1).isVisible());
}

// Another tool brought in while the pump works: the pump goes back unfinished (the tyre still
// swaps), and the step is done only when the pump is touched again and its sequence ends.
TEST_F(TrackterCleaningSceneTest, AnotherToolDuringThePumpingLeavesThePumpToDoAgain) {
    take(1);
    game.seconds(1);
    bringIn(4);
    EXPECT_FALSE(tool(1).isVisible());
    EXPECT_TRUE(button(1).isVisible());
    const std::size_t mark = game.mark();
    game.seconds(5);
    EXPECT_EQ(plays(mark, kSparkle), 0u);
    EXPECT_TRUE(scene()->inflating);
    EXPECT_FALSE(scene()->pageFlags[1]);
    EXPECT_EQ(scene()->inflatedFrontTyre->getOpacity(), 255);

    bringIn(1);
    EXPECT_EQ(tool(1).getPosition(), kToolIn);
    EXPECT_EQ(tool(1).getScale(), 1);
    game.seconds(6.1);
    EXPECT_TRUE(tool(1).isVisible()) << "brought in but not touched: it does not pump";
    game.tap(kToolIn.x, kToolIn.y);
    game.seconds(6.1);
    EXPECT_FALSE(tool(1).isVisible());
    EXPECT_FALSE(scene()->inflating);
    EXPECT_EQ(plays(mark, kSparkle), 1u);
}

// The rub sound starts once for each tyre and stops when a tyre is clean; the brush goes
// only after both are.
TEST_F(TrackterCleaningSceneTest, OneCleanTyreLeavesTheBrushOut) {
    bringIn(6);
    game.down(kToolIn.x, kToolIn.y);
    const std::size_t mark = game.mark();
    rubAt(kFrontDust, 50);
    EXPECT_EQ(scene()->frontTyreDust->getOpacity(), 5);
    EXPECT_TRUE(scene()->frontTyrePending);
    const auto started = game.eventsSince(mark, "effect");
    ASSERT_EQ(GameHarness::countEffects(started, "Sounds/Rub.mp3"), 1u);
    const unsigned first = started.front()["id"];
    rubAt(kFrontDust, 1);
    EXPECT_FALSE(scene()->frontTyrePending);
    EXPECT_EQ(scene()->tyresCleaned, 1);
    EXPECT_EQ(stops(mark, first), 1u);
    game.up(kFrontDust.x, kFrontDust.y);
    game.frames(2);
    EXPECT_TRUE(tool(6).isVisible()) << "one tyre is not enough";
    EXPECT_EQ(plays(mark, kSparkle), 0u);

    game.down(kBackDust.x, kBackDust.y);
    rubAt(kBackDust, 51);
    EXPECT_FALSE(scene()->backTyrePending);
    EXPECT_EQ(plays(mark, "Sounds/Rub.mp3"), 2u);
    game.up(kBackDust.x, kBackDust.y);
    EXPECT_FALSE(tool(6).isVisible());
    EXPECT_FALSE(button(6).isVisible());
    EXPECT_TRUE(scene()->pageFlags[0]);
    EXPECT_EQ(plays(mark, kSparkle), 1u);
}

// Ten moves bring a mark up to 250 and it leaves its list; ten more wipe it to 0. Beyond that
// nothing changes.
TEST_F(TrackterCleaningSceneTest, MarksLeaveTheirListsAtTheirLastStep) {
    take(4);
    const auto foam = scene()->tool4Marks.front();
    const Vec2 p = foam->getPosition();
    game.down(p.x, p.y);
    rubAt(p, 9);
    EXPECT_EQ(foam->getOpacity(), 225);
    EXPECT_EQ(scene()->tool4Marks.front(), foam);
    rubAt(p, 1);
    EXPECT_EQ(foam->getOpacity(), 250);
    EXPECT_NE(scene()->tool4Marks.front(), foam);
    EXPECT_EQ(scene()->tool4Applied.front(), foam);
    rubAt(p, 3);
    EXPECT_EQ(foam->getOpacity(), 250) << "a mark that is up stays up";
    game.up(p.x, p.y);
    EXPECT_TRUE(tool(4).isVisible()) << "marks are left: the soap stays out";
    sweep({230, 200}, {790, 200}, 112);
    sweep({790, 340}, {230, 340}, 112);
    ASSERT_TRUE(scene()->tool4Done);

    take(5);
    game.down(p.x, p.y);
    rubAt(p, 9);
    EXPECT_EQ(foam->getOpacity(), 25);
    rubAt(p, 1);
    EXPECT_EQ(foam->getOpacity(), 0);
    EXPECT_EQ(std::count(scene()->tool4Applied.begin(), scene()->tool4Applied.end(), foam), 0);
    game.up(p.x, p.y);
}

// Ten moves take a clod down to 5: it leaves its list and stays faint.
TEST_F(TrackterCleaningSceneTest, AClodLeavesItsListAtFive) {
    firstPage();
    take(8);
    const auto clod = scene()->mudParticles.back();
    const Vec2 c{clod->getPositionX(), clod->getPositionY() - 19};
    game.down(c.x, c.y);
    rubAt(c, 10);
    EXPECT_EQ(clod->getOpacity(), 5);
    EXPECT_EQ(scene()->mudParticles.size(), 4u);
    rubAt(c, 4);
    EXPECT_EQ(clod->getOpacity(), 5) << "a picked clod is left faint";
}

// A step that needs an empty list ends at a release only; a cancelled touch ends nothing, and
// the next release does.
TEST_F(TrackterCleaningSceneTest, AStepEndsAtTheReleaseAfterItsLastMarkNotAtACancel) {
    take(4);
    sweep({230, 200}, {790, 200}, 112);
    game.down(790, 340);
    for (int k = 0; k <= 112; ++k)
        at({790 - 5 * static_cast<float>(k), 340});
    EXPECT_TRUE(scene()->tool4Marks.empty());
    game.cancel(230, 340);
    EXPECT_TRUE(scene()->tool4Pending);
    EXPECT_TRUE(tool(4).isVisible());
    EXPECT_TRUE(scene()->tractorDust->isVisible());
    game.tap(600, 600);
    EXPECT_FALSE(scene()->tool4Pending);
    EXPECT_TRUE(scene()->tool4Done);
    EXPECT_FALSE(scene()->tractorDust->isVisible());
    EXPECT_FALSE(tool(4).isVisible());
}

// The column turns once the five tools of its first page are done, at that release or, when
// the brush or the pump finishes last, as soon as it has gone.
TEST_F(TrackterCleaningSceneTest, TheColumnTurnsToItsSecondPageOnce) {
    const struct {
        const char* last;
        bool brushLast;
    } cases[] = {{"cloth", false}, {"brush", true}};
    for (const auto& c : cases) {
        GameHarness g;
        WashPlayer p(g);
        p.begin();
        auto* wash = p.scene();
        p.pumpTheTyre();
        if (!c.brushLast)
            p.scrubBothTyres();
        p.foamTheBody();
        p.showerTheBody();
        p.wipeTheDrops();
        if (c.brushLast)
            p.scrubBothTyres();
        g.seconds(2.1);
        for (int k = 0; k < 5; ++k) {
            EXPECT_FLOAT_EQ(wash->button(kSecondPage[k]).getPositionY(), 560 - 120.0f * static_cast<float>(k))
                << c.last;
            EXPECT_FLOAT_EQ(wash->button(kFirstPage[k]).getPositionY(), 1162 - 120.0f * static_cast<float>(k))
                << c.last;
            EXPECT_FALSE(wash->button(kFirstPage[k]).isVisible()) << c.last;
        }
        for (bool flag : wash->pageFlags)
            EXPECT_FALSE(flag) << c.last;
        g.tap(600, 600);
        g.tap(600, 600);
        g.seconds(2.1);
        EXPECT_FLOAT_EQ(wash->button(3).getPositionY(), 560) << c.last << ": the column turns only once";
    }
}

// The working pictures cycle as long as their tool is out, however many moves drive it: one
// cycle each, started by the first move that works.
TEST_F(TrackterCleaningSceneTest, AWorkingPictureRunsOneCycleHoweverManyMoves) {
    firstPage();
    take(2);
    game.down(kStain.x, kStain.y);
    for (int k = 0; k < 40; ++k)
        at({kStain.x + static_cast<float>(k % 7) * 40 - 120, kStain.y});
    EXPECT_EQ(scene()->tool2Effect->getNumberOfRunningActions(), 1u);
    game.up(kStain.x, kStain.y);
    std::set<int> seen;
    for (int k = 0; k < 12; ++k) {
        game.seconds(0.2);
        seen.insert(scene()->tool2Effect->getOpacity());
    }
    EXPECT_GT(seen.size(), 4u) << "it fades in and out after the finger lifts";

    take(7);
    game.down(400, 300);
    for (int k = 0; k < 40; ++k)
        at({400 + static_cast<float>(k % 5) * 30, 300});
    EXPECT_EQ(scene()->tool7Effect->getNumberOfRunningActions(), 1u);
}

TEST_F(TrackterCleaningSceneTest, AToolDraggedOffTheScreenStaysWithinReach) {
    take(4);
    game.down(500, 300);
    at({-300, 900});
    EXPECT_EQ(tool(4).getPosition(), Vec2(0, 640));
    at({1200, -50});
    EXPECT_EQ(tool(4).getPosition(), Vec2(960, 0));
    game.up(1200, -50);
    game.down(700, 500, 1);
    at({690, 480}, 1);
    EXPECT_EQ(tool(4).getPosition(), Vec2(690, 480)) << "the next finger carries it again";
}

// The shower can finish with drops it has only half brought up; the cloth wipes those too, so
// none is left on the clean tractor.
TEST_F(TrackterCleaningSceneTest, DropsTheShowerLeftHalfUpAreWipedByTheCloth) {
    foamTheBody();
    take(5);
    game.down(150, 290);
    for (int k = 0; k <= 116; ++k)
        at({150 + 4.974f * static_cast<float>(k), 290});
    bool halfUp = false;
    for (const auto& drop : scene()->tool5Marks)
        halfUp = halfUp || (drop->getOpacity() > 0 && drop->getOpacity() < 250);
    ASSERT_TRUE(halfUp) << "the sweep stops short of the last drops";
    ASSERT_TRUE(scene()->tool4Applied.empty());
    game.up(727, 290);
    ASSERT_TRUE(scene()->tool5Done);
    for (const auto& drop : scene()->tool5Marks)
        EXPECT_EQ(drop->getOpacity(), 0);
    wipeTheDrops();
    EXPECT_TRUE(scene()->tool10Done);
    for (const auto& drop : scene()->tool5Applied)
        EXPECT_EQ(drop->getOpacity(), 0);
    EXPECT_TRUE(scene()->tool5Applied.empty());
}

// Every step's sparkle plays to its end (the brush's too): no sound is stopped but a tool's
// loop, until the drive takes over.
TEST_F(TrackterCleaningSceneTest, EveryFinishedStepsRewardIsHeard) {
    firstPage();
    secondPageButTheLastRelease();
    game.up(480, 30);
    game.seconds(0.9);
    EXPECT_EQ(GameHarness::countHeardToTheEnd(game.events("effect"), kSparkle), 10u);
}

// The second page's buttons wait hidden below the first: no edge of one shows or takes a
// touch, so a thumb resting on the screen's bottom-left corner brings out no tool and leaves
// the pump at its work. After the page turn they are the ones on screen.
TEST_F(TrackterCleaningSceneTest, NoButtonOfTheOtherPageShowsOrTakesATouch) {
    for (int n : kSecondPage) {
        EXPECT_FALSE(button(n).isVisible()) << n;
        const engine::Rect box = button(n).getBoundingBox();
        if (box.maxY() <= 0)
            continue;
        const Vec2 edge{box.minX() + box.size.width / 2, std::max(0.0f, box.minY()) + 1};
        take(1);
        game.tap(edge.x, edge.y);
        EXPECT_FALSE(tool(n).isVisible()) << n;
        game.seconds(6.1);
        EXPECT_TRUE(scene()->isToolDone(1)) << n << ": the pump is not undone";
        SetUp();
    }
    firstPage();
    for (int n : kSecondPage)
        EXPECT_TRUE(button(n).isVisible()) << n;
    for (int n : kFirstPage)
        EXPECT_FALSE(button(n).isVisible()) << n;
}

// The pump touched while it still slides in goes all the way to the tyre.
TEST_F(TrackterCleaningSceneTest, ThePumpTouchedWhileSlidingInEndsAtTheTyre) {
    const Vec2 b = button(1).getPosition();
    game.tap(b.x, b.y);
    game.seconds(0.5);
    const Vec2 p = onTool(1);
    game.tap(p.x, p.y);
    game.seconds(1.5);
    EXPECT_NEAR(tool(1).getPositionX(), kPumpAtTyre.x, 0.01);
    EXPECT_NEAR(tool(1).getPositionY(), kPumpAtTyre.y, 0.01);
}

// The release after the last step starts the shine; every later release before the hand-over
// starts nothing more, and touches during the hand-over reach nothing. The wash writes no
// level: the drive does.
TEST_F(TrackterCleaningSceneTest, TheLastReleaseShinesTheTractorAndHandsOverOnce) {
    SelectionScene::level = 3;
    std::shared_ptr<engine::Node> keep = game.layer()->shared_from_this();
    firstPage();
    secondPageButTheLastRelease();
    EXPECT_FALSE(scene()->isWashed());
    const std::size_t mark = game.mark();
    game.up(480, 30);
    EXPECT_TRUE(scene()->isWashed());
    game.seconds(0.5);
    EXPECT_GT(scene()->shineLayer->getOpacity(), 100);
    EXPECT_LT(scene()->shineLayer->getOpacity(), 200);
    game.tap(600, 500);
    game.tap(300, 300);
    game.seconds(0.6);
    expectOneFadeTo(game, mark, "TruckRunningScene", *keep);
    EXPECT_EQ(SelectionScene::level, 3);
    bool musicStopped = false, effectsStopped = false;
    for (const auto& e : game.eventsSince(mark))
        musicStopped = musicStopped || (e["ev"] == "music" && e["op"] == "stop"),
        effectsStopped = effectsStopped || (e["ev"] == "effect" && e["op"] == "stopAll");
    EXPECT_TRUE(musicStopped);
    EXPECT_TRUE(effectsStopped);

    const std::size_t during = game.mark();
    game.tap(75, 442);
    game.drag(880, 400, 400, 300, 10);
    EXPECT_EQ(game.eventsSince(during, "effect").size(), 0u);
    EXPECT_EQ(game.eventsSince(during, "replace").size(), 0u);
    game.seconds(2);
    EXPECT_EQ(game.runningClass(), "TruckRunningScene");
}

// Nothing of the dirt, the foam, the drops or the polish is left: the tractor at the end looks
// the same as the tractor with its dirt taken away.
TEST(TrackterCleaningSceneLook, TheWashedTractorLooksLikeTheCleanOne) {
    const Vec2 hub{690.8449f, 492};
    std::vector<Vec2> points;
    for (float x = 200; x <= 770; x += 45)
        for (float y = 120; y <= 440; y += 40)
            if (std::hypot(x - hub.x, y - hub.y) > 95) // the windmill's sails turn there
                points.push_back({x, y});
    GameHarness::Options drawn;
    drawn.drawing = true;

    std::vector<std::array<std::uint8_t, 4>> washed;
    {
        GameHarness g(drawn);
        WashPlayer p(g);
        p.begin();
        p.firstPage();
        p.secondPageButTheLastRelease();
        for (Vec2 point : points)
            washed.push_back(g.pixelAt(point.x, point.y));
    }

    GameHarness g(drawn);
    WashPlayer p(g);
    p.begin();
    TrackterCleaningScene& clean = *p.scene();
    clean.tractorDust->setVisible(false);
    for (auto* layer : {clean.stainLayer.get(), clean.mudLayer.get(), clean.frontTyreDust.get(),
                        clean.backTyreDust.get(), clean.flatFrontTyre.get()})
        layer->setOpacity(0);
    clean.inflatedFrontTyre->setOpacity(255);
    for (const auto& clod : clean.mudParticles)
        clod->setOpacity(5);
    ASSERT_GT(points.size(), 80u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto want = g.pixelAt(points[i].x, points[i].y);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(washed[i][ch], want[ch], 6) << "at " << points[i].x << ", " << points[i].y;
    }
}

} // namespace

namespace {

// Where a careless child touches the wash: the buttons, the tool coming in, the tractor, or
// anywhere.
Vec2 aimAtTheWash(std::mt19937& rnd) {
    switch (rnd() % 5) {
    case 0:
        return {75, 82 + 120.0f * static_cast<float>(rnd() % 5)};
    case 1:
        return wash::kToolIn;
    case 2:
        return anywhere(rnd);
    default:
        return {static_cast<float>(190 + rnd() % 590), static_cast<float>(100 + rnd() % 340)};
    }
}

// Random touches, cancels, the back key and the background: afterwards the wash can still be
// played to its end.
TEST(TrackterCleaningSceneCareless, ACarelessChildCanStillFinishTheWash) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        GameHarness game;
        WashPlayer player(game);
        player.begin();
        playCarelessly(game, seed, 400, aimAtTheWash);
        for (int finger = 0; finger < 3; ++finger)
            game.up(600, 600, finger);
        game.seconds(7);
        TrackterCleaningScene& s = *player.scene();
        for (const auto& t : s.toolSprites) {
            const engine::Rect box = t->getBoundingBox();
            EXPECT_TRUE((box.maxX() >= 0 && box.minX() <= 960 && box.maxY() >= 0 && box.minY() <= 640) ||
                        t->getPosition() == wash::kToolWaiting)
                << "seed " << seed << ": a tool stranded off the screen";
        }
        EXPECT_LE(s.tyresCleaned, 2);
        player.firstPage();
        player.secondPageButTheLastRelease();
        game.up(480, 30);
        EXPECT_TRUE(s.isWashed()) << "seed " << seed;
        game.seconds(1.2);
        EXPECT_EQ(game.eventsSince(0, "replace").back()["class"], "TruckRunningScene") << "seed " << seed;
    }
}

} // namespace
