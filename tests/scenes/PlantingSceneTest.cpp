#include "GameHarness.h"
#include "HandOverChecks.h"
#include "OrchardPlay.h"

#include "nodes/Sprite.h"
#include "scenes/farm/PlantingScene.h"
#include "scenes/menus/SelectionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;
using SpritePtr = PlantingScene::SpritePtr;

using namespace orchardplay;

// Sound paths are compared with the file named in the recorded effect events, so they must match
// the scene's own strings exactly.
constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";
constexpr const char* kShower = "Sounds/shower.wav";

// Gives null when the running layer is some other class, which is what the fixture's SetUp checks
// for before a test uses the pointer.
PlantingScene* orchard(GameHarness& game) { return dynamic_cast<PlantingScene*>(game.layer()); }

// Returns a separate list of the fruit pointers, so a caller can go on walking it while harvesting
// takes fruit out of the scene's own lists.
std::vector<SpritePtr> allFruit(PlantingScene& s) {
    std::vector<SpritePtr> out;
    // Oranges go in last, so the back of the result is an orange; the test of the last fruit
    // relies on this for the logs it expects.
    for (const auto* list : {&s.mangoFruits, &s.appleFruits, &s.strawberryFruits, &s.orangeFruits})
        out.insert(out.end(), list->begin(), list->end());
    return out;
}

// The distance between two boxes along the axis that separates them more, negative when they
// overlap. With equal heights, a box ending at x 10 and one starting at x 22 give 12; a diagonal
// pair gives the larger of the two axis gaps, not the straight-line distance.
float gap(const Rect& a, const Rect& b) {
    return std::max({a.minX() - b.maxX(), b.minX() - a.maxX(), a.minY() - b.maxY(), b.minY() - a.maxY()});
}

// A picture's box grown about its centre, as its pulse grows it.
Rect grown(const engine::Node& node, float scale) {
    const Rect box = node.getBoundingBox();
    const float w = box.size.width * scale;
    const float h = box.size.height * scale;
    // Half of the added size goes on either side: a box 100 wide at x 50, grown by 1.1, becomes
    // 110 wide at x 45, and its centre stays at 100.
    return {box.minX() + (box.size.width - w) / 2, box.minY() + (box.size.height - h) / 2, w, h};
}

// Holds one game for the length of a test; GoogleTest builds a new fixture for each test, so no
// orchard state in it carries over. The table-driven tests need a new game for each row and so use
// plain TEST with a harness of their own.
class PlantingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.start("PlantingScene");
        // A fatal failure here keeps the test body from running, so the bodies can use scene()
        // without a null check.
        ASSERT_NE(scene(), nullptr);
    }
    PlantingScene* scene() { return orchard(game); }
    engine::Sprite& tool(int n) { return scene()->tool(n); }
    // Patch n by its number, dug or not.
    engine::Sprite& patch(int n) {
        // Digging moves a patch from one list to the other, so both are searched and a test can
        // ask for a patch by number at any stage.
        for (const auto* list : {&scene()->diggingPatches, &scene()->dugPatches})
            for (const auto& p : *list)
                if (p->getTag() == n)
                    return *p;
        // An unknown number throws, which fails the test with a message instead of handing back a
        // reference to nothing.
        throw std::out_of_range("no patch " + std::to_string(n));
    }
    // Keeps the order of the list, because the order of digging is part of what the tests compare.
    static std::vector<int> tags(const std::vector<SpritePtr>& list) {
        std::vector<int> out;
        for (const auto& s : list)
            out.push_back(s->getTag());
        return out;
    }

    void at(Vec2 p, int id = 0) { game.move(p.x, p.y, id); }
    void tap(Vec2 p, int id = 0) { game.tap(p.x, p.y, id); }
    void down(Vec2 p, int id = 0) { game.down(p.x, p.y, id); }
    void up(Vec2 p, int id = 0) { game.up(p.x, p.y, id); }
    void rub(Vec2 spot, int moves) { orchardplay::rub(game, spot, moves); }
    // Presses without lifting, so the fruit stays in hand for the moves that follow.
    void pick(const SpritePtr& fruit) { down(fruit->getPosition()); }
    void harvest(const SpritePtr& fruit) {
        // The start is read before the drag, since the fruit's position changes as soon as it
        // follows the finger.
        const Vec2 from = fruit->getPosition();
        game.drag(from.x, from.y, kBasket.x, kBasket.y, 10);
    }
    std::size_t clicksSince(std::size_t mark) {
        return GameHarness::countEffects(game.eventsSince(mark, "effect"), kClick);
    }
    std::size_t sparklesSince(std::size_t mark) {
        return GameHarness::countEffects(game.eventsSince(mark, "effect"), kSparkle);
    }
    GameHarness game;
};

TEST_F(PlantingSceneTest, AtFirstOnlyTheFieldAndTheToolsShowAndTheSpadePulses) {
    const std::set<std::string> expected{
        "PlantingScene/bg/bg.png",   "PlantingScene/bg/2.png",    "PlantingScene/bg/1.png",
        "PlantingScene/tools/1.png", "PlantingScene/tools/2.png", "PlantingScene/tools/3.png",
        "PlantingScene/tools/4.png", "PlantingScene/tools/5.png", "PlantingScene/tools/6.png",
        "PlantingScene/tools/7.png",
    };
    // The sets must be equal, so a picture that shows too early fails the test just as a missing
    // one does.
    EXPECT_EQ(game.drawnPictures(), expected);
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/TruckCleaningSceneMusic.wav");
    EXPECT_EQ(game.host().callCount("showAddBanner"), 1u);
    EXPECT_FALSE(scene()->showerParticle->isActive());
    EXPECT_FALSE(scene()->starParticle->isActive());
    EXPECT_EQ(scene()->toolPending, (std::array<bool, 7>{true, true, true, true, true, true, true}));
    // One second takes the pulse to its top and the next brings it back to 1.0, so a full pulse
    // lasts two seconds.
    game.seconds(1);
    EXPECT_NEAR(tool(PlantingScene::kSpade).getScale(), 1.1f, 0.01f);
    for (int n = 2; n <= 7; ++n)
        EXPECT_EQ(tool(n).getScale(), 1.0f) << "tool " << n;
    game.seconds(1);
    EXPECT_NEAR(tool(PlantingScene::kSpade).getScale(), 1.0f, 0.01f);
    EXPECT_EQ(game.drawnPictures(), expected) << "nothing else appears by itself";
}

