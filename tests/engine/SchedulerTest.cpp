/*
 * Checks when and how often timers fire, by counting calls over a known number of frames at 60
 * frames to the second. Timers and actions are started on nodes in the fixture's scene, and time
 * passes only through frames().
 */
#include "EngineFixture.h"

#include "actions/Action.h"

using namespace engine;

namespace {

class Timers : public EngineFixture {};

} // namespace

TEST_F(Timers, ShortIntervalsCatchUpToTheirRate) {
    // At 0.01 s, 60 frames make 1 s and so 100 calls, more than one per frame. An interval of 0
    // means once per frame: 7 frames, 7 calls.
    const struct {
        float interval;
        int frames;
        int expected;
    } cases[] = {{0.01f, 60, 100}, {0.01f, 720, 1200}, {0.1f, 60, 10}, {1.0f / 60, 60, 60}, {0.0f, 7, 7}};
    for (const auto& c : cases) {
        auto node = Node::create();
        scene->addChild(node);
        int calls = 0;
        node->schedule([&](float) { ++calls; }, c.interval, "tick");
        frames(c.frames);
        EXPECT_EQ(calls, c.expected) << "interval " << c.interval << " over " << c.frames << " frames";
        // The call-back refers to this pass's counter, so its timer must go before the counter
        // does.
        node->removeFromParent();
    }
}

TEST_F(Timers, CancellingInsideTheCallbackStopsCatchingUpAtOnce) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            // At 0.001 s about 16 calls are due in the first frame; the fifth cancels the rest of
            // them.
            if (++calls == 5)
                node->unscheduleAllCallbacks();
        },
        0.001f, "fast");
    frames(3);
    EXPECT_EQ(calls, 5);
}

TEST_F(Timers, OnceFiresOnceAfterItsDelay) {
    auto node = Node::create();
    scene->addChild(node);
    std::vector<std::uint64_t> at;
    node->scheduleOnce([&](float) { at.push_back(director().frameNumber()); }, 1, "later");
    frames(200);
    EXPECT_EQ(at, (std::vector<std::uint64_t>{60}));
}

TEST_F(Timers, NothingRunsInTheBackground) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0, "tick");
    node->runAction(MoveBy::create(1, {60, 0}));
    director().stopAnimation();
    frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    director().startAnimation();
    frames(30);
    // The 30 frames spent stopped are not made up for: 30 calls, not 60.
    EXPECT_EQ(calls, 30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

// When a scene is replaced its timers stop at once, while its actions play on through the
// transition.
TEST_F(Timers, AReplacedSceneKeepsItsActionsButLosesItsTimers) {
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0, "tick");
    node->runAction(MoveBy::create(2, {120, 0}));
    frames(10);
    director().replaceScene(Scene::create("Next"), TransitionKind::Fade, 2);
    frames(30);
    EXPECT_EQ(calls, 10);
    // 10 frames before the replacement and 30 within the 120-frame fade, at one point each.
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
}
