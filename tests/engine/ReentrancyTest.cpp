/*
 * Changes the node tree, the actions or the running scene from call-backs that the engine is
 * running at that moment, then checks what survives. Nodes hang in the fixture's scene and
 * frames() steps them. A move of 60 points in one second advances one point per frame, so a
 * position tells how many steps an action has had.
 */
#include "EngineFixture.h"

#include "actions/Action.h"

using namespace engine;

namespace {

class Reentrancy : public EngineFixture {};

} // namespace

// A call-back that removes other nodes, stops actions and starts new ones in the middle of the
// step: every surviving action steps exactly once per frame.
TEST_F(Reentrancy, CallbacksChangingTheTreeWhileActionsStep) {
    // Holding the nodes here keeps the removed ones alive, so their positions can still be read.
    std::vector<std::shared_ptr<Node>> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(Node::create());
        scene->addChild(nodes.back());
        nodes.back()->runAction(MoveBy::create(1, {60, 0}));
    }
    nodes[1]->runAction(CallFunc::create([&] {
        nodes[0]->removeFromParent(); // already stepped this frame
        nodes[2]->removeFromParent(); // not yet stepped
        nodes[3]->stopAllActions();
        nodes[4]->runAction(MoveBy::create(1, {60, 0}));
    }));
    frames(1);
    EXPECT_NEAR(nodes[1]->getPositionX(), 1, 1e-4);
    EXPECT_EQ(nodes[2]->getPositionX(), 0);
    EXPECT_EQ(nodes[3]->getPositionX(), 0);
    // The move added during the step does not count in that same frame: the position is 1 now and
    // 1 + 2 = 3 after the next.
    EXPECT_NEAR(nodes[4]->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(nodes[5]->getPositionX(), 1, 1e-4);
    frames(1);
    EXPECT_NEAR(nodes[0]->getPositionX(), 1, 1e-4) << "a removed node is inert";
    EXPECT_NEAR(nodes[4]->getPositionX(), 3, 1e-4) << "old and new move add up";
    EXPECT_NEAR(nodes[5]->getPositionX(), 2, 1e-4);
}

TEST_F(Reentrancy, ActionRemovingItsOwnNodeAndTheLastReference) {
    auto keep = Node::create();
    scene->addChild(keep);
    {
        auto doomed = Node::create();
        scene->addChild(doomed);
        // The call-back captures a plain pointer, as a shared one would make the node's own action
        // keep it alive. Once the block ends, the test holds no reference to the node.
        Node* raw = doomed.get();
        // Both steps are instant and could run in the same frame, yet the removal in the first
        // must keep the second from running.
        doomed->runAction(Sequence::create(CallFunc::create([raw] { raw->removeFromParent(); }),
                                           CallFunc::create([] { ADD_FAILURE() << "ran after clean-up"; })));
    }
    keep->runAction(MoveBy::create(1, {60, 0}));
    frames(3);
    EXPECT_NEAR(keep->getPositionX(), 3, 1e-4);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

TEST_F(Reentrancy, ReplacingTheSceneFromACallbackAndTimer) {
    auto node = Node::create();
    scene->addChild(node);
    auto next = Scene::create("Next");
    node->schedule(
        [&](float) {
            scene->removeAllChildrenWithCleanup(true);
            director().replaceScene(next, TransitionKind::Fade, 0.5);
            director().replaceScene(Scene::create("Third"), TransitionKind::Fade, 0.5);
        },
        0.001f, "leave");
    frames(1);
    EXPECT_EQ(director().getRunningScene()->className(), "Next") << "the second replacement ended the first at once";
    // 40 frames are about 0.67 s, enough to finish the 0.5 s fade.
    frames(40);
    EXPECT_EQ(director().getRunningScene()->className(), "Third");
}

TEST_F(Reentrancy, RemovedNodeFieldsStayUsable) {
    auto node = Node::create();
    scene->addChild(node);
    // This action never ends by itself, so a count of zero below can only come from the clean-up.
    node->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    scene->removeAllChildrenWithCleanup(true);
    frames(5);
    node->setPosition(5, 5);
    node->setVisible(false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getParent(), nullptr);
}