// Each move over a spot raises every patch under the spade by 25, once for each patch under
// it: the double spot's two patches go up by 50 a move, and the second is dug a move after
// the first, because the first leaves the list in the middle of a move.
TEST(PlantingScene, EachMoveOverASpotDigsItsPatchesDeeper) {
    const struct {
        const char* spot;
        Vec2 at;
        std::vector<int> patches;
        // One row for each move, and in it one opacity for each patch, in the order of the patches
        // field. At the double spot both patches stand at 200 after four moves; the fifth gives
        // patch 1 its two raises but patch 2 only one, hence 250 and 225, and the sixth finds
        // patch 2 alone and adds the last 25.
        std::vector<std::vector<int>> opacityAfterMove;
    } cases[] = {
        // clang-format off
        {"patch 3", kPatch3, {3}, {{25}, {50}, {75}, {100}, {125}, {150}, {175}, {200}, {225}, {250}}},
        {"patch 4", kPatch4, {4}, {{25}, {50}, {75}, {100}, {125}, {150}, {175}, {200}, {225}, {250}}},
        {"patch 5", kPatch5, {5}, {{25}, {50}, {75}, {100}, {125}, {150}, {175}, {200}, {225}, {250}}},
        {"the double spot", kDoubleSpot, {1, 2}, {{50, 50}, {100, 100}, {150, 150}, {200, 200}, {250, 225}, {250, 250}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spot);
        GameHarness game;
        game.start("PlantingScene");
        auto* s = orchard(game);
        // The patches are collected by number before any digging, so they can still be reached
        // after they have left diggingPatches.
        std::map<int, SpritePtr> byTag;
        for (const auto& p : s->diggingPatches)
            byTag[p->getTag()] = p;
        game.down(kSpadeHome.x, kSpadeHome.y);
        // Taking the spade shows no patch yet; a patch becomes visible with its first raise.
        for (const auto& p : s->diggingPatches)
            EXPECT_FALSE(p->isVisible());
        for (std::size_t k = 0; k < c.opacityAfterMove.size(); ++k) {
            // Alternates between 4 points left and 4 points right of the spot, so each call really
            // moves the finger while the spade stays over the patch.
            game.move(c.at.x + (k % 2 ? 4.0f : -4.0f), c.at.y);
            for (std::size_t i = 0; i < c.patches.size(); ++i) {
                const SpritePtr& p = byTag[c.patches[i]];
                const int want = c.opacityAfterMove[k][i];
                EXPECT_EQ(p->getOpacity(), want) << "patch " << c.patches[i] << " after move " << k + 1;
                EXPECT_TRUE(p->isVisible());
                // A count of exactly one also catches a patch that is added to the dug list twice.
                const bool dug = std::count(s->dugPatches.begin(), s->dugPatches.end(), p) == 1;
                EXPECT_EQ(dug, want == 250) << "patch " << c.patches[i] << " after move " << k + 1;
                // A patch is in one list or the other: it leaves the undug list in the same move
                // that brings it to 250.
                EXPECT_EQ(std::count(s->diggingPatches.begin(), s->diggingPatches.end(), p), want == 250 ? 0 : 1);
            }
        }
        // One move more than the digging needs. Another raise would ask for 275, past the 255 at
        // which opacity ends, so a dug patch has to be left out.
        game.move(c.at.x, c.at.y);
        for (int n : c.patches)
            EXPECT_EQ(byTag[n]->getOpacity(), 250) << "a dug patch is not raised again";
        // The patches outside the spot must stay at 0, which shows that the spade covers one spot
        // at a time.
        for (const auto& [n, p] : byTag) {
            if (std::find(c.patches.begin(), c.patches.end(), n) == c.patches.end()) {
                EXPECT_EQ(p->getOpacity(), 0) << "patch " << n << " was not under the spade";
            }
        }
    }
}

// The mounds follow where a patch stands in the shrinking list of undug patches, not its
// number: the first two places throw up the lower mounds, the third the mounds round the
// middle spot, the fourth and fifth none.
TEST(PlantingScene, WhereAPatchStandsInTheShrinkingListDecidesTheMounds) {
    // A spot together with the number of moves that digs it completely, so that its patches really
    // leave the list.
    struct Dig {
        Vec2 at;
        int moves;
    };
    const Dig doubleSpot{kDoubleSpot, kMovesToDigDoubleSpot};
    const Dig patch3{kPatch3, kMovesToDig};
    // The undug list starts as 1, 2, 3, 4, 5. Digging the double spot leaves 3, 4, 5, so patch 5
    // is third and patch 3 first; digging patch 3 as well leaves 4, 5, so patch 5 is second.
    // Digging patch 3 alone leaves 1, 2, 4, 5 and makes patch 4 third.
    const struct {
        const char* what;
        std::vector<Dig> dugFirst;
        Vec2 thenTouched;
        bool lowerShown, centreShown;
        std::vector<int> dugOrder;
    } cases[] = {
        // clang-format off
        {"patch 3, third in the list", {}, kPatch3, false, true, {}},
        {"patch 4, fourth", {}, kPatch4, false, false, {}},
        {"patch 5, fifth", {}, kPatch5, false, false, {}},
        {"the double spot, first and second", {}, kDoubleSpot, true, false, {}},
        {"patch 5 once the double spot is dug: third", {doubleSpot}, kPatch5, false, true, {1, 2}},
        {"patch 3 once the double spot is dug: first", {doubleSpot}, kPatch3, true, false, {1, 2}},
        {"patch 5 once the double spot and patch 3 are dug: second", {doubleSpot, patch3}, kPatch5, true, false, {1, 2, 3}},
        {"patch 4 once patch 3 is dug: third again", {patch3}, kPatch4, false, true, {3}},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        game.start("PlantingScene");
        auto* s = orchard(game);
        game.down(kSpadeHome.x, kSpadeHome.y);
        for (const Dig& d : c.dugFirst)
            for (int k = 0; k < d.moves; ++k)
                game.move(d.at.x + (k % 2 ? 4.0f : -4.0f), d.at.y);
        std::vector<int> dug;
        for (const auto& p : s->dugPatches)
            dug.push_back(p->getTag());
        // Confirms the starting point of the row: if a spot were not fully dug, the places in the
        // list would differ from those the row names.
        EXPECT_EQ(dug, c.dugOrder);
        // Out of the way of every patch, then one move onto the spot.
        game.move(900, 600);
        // The earlier digs may have shown mounds already. Hiding both groups leaves the next move
        // as the one thing that can show them.
        for (const auto& m : s->centreMounds)
            m->setVisible(false);
        for (const auto& m : s->lowerMounds)
            m->setVisible(false);
        // A single move raises a patch by 25, or by 50 at the double spot, far short of 250, so
        // the list does not shrink while the mounds are being decided.
        game.move(c.thenTouched.x, c.thenTouched.y);
        for (const auto& m : s->lowerMounds)
            EXPECT_EQ(m->isVisible(), c.lowerShown) << "lower mound " << m->getTag();
        for (const auto& m : s->centreMounds)
            EXPECT_EQ(m->isVisible(), c.centreShown) << "centre mound " << m->getTag();
    }
}

TEST_F(PlantingSceneTest, TheSpadeShowsTheHandsAndFinishesAtTheLiftAfterTheLastSpot) {
    std::size_t mark = game.mark();
    down(kSpadeHome);
    // The mark was set before the press, so the count covers just the touch that takes the spade.
    EXPECT_EQ(clicksSince(mark), 1u);
    EXPECT_TRUE(scene()->busy);
    EXPECT_EQ(tool(1).getLocalZOrder(), 10);
    EXPECT_EQ(tool(1).getNumberOfRunningActions(), 0u) << "its pulse ends";
    for (auto& hand : scene()->hintHands)
        EXPECT_TRUE(hand.getIndicator()->isVisible());
    rub(kPatch3, kMovesToDig);
    rub(kPatch4, kMovesToDig);
    rub(kDoubleSpot, kMovesToDigDoubleSpot);
    rub(kPatch5, kMovesToDig);
    EXPECT_TRUE(scene()->diggingPatches.empty());
    // The dug list records the order of digging, not the patch numbers; the double spot adds 1 and
    // then 2 between 4 and 5.
    EXPECT_EQ(tags(scene()->dugPatches), (std::vector<int>{3, 4, 1, 2, 5}));
    EXPECT_TRUE(tool(1).isVisible()) << "still held";
    EXPECT_EQ(sparklesSince(mark), 0u);

    // A new mark, so that the sparkle counted below can come only from the lift or from what
    // follows it.
    mark = game.mark();
    up(kPatch5);
    EXPECT_FALSE(tool(1).isVisible());
    EXPECT_EQ(tool(1).getLocalZOrder(), -10);
    EXPECT_FALSE(scene()->isPending(1));
    EXPECT_FALSE(scene()->busy);
    EXPECT_EQ(sparklesSince(mark), 1u);
    EXPECT_TRUE(scene()->starParticle->isActive());
    for (auto& hand : scene()->hintHands)
        EXPECT_FALSE(hand.getIndicator()->isVisible());
    for (const auto& p : scene()->dugPatches)
        EXPECT_EQ(p->getOpacity(), 250) << "the holes stay";
    game.seconds(1);
    EXPECT_NEAR(tool(2).getScale(), 1.1f, 0.01f) << "the rake pulses next";
    // Another touch and lift on the last spot. The mark is still the one set before the finishing
    // lift, so a count of one means that the ending did not run a second time.
    tap(kPatch5);
    EXPECT_EQ(sparklesSince(mark), 1u) << "the digging ends once";
}

// The spade is held for as long as the child is busy: a drag from anywhere moves it and digs,
// until another step ends and the spade has to be taken again.
TEST_F(PlantingSceneTest, WhileTheChildIsBusyADragFromAnywhereMovesTheSpade) {
    // Pressing and lifting on the spade leaves the scene busy, which is what lets the next drag
    // start in the sky and still move the spade.
    tap(kSpadeHome);
    game.drag(kSky.x, kSky.y, kPatch3.x, kPatch3.y, 4);
    EXPECT_NEAR(tool(1).getPositionY(), kPatch3.y, 0.01f);
    EXPECT_GT(patch(3).getOpacity(), 0);
    // The rake is used here because its end clears busy, the flag that also keeps the spade in
    // hand.
    tap(kRakeHome);
    game.seconds(kRakeRunSeconds + 0.1);
    ASSERT_FALSE(scene()->busy) << "the rake's end let go of everything";
    // Patch 4's opacity and the spade's place are noted first, so the drag from the sky can be
    // shown to change neither.
    const std::uint8_t dug = patch(4).getOpacity();
    const Vec2 left = tool(1).getPosition();
    game.drag(kSky.x, kSky.y, kPatch4.x, kPatch4.y, 4);
    EXPECT_EQ(tool(1).getPosition(), left);
    EXPECT_EQ(patch(4).getOpacity(), dug);
    // This drag starts on the spade itself, which takes it again; the one before had the same end
    // but began away from it.
    game.drag(left.x, left.y, kPatch4.x, kPatch4.y, 4);
    EXPECT_NEAR(tool(1).getPositionX(), kPatch4.x, 0.01f) << "taken again where it was left";
}

// The rake, touched once, runs its path by itself, its two frames taking turns every half
// second; at the end it goes, and the four bags start to pulse.
TEST_F(PlantingSceneTest, TheRakeRunsItsPathWithItsTwoFramesTakingTurns) {
    const std::size_t mark = game.mark();
    down(kRakeHome);
    EXPECT_EQ(clicksSince(mark), 1u);
    EXPECT_EQ(tool(2).getLocalZOrder(), 10);
    // Times are seconds from the touch, and -1 means the opacity is not checked. The first two
    // rows fall in the middle of a half second, when the frames are clearly one or the other; the
    // later ones fall on multiples of half a second, just where the frames swap. The first leg
    // ends at 1.5 s and the next three take 2 s each.
    const struct {
        double at;
        Vec2 where;
        int rake, secondFrame;
    } timeline[] = {
        // clang-format off
        {0.25, {583.94f, 78}, 0, 255},
        {0.75, {537.19f, 124}, 255, 0},
        {1.5, kRakePath[0], -1, -1},
        {2.5, {497.32f, 173}, -1, -1},
        {3.5, kRakePath[1], -1, -1},
        {5.5, kRakePath[2], -1, -1},
        {7.5, kRakePath[3], -1, -1},
        // clang-format on
    };
    // The press has already used one frame of the run, so the clock starts at a sixtieth of a
    // second rather than at zero.
    double clock = 1.0 / 60;
    for (const auto& step : timeline) {
        // Waits only for the time left since the previous row: the first wait is 0.25 s less one
        // frame, the second half a second.
        game.seconds(step.at - clock);
        clock = step.at;
        SCOPED_TRACE(step.at);
        EXPECT_NEAR(tool(2).getPositionX(), step.where.x, 1.5f);
        EXPECT_NEAR(tool(2).getPositionY(), step.where.y, 1.5f);
        if (step.rake >= 0) {
            EXPECT_EQ(tool(2).getOpacity(), step.rake);
            EXPECT_EQ(scene()->flickerFrame->getOpacity(), step.secondFrame);
        }
        // The flicker changes opacity and not visibility, so the rake still counts as visible in
        // the first row, where its opacity is 0.
        EXPECT_TRUE(tool(2).isVisible());
    }
    EXPECT_EQ(sparklesSince(mark), 0u);
    game.seconds(kRakeRunSeconds + 0.1 - clock);
    EXPECT_FALSE(tool(2).isVisible());
    EXPECT_EQ(tool(2).getLocalZOrder(), -10);
    EXPECT_FALSE(scene()->isPending(2));
    EXPECT_FALSE(scene()->busy);
    EXPECT_EQ(sparklesSince(mark), 1u);
    game.seconds(1);
    for (int n = PlantingScene::kFirstBag; n <= PlantingScene::kLastBag; ++n)
        EXPECT_NEAR(tool(n).getScale(), 1.1f, 0.01f) << "bag " << n;
}

TEST_F(PlantingSceneTest, TouchingTheRakeAgainOnItsWayStartsItsRunAfreshFromWhereItStands) {
    tap(kRakeHome);
    game.seconds(1.5);
    // The second touch has to land on the rake, so the test first makes sure that it stands at its
    // first stop.
    ASSERT_EQ(tool(2).getPosition(), kRakePath[0]);
    const std::size_t mark = game.mark();
    tap(kRakePath[0]);
    EXPECT_EQ(clicksSince(mark), 1u);
    // The second touch replaces the rake's own actions but adds to those of the other frame, so
    // the two counts of 2 mean different things.
    EXPECT_EQ(scene()->flickerFrame->getNumberOfRunningActions(), 2u) << "a second flicker beside the first";
    EXPECT_EQ(tool(2).getNumberOfRunningActions(), 2u) << "one run and one flicker";
    // Half a second past the moment the first run would have ended. The second run began 1.5 s
    // after the first, so it still has about a second to go.
    game.seconds(kRakeRunSeconds - 1.5 + 0.5);
    EXPECT_TRUE(tool(2).isVisible()) << "the first run's end never comes";
    EXPECT_EQ(sparklesSince(mark), 0u);
    EXPECT_NEAR(tool(2).getPositionX(), kRakePath[3].x, 1.5f) << "the second run is at its last stop";
    // The second run ends about a second from here, and 1.6 s goes safely past that.
    game.seconds(1.6);
    EXPECT_FALSE(tool(2).isVisible());
    EXPECT_EQ(sparklesSince(mark), 1u);
}

TEST_F(PlantingSceneTest, ABagRunsToItsSpotTipsPoursAndGoes) {
    const std::size_t before = game.mark();
    // A touch before the rake has finished must neither move the bag nor make a click.
    tap(kBagHomes[0]);
    EXPECT_EQ(tool(3).getPosition(), kBagHomes[0]) << "the bags wait for the rake";
    EXPECT_EQ(clicksSince(before), 0u);
    runRake(game);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 3);
        // The bags are tools 3 to 6, while their homes, pouring places and grains are indexed from
        // 0.
        const int n = k + 3;
        const std::size_t mark = game.mark();
        // The finger stays down until the bag is gone, which shows that the bag's end clears busy
        // without a lift and keeps that lift for the check on the can.
        down(kBagHomes[k]);
        EXPECT_EQ(clicksSince(mark), 1u);
        EXPECT_EQ(tool(n).getLocalZOrder(), 10);
        EXPECT_TRUE(scene()->busy);
        // The bag stands upright at its spot after 1.5 s and is tipped by 2.5 s. The last wait
        // brings the total to 4.1 s, just past the end of its four-second run.
        game.seconds(1.5);
        EXPECT_EQ(tool(n).getPosition(), kPourPlaces[k]);
        EXPECT_EQ(tool(n).getRotation(), 0);
        game.seconds(1);
        EXPECT_EQ(tool(n).getRotation(), -45);
        EXPECT_GT(scene()->grainSprites[static_cast<std::size_t>(k)]->getOpacity(), 0);
        EXPECT_TRUE(scene()->showerStartPending) << "bag 3's grains get the can ready";
        EXPECT_NE(tool(n).getScale(), 1.0f) << "it pulses on its way";
        EXPECT_TRUE(scene()->isPending(n));
        game.seconds(1.6);
        EXPECT_FALSE(tool(n).isVisible());
        EXPECT_EQ(tool(n).getLocalZOrder(), -10);
        EXPECT_FALSE(scene()->isPending(n));
        EXPECT_FALSE(scene()->busy);
        EXPECT_EQ(tool(n).getNumberOfRunningActions(), 0u);
        EXPECT_EQ(sparklesSince(mark), 1u);
        up(kSky);
        // The bags are poured in order, so the lift after bag 6 is the first one with no bag left
        // to pour.
        EXPECT_EQ(scene()->wateringUnlocked, n == 6) << "the lift after the last bag lets the can work";
    }
}

