#pragma once

#include <string>

namespace engine {

class Node;

// The tree under a node as JSON, in draw order: each node with its kind, the asset it shows,
// its position in the parent, its box carried into design space, z-orders, visibility flag,
// opacity, tag, name, scale, rotation and children.
std::string dumpNodeJson(const Node& node);
std::string dumpChildrenJson(const Node& node);

} // namespace engine
