/*
 * Checks the behaviour around a scene's own content, using two small test scenes: what set-up
 * leaves in place, how keys are handled, and how one scene gives way to the next. Each case builds
 * its own GameHarness, so host call counts start from zero, and results are read from the scene,
 * the host's counters and the event log. Events are counted from a mark taken just before the
 * action under test, which keeps set-up events out.
 */
#include "GameHarness.h"

#include "scenes/FrameTestScenes.h"
#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/SelectionScene.h"

#include <gtest/gtest.h>

namespace {

// Gives null when another scene is running, so the pointer has to be fetched while A is the
// current layer.
FrameTestSceneA* sceneA(GameHarness& game) { return dynamic_cast<FrameTestSceneA*>(game.layer()); }

TEST(SceneFrame, SetUpPrologueAndStarBurst) {
    GameHarness game;
    game.start("FrameTestSceneA");
    auto* a = sceneA(game);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->starParticle, nullptr);
    EXPECT_EQ(a->starParticle->getLocalZOrder(), 20);
    EXPECT_EQ(a->starParticle->getPosition(), engine::Vec2(480, 320));
    EXPECT_FALSE(a->starParticle->isActive());
    // Three seconds give a wrongly started burst time to emit stars; isActive() alone would not
    // show any already in the air.
    game.seconds(3);
    EXPECT_EQ(a->starParticle->particleCount(), 0u) << "never restarted, no stars";
    EXPECT_EQ(game.host().callCount("showAddBanner"), 1u);
    EXPECT_TRUE(a->isKeyboardEnabled());
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/mainmenu.mp3");
}

TEST(SceneFrame, KeysShowTheExitDialogOnlyForBackButAlwaysLog) {
    const struct {
        int code;
        std::size_t dialogs;
    } cases[] = {{6, 1}, {0, 0}, {4, 0}, {511, 0}};
    // Of these four codes, 6 alone opens the dialog. The logged text is the same for all of them,
    // so it does not tell which key was pressed.
    for (const auto& c : cases) {
        GameHarness game;
        game.start("FrameTestSceneA");
        const auto mark = game.mark();
        game.key(c.code);
        EXPECT_EQ(game.host().callCount("showExitDialogue"), c.dialogs) << c.code;
        const auto logs = game.eventsSince(mark, "log");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0]["text"], "You pressed back button");
        EXPECT_EQ(game.runningClass(), "FrameTestSceneA") << "the scene keeps running under the dialog";
    }
}

TEST(SceneFrame, BackKeyLeavesARunningSequenceAlone) {
    GameHarness game;
    game.start("FrameTestSceneA");
    auto* a = sceneA(game);
    auto node = engine::Node::create();
    a->addChild(node);
    node->runAction(engine::MoveBy::create(1, {60, 0}));
    game.frames(30);
    game.key(6);
    // The move has to cover all its 60 points within 30 frames, the key press and these 29; a key
    // that paused or stopped running actions would leave the node short.
    game.frames(29);
    EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
}

// The hand-over: sounds, every child removed with clean-up, pictures purged, progress written,
// the next scene set up before the first transition frame, the transition.
TEST(SceneFrame, HandOverEmptiesTheSceneAndSetsUpTheNextAtOnce) {
    GameHarness game;
    game.start("FrameTestSceneA");
    auto* a = sceneA(game);
    auto child = engine::Sprite::create("MainPage/txt.png");
    a->addChild(child);
    // This action never ends by itself, so a count of zero later can only come from the clean-up
    // during removal.
    child->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 30)));
    // No pointer to this sprite is kept, unlike child above. Removing it from the scene therefore
    // frees its picture for purging, while child still holds its own.
    a->addChild(engine::Sprite::create("Indicators/hand.png"));
    // The hand-over is started by the second tap; this one comes before the mark, so its events
    // are left out of the counts.
    game.tap(100, 100);
    const auto mark = game.mark();
    game.tap(100, 100);
    EXPECT_TRUE(a->getChildren().empty());
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(game.director().textureCache().isCached("Indicators/hand.png"))
        << "a picture no node uses any more is purged";
    EXPECT_TRUE(game.director().textureCache().isCached("MainPage/txt.png")) << "still held by the test";
    EXPECT_EQ(SelectionScene::level, 7);
    const auto replaces = game.eventsSince(mark, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["transition"], "fade");
    EXPECT_EQ(game.eventsSince(mark, "create").size(), 1u);
    EXPECT_EQ(game.host().callCount("hideAddBanner"), 1u) << "B's set-up ran before any transition frame";
    EXPECT_TRUE(game.director().isTransitioning());
    game.seconds(2);
    EXPECT_EQ(game.runningClass(), "FrameTestSceneB");
    // No further tap is sent: B goes back to A by itself. A's set-up has already run by this
    // point, as its music shows, and the last wait lets A become the running scene.
    game.seconds(1.1);
    EXPECT_EQ(LoadingScene::sceneNum, 3);
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/mainmenu.mp3") << "A's music replaced the level music";
    game.seconds(2);
    EXPECT_EQ(game.runningClass(), "FrameTestSceneA");
}

} // namespace