// A second touch on a bag on its way runs a second copy beside the first; within 2 s of the
// first its turn comes before the first copy's end, so the bag tips twice as far. The first
// copy's end stops everything: one sparkle, and the second copy never ends.
TEST(PlantingScene, ABagTouchedTwiceTipsFurtherOnlyWithinTwoSeconds) {
    // The gap is the seconds between the two touches. The tip comes 2 s into a copy and the first
    // copy ends at 4 s: a touch at 1.9 s tips at 3.9 s and adds a second 45 degrees, but one at
    // 2.2 s would tip at 4.2 s, too late.
    const struct {
        double gap;
        float rotation;
    } cases[] = {{0.1, -90}, {1.0, -90}, {1.9, -90}, {2.2, -45}, {3.5, -45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        GameHarness game;
        game.start("PlantingScene");
        auto* s = orchard(game);
        game.tap(kRakeHome.x, kRakeHome.y);
        game.seconds(kRakeRunSeconds + 0.1);
        engine::Sprite& bag = s->tool(4);
        const std::size_t mark = game.mark();
        // Frames counted from the one that takes the first touch, which the run also steps:
        // the first copy ends in the 240th.
        game.down(kBagHomes[1].x, kBagHomes[1].y);
        // Rounds up to whole frames, 114 for 1.9 s; the small subtraction keeps a product that
        // lands a hair above a whole number from costing an extra frame.
        const int waited = static_cast<int>(std::ceil(c.gap * 60 - 1e-6));
        game.frames(waited);
        // The bag is moving, so the second touch aims at where it is now and not at its home.
        const Vec2 now = bag.getPosition();
        game.tap(now.x, now.y);
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), kClick), 2u);
        // Brings each row to frame 238, two before the first copy ends. The press took 1 frame and
        // the tap 2, so after a wait of 6 frames there are 229 left to run.
        game.frames(238 - (1 + waited + 2));
        EXPECT_EQ(bag.getRotation(), c.rotation);
        EXPECT_TRUE(bag.isVisible());
        game.frames(2);
        EXPECT_FALSE(bag.isVisible());
        EXPECT_EQ(bag.getNumberOfRunningActions(), 0u);
        game.seconds(3);
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), kSparkle), 1u);
        EXPECT_FALSE(s->isPending(4));
    }
}

