/*
 * Flattens a node tree into a back-to-front list in two steps. rankTree and rankChildren call each
 * other to collect nodes in tree order, building each world transform on the way down, and emit
 * then sorts by global z and appends the result to the caller's list.
 */
#include "nodes/DrawOrder.h"

#include "nodes/Node.h"

#include <algorithm>

namespace engine {

namespace {

// A node in tree order with the global z that places it.
struct Ranked {
    PlacedNode placed;
    float globalZ;
};

void rankTree(const Node& node, const Affine& parentWorld, DrawOrder::Reach reach, std::vector<Ranked>& out);

void rankChildren(const Node& parent, const Affine& world, DrawOrder::Reach reach, std::vector<Ranked>& out,
                  bool includeParent) {
    // Children come sorted by local z, so the negative ones form a prefix. With z values -1, 0 and
    // 2 the order is -1, parent, 0, 2.
    const auto& children = parent.sortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankTree(*children[i], world, reach, out);
    if (includeParent)
        out.push_back({{const_cast<Node*>(&parent), world}, parent.getGlobalZOrder()});
    for (; i < children.size(); ++i)
        rankTree(*children[i], world, reach, out);
}

void sortByGlobalZ(std::vector<Ranked>& ranked) {
    // The sort must be stable: nodes with equal global z have to keep their tree order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.globalZ < b.globalZ; });
}

void rankTree(const Node& node, const Affine& parentWorld, DrawOrder::Reach reach, std::vector<Ranked>& out) {
    // Returning here drops the whole subtree, even descendants whose own flag is visible.
    if (reach == DrawOrder::Reach::Drawn && !node.isVisible())
        return;
    const Affine world = parentWorld * node.nodeToParentTransform();
    if (!node.drawsOwnChildren()) {
        rankChildren(node, world, reach, out, true);
        return;
    }
    out.push_back({{const_cast<Node*>(&node), world}, node.getGlobalZOrder()});
    if (reach == DrawOrder::Reach::Drawn)
        return;
    // Its subtree is ordered inside its own picture and stays together at its place.
    std::vector<Ranked> inside;
    rankChildren(node, world, reach, inside, false);
    sortByGlobalZ(inside);
    // Inner global z has done its work in the sort above. Giving each entry the node's own value
    // keeps the group together through the final sort.
    for (auto& r : inside)
        out.push_back({r.placed, node.getGlobalZOrder()});
}

void emit(std::vector<Ranked>& ranked, std::vector<PlacedNode>& out) {
    sortByGlobalZ(ranked);
    out.reserve(out.size() + ranked.size());
    for (const auto& r : ranked)
        out.push_back(r.placed);
}

} // namespace

void DrawOrder::ofTree(const Node& root, const Affine& parentWorld, Reach reach, std::vector<PlacedNode>& out) {
    std::vector<Ranked> ranked;
    rankTree(root, parentWorld, reach, ranked);
    emit(ranked, out);
}

void DrawOrder::ofChildren(const Node& parent, const Affine& parentWorld, Reach reach, std::vector<PlacedNode>& out) {
    std::vector<Ranked> ranked;
    // Here parentWorld is already the parent's own transform, so the parent's
    // nodeToParentTransform is not applied again.
    rankChildren(parent, parentWorld, reach, ranked, false);
    emit(ranked, out);
}

} // namespace engine
