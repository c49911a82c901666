/*
 * Checks how anchor, scale, rotation and position carry a node's content rectangle into an
 * axis-aligned box, in its parent's space and then in world space. A table-driven test builds a
 * fresh node per row and compares its box with the row's numbers; the others cover the edge rules
 * of Rect and the round trip between spaces. The y axis points up, so anchor {0, 1} is the
 * top-left corner.
 */
#include "EngineFixture.h"

using namespace engine;

namespace {

struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation, rotationY;
    Rect expected;
};

class BoundingBox : public EngineFixture {};

} // namespace

// The anchor stays at (200, 100) while the rest turns about it. Pinned top-left, the node spans x
// 0 to 100 and y -50 to 0 from there; a clockwise quarter turn gives x -50 to 0 and y -100 to 0,
// hence {150, 0, 50, 100}.
TEST_F(BoundingBox, ContentRectangleCarriedIntoTheParent) {
    // A 100 x 50 node at (200, 100).
    const BoxCase cases[] = {
        {"centred", {0.5f, 0.5f}, 1, 1, 0, 0, {150, 75, 100, 50}},
        {"pinned top-left", {0, 1}, 1, 1, 0, 0, {200, 50, 100, 50}},
        {"scaled twice", {0.5f, 0.5f}, 2, 2, 0, 0, {100, 50, 200, 100}},
        {"mirrored", {0.5f, 0.5f}, -1, 1, 0, 0, {150, 75, 100, 50}},
        {"quarter turn clockwise", {0.5f, 0.5f}, 1, 1, 90, 0, {175, 50, 50, 100}},
        {"quarter turn about the top-left", {0, 1}, 1, 1, 90, 0, {150, 0, 50, 100}},
        {"page turned edge-on", {0, 1}, 1, 1, 0, 90, {200, 50, 0, 50}},
        {"page turned 60 degrees", {0, 1}, 1, 1, 0, 60, {200, 50, 50, 50}},
        {"horizontal scale 0", {0, 0.5f}, 0, 1, 0, 0, {200, 75, 0, 50}},
    };
    for (const auto& c : cases) {
        auto node = Node::create();
        node->setContentSize({100, 50});
        node->setAnchorPoint(c.anchor);
        node->setPosition(200, 100);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setRotationY(c.rotationY);
        const Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3) << c.what;
        EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3) << c.what;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.what;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.what;
    }
}

TEST_F(BoundingBox, EdgeOnBoxHitsNothingAndTouchingEdgesOverlap) {
    auto page = Node::create();
    page->setContentSize({100, 50});
    page->setAnchorPoint({0, 1});
    page->setPosition(200, 100);
    page->setRotationY(90);
    const Rect edgeOn = page->getBoundingBox();
    // Plain edge comparisons would find x = 200 within 150 to 250, so a box without width has to
    // be ruled out separately.
    EXPECT_FALSE(edgeOn.intersectsRect({150, 50, 100, 50}));
    EXPECT_FALSE(edgeOn.containsPoint({200, 75})) << "not even on the line it has shrunk to";
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect({10, 10, 5, 5}));
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint({10, 0}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint({10.01f, 0}));
}

TEST_F(BoundingBox, ConversionsBetweenNodeAndWorldSpace) {
    auto parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent);
    auto child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(20, 30);
    parent->addChild(child);
    const Vec2 world = parent->convertToWorldSpace({20, 30});
    // The parent's size adds no anchor offset here: 100 + 2 * 20 = 140 and 50 + 2 * 30 = 110.
    EXPECT_NEAR(world.x, 140, 1e-4);
    EXPECT_NEAR(world.y, 110, 1e-4);
    const Vec2 back = parent->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 20, 1e-4);
    EXPECT_NEAR(back.y, 30, 1e-4);
    const Rect worldBox = child->getWorldBoundingBox();
    // The child is centred on x = 140 and doubled to 20 wide, so its left edge is 140 - 10.
    EXPECT_NEAR(worldBox.minX(), 130, 1e-4);
    EXPECT_NEAR(worldBox.size.width, 20, 1e-4);
}
