#pragma once

#include "math/Geometry.h"

#include <vector>

namespace engine {

class Node;

// A node at its place in a frame, with its node-to-design transform.
struct PlacedNode {
    Node* node;
    Affine world;
};

// The one rule of what the player sees in front, used both to draw and to hand out touches:
// the tree in order (children with negative local z before their parent, the others after,
// ties in order of arrival), then every node with a non-zero global z moved after (positive)
// or before (negative) the whole tree, by global z, tree order within one value. A node that
// draws its own children (a grid effect) shows its subtree as one picture at its own place.
class DrawOrder {
public:
    enum class Reach {
        // What is drawn: visible nodes; a node that draws its own children without them.
        Drawn,
        // What a touch may reach: hidden nodes too, and the subtree of a node that draws its
        // own children, right after that node.
        Everything,
    };

    // The root and its subtree, back to front; parentWorld carries the root's parent space to
    // design space.
    static void ofTree(const Node& root, const Affine& parentWorld, Reach reach, std::vector<PlacedNode>& out);
    // The subtrees of the node's children, back to front, as one pass (the node itself left
    // out); parentWorld carries the node's own space to design space.
    static void ofChildren(const Node& parent, const Affine& parentWorld, Reach reach, std::vector<PlacedNode>& out);
};

} // namespace engine
