/*
 * Pins down the frame in which actions start, end and hand over to one another, at 60 frames a
 * second. Each test puts nodes in the running scene, starts actions on them, advances with
 * frames(n) and then reads the node. Starting an action changes nothing by itself; its first step
 * comes with the next frame. Results that must not drift are compared exactly, the others within a
 * small tolerance.
 */
#include "EngineFixture.h"

#include "actions/Action.h"

using namespace engine;

namespace {

class ActionTiming : public EngineFixture {};

struct CallFrameCase {
    double delay;
    std::uint64_t expectedFrame;
};

} // namespace

// A call-back at the end of a sequence runs in the very frame the step before it ends.
TEST_F(ActionTiming, CallbackRunsInTheFrameItsDelayEnds) {
    // A delay ends in the first frame that reaches it: 2.2 s is 132 frames, 0.01 s is 0.6 of a
    // frame and so takes 1, 0.02 s is 1.2 and takes 2. Even a delay of 0 waits for the first step.
    const CallFrameCase cases[] = {{0.5, 30}, {1.0, 60}, {2.2, 132}, {0.01, 1}, {0.02, 2}, {0.0, 1}};
    for (const auto& c : cases) {
        auto node = Node::create();
        scene->addChild(node);
        std::uint64_t calledAt = 0;
        node->runAction(Sequence::create(DelayTime::create(c.delay),
                                         CallFunc::create([&] { calledAt = director().frameNumber(); })));
        const auto start = director().frameNumber();
        frames(200);
        // Had the call-back never run, calledAt would still be 0 and the difference would be 0 or
        // wrap to a huge number, matching no case.
        EXPECT_EQ(calledAt - start, c.expectedFrame) << "delay " << c.delay;
        // The call-back holds a reference to calledAt, which ends with this pass of the loop, so
        // the node must not be stepped afterwards.
        node->removeFromParent();
    }
}

// The time a finished step did not use is handed to the next step of the sequence.
TEST_F(ActionTiming, SequenceHandsLeftoverTimeToTheNextStep) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(Sequence::create(MoveBy::create(0.025, {60, 0}), MoveBy::create(1, {60, 0})));
    frames(2);
    // Frame 2 ends the first move 1/120 s early; the second move gets that 1/120 s.
    EXPECT_NEAR(node->getPositionX(), 60.5f, 1e-3f);
}

TEST_F(ActionTiming, ZeroLengthActionsCompleteAtTheirFirstStep) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(FadeOut::create(0));
    node->runAction(Sequence::create(FadeIn::create(0), MoveTo::create(0, {5, 6})));
    EXPECT_EQ(node->getOpacity(), 255) << "nothing before the first frame";
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    // Both zero-length steps of the sequence finish within one frame, and finished actions no
    // longer count as running.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, ActionsStartedDuringTheStepWaitForTheNextFrame) {
    auto starter = Node::create();
    auto late = Node::create();
    scene->addChild(starter);
    scene->addChild(late);
    // The wait makes the start independent of whether late's turn in this step is before or after
    // starter's.
    starter->runAction(CallFunc::create([&] { late->runAction(MoveBy::create(1, {60, 0})); }));
    frames(1);
    EXPECT_EQ(late->getPositionX(), 0) << "started during the step: not stepped in the same frame";
    frames(1);
    EXPECT_NEAR(late->getPositionX(), 1.0f, 1e-4f);
}

// A swing repeated forever comes back exactly to its start angle (or point) at every cycle,
// however many cycles run.
TEST_F(ActionTiming, RepeatForeverReturnsExactlyToItsStart) {
    struct Swing {
        float angle;
        double out, pauseOut, back, pauseBack;
    };
    const Swing swings[] = {{15, 1, 0, 1, 0}, {10, 1, 0, 1, 0},    {3, 1, 0, 1, 0},
                            {15, 3, 0, 2, 0}, {-15, 2.2, 2, 2, 5}, {15, 2.2, 3, 2, 2}};
    for (const auto& s : swings) {
        auto node = Node::create();
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(s.out, s.angle), DelayTime::create(s.pauseOut),
                             RotateBy::create(s.back, -s.angle), DelayTime::create(s.pauseBack))));
        // Rounded, not cut off: 2.2 + 2 + 2 + 5 = 11.2 s is 672 frames, and a product just below
        // that would otherwise lose one.
        const int cycle = static_cast<int>(std::lround((s.out + s.pauseOut + s.back + s.pauseBack) * 60));
        for (int k = 1; k <= 40; ++k) {
            frames(cycle);
            // Compared exactly, since a tiny error in each cycle would add up over the forty.
            ASSERT_EQ(node->getRotation(), 0.0f) << "swing " << s.angle << " cycle " << k;
        }
        node->removeFromParent();
    }

    auto hand = Node::create();
    hand->setPosition(767.8874f, 514);
    scene->addChild(hand);
    hand->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(1, {767.8874f, 554}), MoveTo::create(1, {767.8874f, 474}))));
    for (int k = 0; k < 50; ++k) {
        frames(60);
        // Each 60 frames complete one move, so even k ends at 554 and odd k at 474.
        ASSERT_EQ(hand->getPosition(), Vec2(767.8874f, k % 2 == 0 ? 554.0f : 474.0f));
    }
}

TEST_F(ActionTiming, RelativeActionsRunningTogetherAddUp) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(RotateBy::create(1, 20));
    frames(30);
    // The first turn stands at 10 degrees here. If the second set angles counted from its own
    // start, the node would end at 30 instead of 40.
    node->runAction(RotateBy::create(1, 20));
    frames(90);
    EXPECT_NEAR(node->getRotation(), 40.0f, 1e-3f);
}

TEST_F(ActionTiming, FrameAnimationShowsFirstFrameAtOnceAndKeepsTheLast) {
    auto s = sprite("body", 4, 4);
    scene->addChild(s);
    auto a = sprite("a", 8, 8)->getTexture();
    auto b = sprite("b", 6, 6)->getTexture();
    s->runAction(Animate::create(Animation::create({{a, {0, 0, 8, 8}}, {b, {0, 0, 6, 6}}}, 0.5f)));
    frames(1);
    EXPECT_EQ(s->getTexture(), a);
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    // Each picture lasts 0.5 s, or 30 frames, so frame 31 is already in the second.
    frames(30);
    EXPECT_EQ(s->getTexture(), b);
    frames(100);
    EXPECT_EQ(s->getTexture(), b) << "the last frame stays";
}

TEST_F(ActionTiming, ActionsWaitWhileTheNodeIsOutsideARunningScene) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene->addChild(loose);
    frames(30);
    // Half of the move: the 30 frames spent outside the scene count for nothing, or it would be at
    // 60.
    EXPECT_NEAR(loose->getPositionX(), 30, 1e-3);
}
