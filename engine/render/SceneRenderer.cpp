#include "render/SceneRenderer.h"

#include "nodes/DrawOrder.h"
#include "nodes/Node.h"
#include "render/DrawContext.h"

#include <vector>

namespace engine {

namespace {

void drawAll(const std::vector<PlacedNode>& order, DrawContext& context) {
    // Drawing changes nothing that the game can see; the walk only reads the tree.
    for (const PlacedNode& placed : order)
        placed.node->draw(context, placed.world);
}

} // namespace

void SceneRenderer::walk(const Node& node, DrawContext& context, const Affine& parentWorld) {
    std::vector<PlacedNode> order;
    DrawOrder::ofTree(node, parentWorld, DrawOrder::Reach::Drawn, order);
    drawAll(order, context);
}

void SceneRenderer::walkChildren(const Node& parent, DrawContext& context, const Affine& parentWorld) {
    std::vector<PlacedNode> order;
    DrawOrder::ofChildren(parent, parentWorld, DrawOrder::Reach::Drawn, order);
    drawAll(order, context);
}

} // namespace engine
