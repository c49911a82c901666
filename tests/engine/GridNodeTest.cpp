#include "EngineFixture.h"

#include "nodes/GridNode.h"

#include <set>

using namespace engine;

namespace {

class GridPasses : public EngineFixture {
protected:
    // Per frame, how many offscreen pictures were drawn (each pass sets its own target).
    std::vector<std::size_t> offscreenPasses(int frameCount, const std::function<void(int)>& beforeFrame = {}) {
        std::vector<std::size_t> passes;
        for (int f = 0; f < frameCount; ++f) {
            if (beforeFrame)
                beforeFrame(f);
            backend.targets.clear();
            director().drawFrame();
            std::set<TextureId> drawnInto(backend.targets.begin(), backend.targets.end());
            drawnInto.erase(0);
            passes.push_back(drawnInto.size());
        }
        return passes;
    }
    using Passes = std::vector<std::size_t>;
};

// A grid shows its children through an offscreen picture. While they draw the same, frame
// after frame, the picture is kept instead of drawn again; any change draws it anew.
TEST_F(GridPasses, StillChildrenAreDrawnOffscreenOnceAndAgainOnlyWhenTheyChange) {
    auto grid = GridNode::create(4, 4);
    scene->addChild(grid);
    auto tree = sprite("tree", 40, 60);
    tree->setPosition(300, 200);
    grid->addChild(tree);

    EXPECT_EQ(offscreenPasses(3), (Passes{1, 0, 0})) << "still";
    // The wave moves the mesh, not the picture; a stronger wave needs a larger picture.
    grid->setLiquidWave(4, 4, 2, 5, 0);
    EXPECT_EQ(offscreenPasses(3, [&](int f) { grid->setLiquidWave(4, 4, 2, 5, 0.1f * static_cast<float>(f)); }),
              (Passes{1, 0, 0}))
        << "rippling";
    EXPECT_EQ(offscreenPasses(3, [&](int f) { tree->setOpacity(static_cast<std::uint8_t>(100 + f)); }),
              (Passes{1, 1, 1}))
        << "fading";
    EXPECT_EQ(offscreenPasses(2, [&](int f) { tree->setRotation(static_cast<float>(f + 1)); }), (Passes{1, 1}))
        << "turning";
    EXPECT_EQ(offscreenPasses(2), (Passes{0, 0})) << "still again";
    tree->setVisible(false);
    auto bush = sprite("bush", 40, 60);
    bush->setPosition(300, 200);
    grid->addChild(bush);
    EXPECT_EQ(offscreenPasses(2), (Passes{1, 0})) << "another picture in the same place";
}

// A grid inside a grid: a change inside the inner one draws both again, since the outer one
// cannot tell what the inner one's offscreen work changes.
TEST_F(GridPasses, AChangeInsideAGridInsideAGridDrawsBothAgain) {
    auto outer = GridNode::create(4, 4);
    auto inner = GridNode::create(4, 4);
    scene->addChild(outer);
    outer->addChild(inner);
    auto tree = sprite("tree", 40, 60);
    tree->setPosition(300, 200);
    inner->addChild(tree);
    auto bush = sprite("bush", 40, 60);
    bush->setPosition(500, 200);
    outer->addChild(bush);
    // The second frame draws the outer picture again: its pass no longer holds the inner's.
    EXPECT_EQ(offscreenPasses(4), (Passes{2, 1, 0, 0})) << "still";
    tree->setOpacity(10);
    EXPECT_EQ(offscreenPasses(3), (Passes{2, 1, 0})) << "the inner tree fades once";
}

} // namespace
