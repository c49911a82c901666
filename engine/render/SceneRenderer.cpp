#include "render/SceneRenderer.h"

#include "nodes/Node.h"
#include "render/DrawContext.h"

namespace engine {

void SceneRenderer::walk(const Node& node, DrawContext& context, const Affine& parentWorld) {
    if (!node.isVisible())
        return;
    const Affine world = parentWorld * node.nodeToParentTransform();
    // Drawing changes nothing that the game can see; the walk only reads the tree.
    Node& mutableNode = const_cast<Node&>(node);
    if (node.drawsOwnChildren()) {
        context.setGlobalZ(node.getGlobalZOrder());
        mutableNode.draw(context, world);
        return;
    }
    const auto& children = node.sortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walk(*children[i], context, world);
    context.setGlobalZ(node.getGlobalZOrder());
    mutableNode.draw(context, world);
    for (; i < children.size(); ++i)
        walk(*children[i], context, world);
}

} // namespace engine
