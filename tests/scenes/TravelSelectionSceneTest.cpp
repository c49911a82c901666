/*
 * Plays the travel book through a simulated game: taps land on it, time is stepped forward, and
 * the scene's sprites and the harness's event log show what happened. Three pages are stacked at
 * one point, so repeated taps there turn away the village, then the seaside, and then choose the
 * farm, which two seconds later fades to the level map with level 3. The tests cover that path,
 * taps repeated during a turn or during the wait, and taps that miss the pages. A test takes a
 * mark before an action so that only later events are counted.
 */
#include "GameHarness.h"

#include "scenes/menus/SelectionScene.h"
#include "scenes/trip/TravelSelectionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using SpritePtr = TravelSelectionScene::SpritePtr;

// The middle of the page on the book's right half, where the three pages lie on each other.
constexpr Vec2 kPage{570, 201};
// A turn runs from 0 to 90 degrees in this time, so half of it gives about 45. Tests that need the
// next page settled wait one second more.
constexpr double kTurnSeconds = 2;

// The cast gives null when the running layer is another scene. The pointer owns nothing, so the
// tests stop using it once the level map has replaced this scene.
TravelSelectionScene* travel(GameHarness& game) { return dynamic_cast<TravelSelectionScene*>(game.layer()); }

// Which caption shows: exactly one of them must.
std::string caption(TravelSelectionScene& t) {
    std::string shown;
    int count = 0;
    for (const auto& [name, sprite] : {std::pair<const char*, SpritePtr>{"village", t.villageCaption},
                                       {"seaside", t.seasideCaption},
                                       {"farm", t.farmCaption}}) {
        if (sprite->isVisible()) {
            shown = name;
            ++count;
        }
    }
    // With no caption or several showing, the returned text equals none of the three names, so a
    // comparison fails and its message gives the number, such as "captions shown: 2".
    return count == 1 ? shown : "captions shown: " + std::to_string(count);
}

// The box follows the rotation: the width shrinks as the page turns, reaches 0 at 90 degrees, and
// would grow again beyond that.
float pageWidth(const SpritePtr& page) { return page->getBoundingBox().size.width; }

TEST(TravelSelectionScene, InstructionBoardShowsItsTextThenFadesAway) {
    GameHarness game;
    game.start("TravelSelectionScene");
    auto* t = travel(game);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/mainmusic.wav");
    EXPECT_EQ(game.host().callCount("showAddBanner"), 1u);
    // Times count from the start of the scene. The samples fit a text that fades in between 2 and
    // 3 seconds and out between 4 and 5, with the board fading between 5 and 6; halfway through a
    // fade the opacity is about 128.
    const struct {
        double at;
        int text, board;
    } timeline[] = {{0.5, 0, 255},   {1.9, 0, 255}, {2.5, 128, 255}, {3.5, 255, 255},
                    {4.5, 128, 255}, {5.5, 0, 128}, {6.5, 0, 0},     {20, 0, 0}};
    double clock = 0;
    for (const auto& step : timeline) {
        // The harness advances by a duration, so the absolute time becomes a difference: from 1.9
        // to 2.5 it runs 0.6 seconds.
        game.seconds(step.at - clock);
        clock = step.at;
        SCOPED_TRACE(step.at);
        // At 255 steps a second, a tolerance of 12 allows about 0.05 seconds, or three frames at
        // 60 a second.
        EXPECT_NEAR(t->instructionText->getOpacity(), step.text, 12);
        EXPECT_NEAR(t->instructionBoard->getOpacity(), step.board, 12);
        // The board only fades: at opacity 0, even after 20 seconds, it is still visible to the
        // engine and still a child of the scene.
        EXPECT_TRUE(t->instructionBoard->isVisible());
        EXPECT_EQ(t->instructionBoard->getParent(), t);
    }
}