// The can works only after every bag has poured and a finger has lifted since; its first
// drag tips it and starts the shower's sound, which plays on across lifts until the first
// three dug spots are watered.
// The can works, and pulses to say so, from the moment the last bag has poured until it is
// taken; the child's first drag over the dug spots waters them. Its sound starts at its first
// move and plays until the watering is done.
TEST_F(PlantingSceneTest, TheCanPulsesOnceItCanWorkAndItsFirstDragWaters) {
    digEverySpot(game);
    up(kPatch5);
    runRake(game);
    for (Vec2 home : kBagHomes)
        down(home);
    game.seconds(kBagRunSeconds - 0.5);
    EXPECT_EQ(tool(7).getNumberOfRunningActions(), 0u) << "no cue while a bag still pours";
    game.seconds(0.6);
    ASSERT_FALSE(scene()->isPending(6));
    EXPECT_TRUE(scene()->wateringUnlocked) << "no lift needed";
    game.seconds(0.5);
    EXPECT_GT(tool(7).getScale(), 1.01f) << "it pulses";

    std::size_t mark = game.mark();
    down(kCanHome);
    EXPECT_EQ(tool(7).getNumberOfRunningActions(), 0u) << "taken, it pulses no more";
    EXPECT_EQ(tool(7).getScale(), 1.0f);
    EXPECT_TRUE(scene()->showerParticle->isActive());
    EXPECT_TRUE(scene()->busy);
    EXPECT_TRUE(game.eventsSince(mark, "effect").empty()) << "no sound before the can moves";
    at(kSky);
    EXPECT_EQ(tool(7).getRotation(), -45);
    auto effects = game.eventsSince(mark, "effect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]["file"], kShower);
    EXPECT_EQ(effects[0]["loop"], true);
    const auto id = effects[0]["id"];
    EXPECT_EQ(scene()->showerSoundId, id.get<unsigned>());
    at(kPatch3);
    up(kPatch3);
    EXPECT_TRUE(tool(7).isVisible()) << "one spot watered of three";
    down(kSky);
    at(kPatch4);
    EXPECT_EQ(tool(7).getRotation(), -45) << "it tips once";
    up(kPatch4);
    EXPECT_EQ(scene()->wateredHoles, (std::array<bool, 3>{true, true, false}));
    EXPECT_TRUE(game.eventsSince(mark, "effect").size() == 1u) << "the sound plays on, started once";

    mark = game.mark();
    down(kSky);
    at(kDoubleSpot);
    EXPECT_TRUE(tool(7).isVisible()) << "done only at the lift";
    up(kDoubleSpot);
    effects = game.eventsSince(mark, "effect");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]["op"], "stop");
    EXPECT_EQ(effects[0]["id"], id);
    EXPECT_EQ(effects[1]["file"], kSparkle);
    EXPECT_FALSE(scene()->showerParticle->isActive());
    EXPECT_FALSE(tool(7).isVisible());
    EXPECT_FALSE(scene()->isPending(7));
}

