/*
 * Builds small scenes of named sprites and compares the order in which they are drawn with the
 * order their z values call for. Local z sorts siblings, with arrival breaking ties, while a
 * non-zero global z takes a node out of tree order. The last test sends a touch through a mixed
 * scene and ties the two orders together: listeners must hear it in the reverse of drawing.
 */
#include "EngineFixture.h"

#include "events/EventDispatcher.h"
#include "nodes/GridNode.h"

#include <algorithm>
#include <iterator>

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
    // Two real changes are needed, since setting the current value is ignored. Coming back to 0
    // places the node behind b and c in arrival order, so it does not regain its old place.
    a->setLocalZOrder(-10);
    a->setLocalZOrder(0);
    EXPECT_EQ(drawOrder(), (Names{"b", "c", "a"}));
}

TEST_F(DrawOrder, NegativeChildrenBeforeTheirParentOthersAfter) {
    auto parent = sprite("parent"), back = sprite("back"), front = sprite("front"), zero = sprite("zero");
    scene->addChild(parent);
    // Added front to back, so that arrival order alone would give the wrong result. A local z of 0
    // already counts as after the parent.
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
    // By local z alone both hands would come before board at 10; global z 5 moves them after the
    // whole tree, where their tie falls back to tree order.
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
    // The child is the only sprite drawn, so the first vertex is its own; 200 shows that the
    // parent's 0 was not multiplied in.
    EXPECT_EQ(backend.lastVertices.front().color.a, 200);
    // Opacity goes back to full so that only the visibility flag can account for the empty result.
    parent->setOpacity(255);
    parent->setVisible(false);
    EXPECT_TRUE(drawOrder().empty());
}

// Touches go to listeners in the order the player sees, front-most first: exactly the reverse
// of draw order, global z included, also for nodes inside a grid effect's picture.
TEST_F(DrawOrder, TouchesReachListenersInTheReverseOfDrawOrder) {
    // clang-format off
    const struct {
        const char* name;
        // A parent's row has to come before its children's, because nodes.at throws for a name not
        // yet stored.
        const char* parent; // "" for the scene
        bool grid;
        int localZ;
        float globalZ;
    } rows[] = {
        {"sky",   "",      false, -5,  0},
        {"hill",  "",      false,  0,  0},
        {"tree",  "hill",  false, -1,  0},
        {"bird",  "hill",  false,  1,  4},  // in front of everything, though its parent is not
        {"hand",  "",      false,  9,  2},
        {"cloud", "",      false,  3, -1},  // behind the whole tree
        {"water", "",      true,   1,  1},
        {"wave",  "water", false,  1,  0},
        {"fish",  "water", false, -1,  0},
        {"boat",  "water", false,  0,  3},  // in front only inside the water's picture
        {"star",  "",      false,  2,  4},  // the same global z as the bird: tree order
    };
    // clang-format on
    std::map<std::string, std::shared_ptr<Node>> nodes;
    Names touched;
    for (const auto& row : rows) {
        std::shared_ptr<Node> node;
        if (row.grid)
            node = GridNode::create();
        else
            node = sprite(row.name);
        (*row.parent ? nodes.at(row.parent) : scene)->addChild(node, row.localZ);
        node->setGlobalZOrder(row.globalZ);
        auto listener = TouchListener::create();
        // Returning false leaves the touch unclaimed, so it travels on to the next listener and
        // every node gets recorded.
        listener->onTouchBegan = [&touched, name = std::string(row.name)](const Touch&) {
            touched.push_back(name);
            return false;
        };
        director().eventDispatcher().addTouchListener(listener, node.get());
        nodes[row.name] = node;
    }
    const Names drawn = drawOrder();
    // By global z: cloud at -1, the plain tree at 0, the water's picture at 1, hand at 2, then
    // bird and star at 4. Boat's 3 counts only within the picture, so it follows wave but still
    // comes before hand.
    EXPECT_EQ(drawn, (Names{"cloud", "sky", "tree", "hill", "fish", "wave", "boat", "hand", "bird", "star"}));

    director().queueInput({InputEvent::Type::Down, 0, {480, 320}});
    frames(1);
    // Water hears the touch after everything in its picture, even fish with its negative local z.
    EXPECT_EQ(touched,
              (Names{"star", "bird", "hand", "boat", "wave", "fish", "water", "hill", "tree", "sky", "cloud"}));
    // The grid node gets touches but never appears among the drawn names, so it is dropped before
    // the two lists are compared.
    Names touchedSprites;
    std::copy_if(touched.begin(), touched.end(), std::back_inserter(touchedSprites),
                 [](const std::string& name) { return name != "water"; });
    EXPECT_EQ(touchedSprites, Names(drawn.rbegin(), drawn.rend()));
}