TEST(TravelSelectionScene, VillageThenSeasideTurnAwayAndTheFarmIsChosen) {
    // Levels below and above 3 show that choosing the farm sets the level to 3 whatever it was,
    // neither adding to it nor keeping a higher one.
    for (const int before : {1, 2, 6, 9}) {
        SCOPED_TRACE(before);
        GameHarness game;
        game.start("TravelSelectionScene");
        SelectionScene::level = before;
        auto* t = travel(game);
        EXPECT_EQ(caption(*t), "village");
        EXPECT_FALSE(t->choiceTick->isVisible());

        // At once, while the instruction board still shows: the village page turns, though the
        // tap lies on the seaside and the farm pages too.
        game.frames(6);
        auto mark = game.mark();
        game.tap(kPage.x, kPage.y);
        auto effects = game.eventsSince(mark, "effect");
        EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/click.mp3"), 1u);
        EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/sparkle.mp3"), 1u);
        EXPECT_TRUE(t->starParticle->isActive());
        EXPECT_EQ(caption(*t), "seaside");
        EXPECT_EQ(t->seasidePage->getRotationY(), 0);
        EXPECT_FALSE(t->choiceTick->isVisible());
        game.seconds(kTurnSeconds / 2);
        EXPECT_NEAR(t->villagePage->getRotationY(), 45, 2);
        game.seconds(kTurnSeconds / 2);
        EXPECT_EQ(pageWidth(t->villagePage), 0) << "edge-on";
        EXPECT_TRUE(t->villagePage->isVisible()) << "only turned and faded";

        mark = game.mark();
        game.tap(kPage.x, kPage.y);
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), "Sounds/click.mp3"), 1u);
        EXPECT_EQ(caption(*t), "farm");
        EXPECT_GT(t->seasidePage->getRotationY(), 0);
        EXPECT_EQ(t->farmPage->getRotationY(), 0);
        game.seconds(kTurnSeconds + 1);
        EXPECT_EQ(pageWidth(t->seasidePage), 0);
        EXPECT_EQ(t->seasidePage->getOpacity(), 0);

        mark = game.mark();
        game.tap(kPage.x, kPage.y);
        effects = game.eventsSince(mark, "effect");
        EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/click.mp3"), 1u);
        EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/sparkle.mp3"), 1u);
        EXPECT_TRUE(t->choiceTick->isVisible());
        EXPECT_EQ(caption(*t), "farm");
        EXPECT_EQ(SelectionScene::level, before) << "nothing written before the wait";
        // 1.9 and then 0.2 seconds bracket the two-second wait: no scene change at 1.9, exactly
        // one by 2.1.
        game.seconds(1.9);
        EXPECT_TRUE(game.eventsSince(mark, "replace").empty());
        game.seconds(0.2);
        const auto replaces = game.eventsSince(mark, "replace");
        ASSERT_EQ(replaces.size(), 1u);
        EXPECT_EQ(replaces[0]["class"], "SelectionScene");
        EXPECT_EQ(replaces[0]["transition"], "fade");
        EXPECT_EQ(replaces[0]["duration"], 2);
        EXPECT_EQ(SelectionScene::level, 3);
        EXPECT_EQ(game.eventsSince(mark, "music").size(), 1u) << "the map's music replaces it, none stopped";
        // The fade lasts two seconds, so the level map is the running scene only after this.
        game.seconds(2.1);
        EXPECT_EQ(game.runningClass(), "SelectionScene");
    }
}