// Watering before three spots are dug marks only the dug ones; it ends once a third is dug
// and watered, here by dragging the can and the still-held spade together over patch 5.
TEST_F(PlantingSceneTest, WateringBeforeThreeSpotsAreDugEndsOnceAThirdIsDugAndWatered) {
    down(kSpadeHome);
    rub(kPatch3, kMovesToDig);
    rub(kPatch4, kMovesToDig);
    // This lift ends nothing, because patches remain undug, so the spade stays on the field to be
    // used again later.
    up(kPatch4);
    ASSERT_EQ(tags(scene()->dugPatches), (std::vector<int>{3, 4}));
    runRake(game);
    pourEveryBag(game);
    // This lift after the last bag unlocks the can; without it the press on the can below would do
    // nothing.
    tap(kSky);
    down(kCanHome);
    at(kPatch3);
    at(kPatch4);
    up(kPatch4);
    EXPECT_EQ(scene()->wateredHoles, (std::array<bool, 3>{true, true, false}));
    EXPECT_TRUE(tool(7).isVisible());
    EXPECT_TRUE(scene()->isPending(7));
    for (const auto& tree : scene()->treeSprites)
        EXPECT_FALSE(tree->isVisible());

    // Being busy with the can also keeps the spade in hand, so one finger moves both from here on.
    down(kSky);
    // One move short of a full dig leaves patch 5 undug, and the can over it must not count it as
    // watered yet.
    rub(kPatch5, kMovesToDig - 1);
    EXPECT_EQ(tool(1).getPosition(), tool(7).getPosition()) << "both follow the finger";
    EXPECT_EQ(scene()->wateredHoles, (std::array<bool, 3>{true, true, false}));
    rub(kPatch5, 1);
    EXPECT_EQ(tags(scene()->dugPatches), (std::vector<int>{3, 4, 5}));
    // The flags go by the order of digging, not by patch number: the third stands for patch 5
    // here, but for the double spot when that is dug third.
    EXPECT_EQ(scene()->wateredHoles, (std::array<bool, 3>{true, true, true}));
    up(kPatch5);
    EXPECT_FALSE(tool(7).isVisible());
    for (const auto& tree : scene()->treeSprites)
        EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(tool(1).isVisible()) << "the double spot is still to dig";
    EXPECT_TRUE(scene()->isPending(1));
}

