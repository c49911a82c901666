/*
 * Turns a node tree into JSON text. appendNode writes one node as an object and hands its children
 * to appendChildren, which writes an array by calling appendNode for each child, so the two
 * recurse until a node has no children. The two public functions differ in where they enter this
 * pair: one yields an object, the other an array.
 */
#include "automation/Dump.h"

#include "automation/Json.h"
#include "nodes/Node.h"

namespace engine {

namespace {

const char* kindName(NodeKind kind) {
    // There is no default label, so compilers that check enum switches can point out a kind added
    // without a name; such a value would print as "node".
    switch (kind) {
    case NodeKind::Sprite:
        return "sprite";
    case NodeKind::Particle:
        return "particle";
    case NodeKind::Grid:
        return "grid";
    case NodeKind::Button:
        return "button";
    case NodeKind::Node:
        break;
    }
    return "node";
}

void appendNode(std::string& out, const Node& node);

void appendChildren(std::string& out, const Node& node) {
    out += '[';
    bool first = true;
    for (const Node* child : node.sortedChildren()) {
        if (!first)
            out += ',';
        first = false;
        appendNode(out, *child);
    }
    out += ']';
}

void appendNode(std::string& out, const Node& node) {
    const Rect box = node.getWorldBoundingBox();
    std::string boxJson = "[";
    json::appendNumber(boxJson, box.origin.x);
    boxJson += ',';
    json::appendNumber(boxJson, box.origin.y);
    boxJson += ',';
    json::appendNumber(boxJson, box.size.width);
    boxJson += ',';
    json::appendNumber(boxJson, box.size.height);
    boxJson += ']';
    std::string scaleJson = "[";
    json::appendNumber(scaleJson, node.getScaleX());
    scaleJson += ',';
    json::appendNumber(scaleJson, node.getScaleY());
    scaleJson += ']';
    // Built before the object, because addRaw takes finished JSON; a leaf gives "[]".
    std::string children;
    appendChildren(children, node);

    JsonObject o;
    // kindName returns a const char*, which has its own add overload; without it the pointer would
    // convert to bool and print as true.
    o.add("kind", kindName(node.kind()))
        .add("asset", node.assetName())
        .add("x", node.getPositionX())
        .add("y", node.getPositionY())
        .addRaw("box", boxJson)
        .add("z", node.getLocalZOrder())
        .add("gz", node.getGlobalZOrder())
        .add("visible", node.isVisible())
        .add("opacity", static_cast<int>(node.getOpacity()))
        .add("tag", node.getTag())
        .add("name", node.getName())
        .addRaw("scale", scaleJson)
        .add("rotation", node.getRotation())
        .add("rotationY", node.getRotationY())
        .addRaw("children", children);
    out += o.str();
}

} // namespace

std::string dumpNodeJson(const Node& node) {
    std::string out;
    appendNode(out, node);
    return out;
}

std::string dumpChildrenJson(const Node& node) {
    std::string out;
    appendChildren(out, node);
    return out;
}

} // namespace engine