TEST(TravelSelectionScene, APageTappedAgainWhileTurningRunsItsStepAgainAndStillEndsEdgeOn) {
    const struct {
        const char* page;
        int turnsBefore;
        const char* captionAfter;
    } pages[] = {{"village", 0, "seaside"}, {"seaside", 1, "farm"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        GameHarness game;
        game.start("TravelSelectionScene");
        auto* t = travel(game);
        // Turns away the pages lying above the one under test: none for the village, one for the
        // seaside.
        for (int i = 0; i < p.turnsBefore; ++i) {
            game.tap(kPage.x, kPage.y);
            game.seconds(kTurnSeconds + 1);
        }
        const SpritePtr& page = p.turnsBefore == 0 ? t->villagePage : t->seasidePage;

        game.tap(kPage.x, kPage.y);
        game.seconds(1);
        ASSERT_GT(pageWidth(page), 0) << "still turning";
        // The first tap's burst could still be active, so it is stopped here; only the second tap
        // can then make the later check pass.
        t->starParticle->stopSystem();
        const auto mark = game.mark();
        game.tap(kPage.x, kPage.y);
        const auto effects = game.eventsSince(mark, "effect");
        EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/click.mp3"), 1u);
        EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/sparkle.mp3"), 1u);
        EXPECT_TRUE(t->starParticle->isActive()) << "the burst restarts";
        EXPECT_EQ(caption(*t), p.captionAfter);

        // The page turns on to edge-on and stays there: it never swings past it and comes back
        // mirrored over the book's other half.
        float width = pageWidth(page);
        float furthest = 0;
        bool widened = false;
        // Five seconds at 60 frames a second outlast both the first turn and one started by the
        // second tap. Looking at each frame catches a swing that an end check would miss: a
        // further 90 degrees added to the 45 already turned would reach 135.
        for (int frame = 0; frame < 5 * 60; ++frame) {
            game.frames(1);
            furthest = std::max(furthest, page->getRotationY());
            widened = widened || pageWidth(page) > width;
            width = pageWidth(page);
        }
        EXPECT_LE(furthest, 90.0f);
        EXPECT_FALSE(widened);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(page->getOpacity(), 0);

        // Taps where a mirrored page would lie, on the book's left half, do nothing.
        const auto later = game.mark();
        game.tap(385, 200);
        game.tap(330, 120);
        EXPECT_TRUE(game.eventsSince(later, "effect").empty());
        EXPECT_EQ(caption(*t), p.captionAfter);
    }
}

// Quick taps on the book: the village page, the seaside page it has uncovered, then the
// village page's part that is still turning. One caption shows, the farm's: the farm page is
// in front.
TEST(TravelSelectionScene, QuickTapsOnTurningPagesLeaveTheCaptionOfThePageInFront) {
    GameHarness game;
    game.start("TravelSelectionScene");
    auto* t = travel(game);
    game.tap(kPage.x, kPage.y);
    EXPECT_EQ(caption(*t), "seaside");
    game.seconds(0.5);
    const engine::Rect village = t->villagePage->getWorldBoundingBox();
    const engine::Rect seaside = t->seasidePage->getWorldBoundingBox();
    ASSERT_GT(village.size.width, 10) << "the village page is still turning";
    ASSERT_GT(seaside.maxX(), village.maxX() + 10) << "part of the seaside page is uncovered";
    // Midway between the two right edges lies on the seaside page but beyond the village page, so
    // this tap can only reach the seaside.
    game.tap((village.maxX() + seaside.maxX()) / 2, kPage.y);
    EXPECT_EQ(caption(*t), "farm");
    game.seconds(0.2);
    const engine::Rect stillTurning = t->villagePage->getWorldBoundingBox();
    ASSERT_GT(stillTurning.size.width, 4);
    // Two points inside the left edge stays on the village strip, which was just checked to be
    // wider than 4. The village's own step must not bring the seaside caption back.
    game.tap(stillTurning.minX() + 2, kPage.y);
    EXPECT_EQ(caption(*t), "farm");
    game.seconds(4);
    EXPECT_EQ(caption(*t), "farm");
}

TEST(TravelSelectionScene, RepeatedFarmTapsEnterTheLevelMapOnceTwoSecondsAfterTheFirst) {
    GameHarness game;
    game.start("TravelSelectionScene");
    auto* t = travel(game);
    for (int i = 0; i < 2; ++i) {
        game.tap(kPage.x, kPage.y);
        game.seconds(kTurnSeconds + 1);
    }
    ASSERT_EQ(caption(*t), "farm");

    const auto mark = game.mark();
    // Added up, the taps fall at 0, 0.5, 1.2 and 1.5 seconds, all within the two-second wait that
    // the first one starts.
    const double delays[] = {0, 0.5, 0.7, 0.3};
    for (const double d : delays) {
        game.seconds(d);
        // Clearing the tick and the burst first means that each tap has to bring them back itself.
        t->choiceTick->setVisible(false);
        t->starParticle->stopSystem();
        game.tap(kPage.x, kPage.y);
        EXPECT_TRUE(t->choiceTick->isVisible());
        EXPECT_TRUE(t->starParticle->isActive());
    }
    const auto effects = game.eventsSince(mark, "effect");
    EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/click.mp3"), 4u);
    EXPECT_EQ(GameHarness::countEffects(effects, "Sounds/sparkle.mp3"), 4u);

    game.seconds(6);
    EXPECT_EQ(game.runningClass(), "SelectionScene");
    const auto replaces = game.eventsSince(mark, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(game.eventsSince(mark, "create").size(), 1u);
    const auto inputs = game.eventsSince(mark, "input");
    ASSERT_FALSE(inputs.empty());
    const double firstTap = inputs.front()["t"].get<double>();
    // The wait runs from the first tap, and later taps do not extend it: counted from the last
    // one, the change would come at 3.5 seconds. The margin is one and a half frames.
    EXPECT_NEAR(replaces[0]["t"].get<double>() - firstTap, 2.0, 1.5 / 60);
    EXPECT_EQ(SelectionScene::level, 3);
}

TEST(TravelSelectionScene, TapsOutsideThePagesDoNothing) {
    const struct {
        const char* what;
        Vec2 point;
    } outside[] = {
        {"the instruction board", {816, 483}},
        {"the book's left half", {385, 200}},
        {"the book's cover", {665, 200}},
        {"the blue table", {100, 200}},
        {"mom", {209, 560}},
        {"the garden", {480, 20}},
    };
    // With no pages turned the village is in front; with two, the farm is, and the turned pages
    // must not catch a tap either. A third turn would already choose the farm and leave the scene.
    for (const int turned : {0, 2}) {
        for (const auto& o : outside) {
            SCOPED_TRACE(std::string(o.what) + ", pages turned: " + std::to_string(turned));
            GameHarness game;
            game.start("TravelSelectionScene");
            auto* t = travel(game);
            for (int i = 0; i < turned; ++i) {
                game.tap(kPage.x, kPage.y);
                game.seconds(kTurnSeconds + 1);
            }
            const std::string before = caption(*t);
            const auto mark = game.mark();
            game.tap(o.point.x, o.point.y);
            // Longer than the two-second wait, so a farm choice made by mistake would show up as a
            // scene change.
            game.seconds(3);
            EXPECT_TRUE(game.eventsSince(mark, "effect").empty());
            EXPECT_TRUE(game.eventsSince(mark, "replace").empty());
            EXPECT_EQ(caption(*t), before);
            EXPECT_FALSE(t->choiceTick->isVisible());
        }
    }
}

} // namespace
