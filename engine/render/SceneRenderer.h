#pragma once

#include "math/Geometry.h"

namespace engine {

class DrawContext;
class Node;

// Draws a node tree in draw order (nodes/DrawOrder.h): a hidden node hides its subtree.
class SceneRenderer {
public:
    static void walk(const Node& node, DrawContext& context, const Affine& parentWorld);
    // The node's children as one pass, the node itself left out (a grid effect's picture).
    static void walkChildren(const Node& parent, DrawContext& context, const Affine& parentWorld);
};

} // namespace engine