TEST_F(PlantingSceneTest, WhenTheWateringIsDoneTheTreesTheBasketAndTheFruitComeIn) {
    digEverySpot(game);
    up(kPatch5);
    runRake(game);
    pourEveryBag(game);
    tap(kSky);
    down(kCanHome);
    at(kPatch3);
    at(kPatch4);
    at(kDoubleSpot);
    // The mounds must be showing before the lift, or finding them hidden afterwards would prove
    // nothing.
    for (const auto& m : scene()->lowerMounds)
        EXPECT_TRUE(m->isVisible());
    up(kDoubleSpot);
    for (const auto& tree : scene()->treeSprites) {
        EXPECT_TRUE(tree->isVisible());
        EXPECT_EQ(tree->getLocalZOrder(), 3);
    }
    for (const auto* mounds : {&scene()->centreMounds, &scene()->lowerMounds})
        for (const auto& m : *mounds) {
            EXPECT_FALSE(m->isVisible());
            EXPECT_EQ(m->getLocalZOrder(), -10);
        }
    EXPECT_EQ(scene()->basketSprite->getLocalZOrder(), 2);
    // Eight mangoes, eight apples, eight strawberries and four oranges.
    EXPECT_EQ(allFruit(*scene()).size(), 28u);
    game.seconds(1);
    // After one second, 85 is a third of 255, 128 a half and 64 a quarter, so the trees fade in
    // over 3 s, the basket over 2 s and the fruit over 4 s. The margin of 6 allows for a frame or
    // two either way.
    EXPECT_NEAR(scene()->treeSprites[0]->getOpacity(), 85, 6);
    EXPECT_NEAR(scene()->basketSprite->getOpacity(), 128, 6);
    for (const auto& fruit : allFruit(*scene())) {
        EXPECT_TRUE(fruit->isVisible());
        EXPECT_NEAR(fruit->getOpacity(), 64, 6);
    }
    game.seconds(3.1);
    for (const auto& fruit : allFruit(*scene()))
        EXPECT_EQ(fruit->getOpacity(), 255);
    // The basket's front is drawn over the basket.
    const auto& order = game.layer()->sortedChildren();
    // A child's index in the sorted order; a lower index is drawn earlier and so lies beneath.
    const auto place = [&](const SpritePtr& s) {
        return std::find(order.begin(), order.end(), s.get()) - order.begin();
    };
    EXPECT_LT(place(scene()->basketSprite), place(scene()->basketFrontSprite));
}

// Where fruit overlap, every one under the finger clicks and the last one found is taken:
// mangoes are looked at first, then apples, strawberries and oranges, each list in order.
TEST(PlantingScene, WhereFruitOverlapTheLastOneFoundIsTaken) {
    enum Kind { Mango, Apple, Strawberry, Orange };
    const struct {
        const char* what;
        Kind droppedKind;
        int dropped;
        Kind underKind;
        int under;
        bool droppedIsTaken;
    } cases[] = {
        // clang-format off
        {"an apple on a mango", Apple, 0, Mango, 3, true},
        {"a mango on an apple", Mango, 1, Apple, 1, false},
        {"a strawberry on an orange", Strawberry, 0, Orange, 1, false},
        {"an orange on a strawberry", Orange, 0, Strawberry, 1, true},
        {"mango 1 on mango 2", Mango, 0, Mango, 1, false},
        {"mango 3 on mango 2", Mango, 2, Mango, 1, true},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        game.start("PlantingScene");
        auto* s = orchard(game);
        const auto list = [&](Kind k) -> std::vector<SpritePtr>& {
            switch (k) {
            case Mango:
                return s->mangoFruits;
            case Apple:
                return s->appleFruits;
            case Strawberry:
                return s->strawberryFruits;
            default:
                return s->orangeFruits;
            }
        };
        growTheOrchard(game);

        const SpritePtr dropped = list(c.droppedKind)[static_cast<std::size_t>(c.dropped)];
        const SpritePtr under = list(c.underKind)[static_cast<std::size_t>(c.under)];
        const Vec2 target = under->getPosition();
        game.drag(dropped->getPosition().x, dropped->getPosition().y, target.x, target.y, 6);
        ASSERT_EQ(dropped->getPosition(), target);
        const std::size_t mark = game.mark();
        game.down(target.x, target.y);
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), kClick), 2u);
        const SpritePtr taken = c.droppedIsTaken ? dropped : under;
        const SpritePtr left = c.droppedIsTaken ? under : dropped;
        EXPECT_EQ(s->selectedFruit, taken);
        game.move(700, 160);
        EXPECT_EQ(taken->getPosition(), Vec2(700, 160));
        EXPECT_EQ(left->getPosition(), target);
        game.move(kBasket.x, kBasket.y);
        EXPECT_TRUE(s->isInTheBasket(*taken));
        EXPECT_TRUE(left->isVisible());
        game.up(kBasket.x, kBasket.y);
    }
}

