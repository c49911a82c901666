#include "EngineFixture.h"

using namespace engine;

namespace {

class DrawOrder : public EngineFixture {};

using Names = std::vector<std::string>;

} // namespace

TEST_F(DrawOrder, ChildrenByLocalZThenArrival) {
    auto a = sprite("a"), b = sprite("b"), c = sprite("c"), d = sprite("d");
    scene->addChild(a, 2);
    scene->addChild(b, 0);
    scene->addChild(c, 1);
    scene->addChild(d, 0);
    EXPECT_EQ(drawOrder(), (Names{"b", "d", "c", "a"}));
}

TEST_F(DrawOrder, ChangingZMakesTheNodeTheNewestArrival) {
    auto a = sprite("a"), b = sprite("b"), c = sprite("c");
    scene->addChild(a, 0);
    scene->addChild(b, 0);
    scene->addChild(c, 0);
    a->setLocalZOrder(0); // the same value: nothing changes
    EXPECT_EQ(drawOrder(), (Names{"a", "b", "c"}));
    a->setLocalZOrder(-10);
    a->setLocalZOrder(0);
    EXPECT_EQ(drawOrder(), (Names{"b", "c", "a"}));
}

TEST_F(DrawOrder, NegativeChildrenBeforeTheirParentOthersAfter) {
    auto parent = sprite("parent"), back = sprite("back"), front = sprite("front"), zero = sprite("zero");
    scene->addChild(parent);
    parent->addChild(front, 1);
    parent->addChild(zero, 0);
    parent->addChild(back, -1);
    EXPECT_EQ(drawOrder(), (Names{"back", "parent", "zero", "front"}));
}

TEST_F(DrawOrder, GlobalZDrawsAfterOrBeforeTheWholeTree) {
    auto hand = sprite("hand"), board = sprite("board"), under = sprite("under"), child = sprite("child"),
         hand2 = sprite("hand2");
    scene->addChild(hand, 0);
    scene->addChild(board, 10);
    scene->addChild(under, 10);
    scene->addChild(hand2, 0);
    hand->setGlobalZOrder(5);
    hand2->setGlobalZOrder(5);
    under->setGlobalZOrder(-1);
    board->addChild(child);
    EXPECT_EQ(drawOrder(), (Names{"under", "board", "child", "hand", "hand2"}));
}

TEST_F(DrawOrder, HiddenNodesHideTheirSubtreeAndOpacityDoesNotCascade) {
    auto parent = sprite("parent"), child = sprite("child");
    scene->addChild(parent);
    parent->addChild(child);
    parent->setOpacity(0);
    child->setOpacity(200);
    EXPECT_EQ(drawOrder(), (Names{"child"})) << "a transparent parent is skipped, its child still drawn";
    EXPECT_EQ(backend.lastVertices.front().color.a, 200);
    parent->setOpacity(255);
    parent->setVisible(false);
    EXPECT_TRUE(drawOrder().empty());
}
