#pragma once

#include "math/Geometry.h"

namespace engine {

class DrawContext;
class Node;

// Walks a node tree in draw order: a hidden node hides its subtree; children with negative
// z are drawn before their parent, the others after, ties in order of arrival.
class SceneRenderer {
public:
    static void walk(const Node& node, DrawContext& context, const Affine& parentWorld);
};

} // namespace engine