// Every harvested fruit lies in the basket, each at a place of its own in the heap, whole and
// under the basket's front, so the basket fills as the child picks.
TEST_F(PlantingSceneTest, HarvestedFruitFillTheBasket) {
    growTheOrchard(game);
    std::vector<SpritePtr> picked;
    for (const auto* list : {&scene()->mangoFruits, &scene()->appleFruits, &scene()->orangeFruits})
        for (const auto& fruit : *list)
            picked.push_back(fruit);
    std::set<std::pair<float, float>> places;
    for (std::size_t k = 0; k < picked.size(); ++k) {
        const SpritePtr& fruit = picked[k];
        harvest(fruit);
        ASSERT_TRUE(scene()->isInTheBasket(*fruit)) << k;
        EXPECT_TRUE(fruit->isVisible()) << k;
        EXPECT_EQ(fruit->getOpacity(), 255) << k;
        const engine::Rect box = fruit->getBoundingBox(); // in the basket's space
        EXPECT_GE(box.minX(), 0) << k;
        EXPECT_LE(box.maxX(), scene()->basketSprite->getContentSize().width) << k;
        places.insert({fruit->getPositionX(), fruit->getPositionY()});
        EXPECT_EQ(places.size(), k + 1) << "fruit " << k << " lies on another";
    }
    const auto& drawn = scene()->sortedChildren();
    const auto at = [&](const SpritePtr& node) {
        return std::find(drawn.begin(), drawn.end(), node.get()) - drawn.begin();
    };
    EXPECT_EQ(at(scene()->basketFrontSprite), at(scene()->basketSprite) + 1) << "the front is drawn over the heap";
}

TEST_F(PlantingSceneTest, AFruitLetGoShortStaysWhereItIsAndIsTakenAgain) {
    growTheOrchard(game);
    const SpritePtr apple = scene()->appleFruits[4];
    game.drag(apple->getPosition().x, apple->getPosition().y, 680, 260, 8);
    EXPECT_EQ(apple->getPosition(), Vec2(680, 260));
    EXPECT_TRUE(apple->isVisible());
    EXPECT_EQ(scene()->appleFruits.size(), 8u);
    EXPECT_EQ(scene()->selectedFruit, nullptr);
    EXPECT_TRUE(scene()->busy);
    harvest(apple);
    EXPECT_TRUE(scene()->isInTheBasket(*apple));
    EXPECT_EQ(scene()->appleFruits.size(), 7u);
    EXPECT_FALSE(scene()->busy);
}

TEST_F(PlantingSceneTest, AFruitCanBeTakenWhileItRipens) {
    growTheOrchard(game, false);
    game.seconds(1);
    const SpritePtr mango = scene()->mangoFruits[7];
    ASSERT_LT(mango->getOpacity(), 128);
    harvest(mango);
    EXPECT_TRUE(scene()->isInTheBasket(*mango));
    EXPECT_EQ(scene()->mangoFruits.size(), 7u);
}

// The last fruit: the burst and the sparkle where it meets the basket, during the drag; the
// level map comes back at the lift, with level 8 open whatever was open before.
TEST_F(PlantingSceneTest, TheTwentyEighthFruitOpensLevelEightAtTheLift) {
    SelectionScene::level = 3;
    growTheOrchard(game);
    std::shared_ptr<engine::Node> keep = game.layer()->shared_from_this();
    const std::size_t start = game.mark();
    std::vector<SpritePtr> fruit = allFruit(*scene());
    const SpritePtr last = fruit.back();
    fruit.pop_back();
    for (const auto& f : fruit)
        harvest(f);
    std::vector<std::string> logs;
    for (const auto& e : game.eventsSince(start, "log"))
        logs.push_back(e["text"]);
    EXPECT_EQ(logs, (std::vector<std::string>{"ornage arr size :3", "ornage arr size :2", "ornage arr size :1"}));

    pick(last);
    const std::size_t mark = game.mark();
    const Vec2 drop{kBasket.x + 60, kBasket.y + 60};
    at({kBasket.x + 150, kBasket.y + 150});
    EXPECT_TRUE(last->isVisible());
    at(drop);
    EXPECT_TRUE(scene()->isInTheBasket(*last));
    EXPECT_EQ(scene()->starParticle->getPosition(), drop);
    EXPECT_TRUE(scene()->starParticle->isActive());
    EXPECT_EQ(sparklesSince(mark), 1u);
    at({300, 300});
    game.seconds(0.5);
    EXPECT_TRUE(game.eventsSince(mark, "replace").empty()) << "the finger is still down";
    EXPECT_EQ(SelectionScene::level, 3);

    up({300, 300});
    expectOneFadeTo(game, mark, "SelectionScene", *keep);
    EXPECT_EQ(SelectionScene::level, 8);
    const auto music = game.eventsSince(mark, "music");
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music[0]["op"], "stop");
    bool stoppedAll = false;
    for (const auto& e : game.eventsSince(mark, "effect"))
        stoppedAll = stoppedAll || e["op"] == "stopAll";
    EXPECT_TRUE(stoppedAll);
    logs.clear();
    for (const auto& e : game.eventsSince(mark, "log"))
        logs.push_back(e["text"]);
    EXPECT_EQ(logs, (std::vector<std::string>{"ornage arr size :0"}));
    game.seconds(2.1);
    EXPECT_EQ(game.runningClass(), "SelectionScene");
}

// A finger that runs off the screen drags nothing off it: what it holds stays at the edge,
// where any finger can take it again.
TEST(PlantingScene, NothingDraggedIsLeftOffTheScreen) {
    const Vec2 outside[] = {{1200, 300}, {-100, -100}, {480, 900}, {-40, 700}};
    for (Vec2 far : outside) {
        SCOPED_TRACE(std::to_string(far.x) + ", " + std::to_string(far.y));
        const Vec2 edge{std::clamp(far.x, 0.0f, 960.0f), std::clamp(far.y, 0.0f, 640.0f)};
        // Taken again just inside the screen, from the edge where it waits.
        const Vec2 grab{std::clamp(edge.x, 6.0f, 954.0f), std::clamp(edge.y, 6.0f, 634.0f)};
        {
            GameHarness game;
            game.start("PlantingScene");
            auto* s = orchard(game);
            game.down(kSpadeHome.x, kSpadeHome.y);
            game.move(far.x, far.y);
            game.up(far.x, far.y);
            EXPECT_EQ(s->tool(PlantingScene::kSpade).getPosition(), edge);
            runRake(game);
            ASSERT_FALSE(s->busy);
            game.down(grab.x, grab.y);
            rub(game, kPatch3, kMovesToDig);
            game.up(kPatch3.x, kPatch3.y);
            EXPECT_EQ(s->dugPatches.size(), 1u);
        }
        {
            GameHarness game;
            game.start("PlantingScene");
            growTheOrchard(game);
            auto* s = orchard(game);
            const SpritePtr apple = s->appleFruits[0];
            game.drag(apple->getPosition().x, apple->getPosition().y, far.x, far.y, 5);
            EXPECT_EQ(apple->getPosition(), edge);
            game.drag(grab.x, grab.y, kBasket.x, kBasket.y, 10);
            EXPECT_TRUE(s->isInTheBasket(*apple));
            EXPECT_EQ(s->appleFruits.size(), 7u);
        }
    }
}

// A drag whose touch is taken away (cancelled) keeps the fruit in hand: the next finger that
// moves brings it along, and it still goes into the basket.
TEST_F(PlantingSceneTest, AFruitWhoseTouchIsCancelledComesWithTheNextFinger) {
    growTheOrchard(game);
    const SpritePtr strawberry = scene()->strawberryFruits[5];
    pick(strawberry);
    at({1010, 330}, 0);
    game.cancel(1010, 330);
    EXPECT_EQ(strawberry->getPosition(), Vec2(960, 330));
    game.down(700, 300, 3);
    at({690, 310}, 3);
    EXPECT_EQ(strawberry->getPosition(), Vec2(690, 310));
    at(kBasket, 3);
    EXPECT_TRUE(scene()->isInTheBasket(*strawberry));
    up(kBasket, 3);
    EXPECT_EQ(scene()->strawberryFruits.size(), 7u);
}

// A finished tool is hidden and never answers a touch again, wherever it was left.
TEST_F(PlantingSceneTest, AFinishedToolNeverAnswersATouchAgain) {
    growTheOrchard(game);
    // With the fruit hidden, a sound or a busy scene in the loop below could come only from a tool
    // that still answers.
    for (const auto& fruit : allFruit(*scene()))
        fruit->setVisible(false);
    const struct {
        const char* what;
        Vec2 point;
    } places[] = {
        // clang-format off
        {"the spade's home", kSpadeHome},
        {"the spade's last spot", kPatch5},
        {"the rake's last stop", kRakePath[3]},
        {"bag 3's spot", kPourPlaces[0]},
        {"bag 6's spot", kPourPlaces[3]},
        {"the can's last spot", kDoubleSpot},
        // clang-format on
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        const std::size_t mark = game.mark();
        game.drag(p.point.x, p.point.y, kSky.x, kSky.y, 3);
        EXPECT_TRUE(game.eventsSince(mark, "effect").empty());
        EXPECT_FALSE(scene()->busy);
        EXPECT_FALSE(scene()->showerParticle->isActive());
    }
}

// The spade pulses up to 1.1 from the start, so even at the top of its pulse it must keep 12
// points from every patch it digs (the shared margin table covers the fruit and the can); and
// every tool but the can pulses at its turn, yet no two stand so close that one touch takes both.
TEST_F(PlantingSceneTest, TheSpadeAtTheTopOfItsPulseAndTheToolsAtHomeKeepApart) {
    constexpr float kMargin = 12;
    constexpr float kPulseTop = 1.1f;
    auto* s = scene();
    for (const auto& p : s->diggingPatches)
        EXPECT_GE(gap(grown(tool(PlantingScene::kSpade), kPulseTop), p->getBoundingBox()), kMargin)
            << "patch " << p->getTag();
    // The can does not pulse, so it is measured at its plain size and the other tools at the top
    // of their pulse.
    const auto atItsLargest = [&](int n) {
        return grown(tool(n), n == PlantingScene::kWateringCan ? 1.0f : kPulseTop);
    };
    // Starting b after a compares each pair once. The gap must be greater than 0, so boxes that
    // just touch fail too.
    for (int a = 1; a <= PlantingScene::kToolCount; ++a)
        for (int b = a + 1; b <= PlantingScene::kToolCount; ++b)
            EXPECT_GT(gap(atItsLargest(a), atItsLargest(b)), 0) << "tools " << a << " and " << b;
}

// Tipped at its spot, each bag pours its grains into that spot's hole.
TEST_F(PlantingSceneTest, EveryBagPoursItsGrainsIntoItsHole) {
    runRake(game);
    for (Vec2 home : kBagHomes)
        tap(home);
    // The bags were tapped within a few frames of each other, so by now all four have tipped and
    // none has finished.
    game.seconds(2.5);
    // Bags 3, 4, 5 and 6 pour into patches 3, 4, 1 and 5; patch 1 stands for the double spot.
    const int holes[4] = {3, 4, 1, 5};
    for (int k = 0; k < 4; ++k) {
        const auto& grains = *scene()->grainSprites[static_cast<std::size_t>(k)];
        // Grains still at opacity 0 have not been poured, so where they stand would say nothing.
        ASSERT_GT(grains.getOpacity(), 0);
        const Rect box = grains.getWorldBoundingBox();
        const Vec2 centre{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
        // The middle of the grains has to fall inside the hole; their edges may reach beyond it.
        EXPECT_TRUE(patch(holes[k]).getBoundingBox().containsPoint(centre))
            << "bag " << k + 3 << "'s grains land at " << centre.x << ", " << centre.y;
    }
}

// Each hint hand's fingertip, the middle of its lower edge, comes down into its spot as it bobs.
TEST_F(PlantingSceneTest, EveryHintHandPointsAtItsSpot) {
    down(kSpadeHome);
    // The patch that each hand points at, in the order of hintHands; patch 1 again stands for the
    // double spot.
    const int spots[4] = {5, 3, 1, 4};
    // Starts far above the screen, so the first frame's value replaces it.
    std::array<float, 4> lowest{1e9f, 1e9f, 1e9f, 1e9f};
    // Two seconds of frames, keeping the lowest point that each hand reaches on its way up and
    // down.
    for (int f = 0; f < 120; ++f) {
        game.frames(1);
        for (std::size_t n = 0; n < 4; ++n)
            lowest[n] = std::min(lowest[n], scene()->hintHands[n].getIndicator()->getBoundingBox().minY());
    }
    for (std::size_t n = 0; n < 4; ++n) {
        const auto& hand = *scene()->hintHands[n].getIndicator();
        const Rect spot = patch(spots[n]).getBoundingBox();
        // A fingertip that dips below the spot is checked at the spot's lower edge and passes.
        // With a spot from y 100 to 140, a lowest point of 90 is tested at 100 and accepted, while
        // one of 150 fails because the hand never comes down to the spot.
        EXPECT_TRUE(spot.containsPoint({hand.getPositionX(), std::max(lowest[n], spot.minY())})) << "hand " << n + 1;
    }
}

} // namespace
