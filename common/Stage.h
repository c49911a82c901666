#pragma once

#include "actions/Action.h"
#include "math/Geometry.h"
#include "nodes/Button.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"
#include "particles/ParticleSystem.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

class Definitions;

// A stage is a table: one row a picture (or a rig, a particle system, a rippling grid, a
// button), saying where the built node is kept, what it shows, its parent, z-order, position,
// anchor, how it starts out and how it moves while idle. build() makes the rows in order, so
// rows with equal z-orders under one parent are drawn in row order.
namespace stage {

using engine::Vec2;
using SpritePtr = std::shared_ptr<engine::Sprite>;

inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTopLeft{0, 1};
inline constexpr Vec2 kTopRight{1, 1};
inline constexpr Vec2 kBottomLeft{0, 0};
inline constexpr Vec2 kBottomRight{1, 0};
inline constexpr Vec2 kLeftMiddle{0, 0.5f};

// ---- what a row shows -----------------------------------------------------------------------

using RigBuilder = SpritePtr (Definitions::*)() const;

struct Source {
    enum class Kind { Picture, ScreenPicture, Rig, Particles, Grid, Button, Empty };
    Kind kind = Kind::Empty;
    const char* file = nullptr;
    RigBuilder rig = nullptr;
    int gridWidth = 0;
    int gridHeight = 0;
    bool allLooks = false; // a button whose pressed and disabled looks are its picture too
};

// A picture file.
constexpr Source picture(const char* file) { return {Source::Kind::Picture, file}; }
// A picture cut to the visible size (the backgrounds).
constexpr Source screenPicture(const char* file) { return {Source::Kind::ScreenPicture, file}; }
// A living character, built with its parts and idle animations.
constexpr Source rig(RigBuilder builder) { return {Source::Kind::Rig, nullptr, builder}; }
// A particle system from its property list; it is stopped once built.
constexpr Source particles(const char* file) { return {Source::Kind::Particles, file}; }
// A grid-effect node that distorts its children (see Loop::ripple).
constexpr Source grid(int width, int height) { return {Source::Kind::Grid, nullptr, nullptr, width, height}; }
// A button showing the picture; pressed, it shows it darkened.
constexpr Source button(const char* file) { return {Source::Kind::Button, file}; }
// A button that has the picture for its normal, pressed and disabled looks.
constexpr Source buttonInAllLooks(const char* file) { return {Source::Kind::Button, file, nullptr, 0, 0, true}; }
// A plain node that only groups its children.
constexpr Source group() { return {}; }

// ---- where it stands ------------------------------------------------------------------------

struct Place {
    enum class From { Point, VisibleCentre, AsBuilt };
    From from = From::Point;
    Vec2 point;

    constexpr Place() = default;
    constexpr Place(Vec2 p) : point(p) {}
    constexpr Place(float x, float y) : point{x, y} {}
    constexpr Place(From f) : from(f) {}
};

// The centre of the visible area (backgrounds, the cow).
inline constexpr Place kVisibleCentre{Place::From::VisibleCentre};
// Where its builder put it (a rig that places itself).
inline constexpr Place kAsBuilt{Place::From::AsBuilt};

// ---- how it starts out ----------------------------------------------------------------------

struct Look {
    bool hidden = false;
    std::uint8_t opacity = 255;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    float globalZ = 0;
    int tag = engine::kNoTag;
};

inline constexpr Look kShown{};
inline constexpr Look kHidden{.hidden = true};
// Drawn, but fully transparent: it fades or is rubbed in later.
inline constexpr Look kClear{.opacity = 0};

// ---- how it moves while idle ----------------------------------------------------------------

inline constexpr std::size_t kMaxFrames = 8;

struct Loop {
    enum class Kind { None, Blink, Fade, Swing, Frames, Pulse, Turn, Ripple };
    Kind kind = Kind::None;
    // Blink: seconds hidden, then seconds shown. Fade: seconds fading out, then fading in. Swing: seconds of the turn
    // out and of the turn back. Pulse: seconds to grow (or shrink) to `to`, then to come back to `back`. Turn: seconds
    // of one turn. Frames: seconds each frame shows. Ripple: seconds of one wave cycle.
    double first = 0;
    double second = 0;
    // Swing: rests after the turn out and after the turn back.
    double restOut = 0;
    double restBack = 0;
    // Swing: degrees of the turn out (the turn back is its opposite). Turn: degrees of one turn.
    // Pulse: the scale it grows to. Ripple: the wave's amplitude.
    float amount = 0;
    // Pulse: the scale it comes back to. Ripple: waves per cycle.
    float back = 1;
    std::array<const char*, kMaxFrames> frames{};
    std::size_t frameCount = 0;
    // Frames: when set, every frame shows the rectangle of this picture's size.
    const char* frameSize = nullptr;
};

constexpr Loop still() { return {}; }

// Hidden at once for `hidden` seconds, shown at once for `shown` seconds, forever (a blink, a
// mouth that opens now and then). The overlay is shown when the loop starts.
constexpr Loop blink(double hidden, double shown) {
    Loop l;
    l.kind = Loop::Kind::Blink;
    l.first = hidden;
    l.second = shown;
    return l;
}

// Fades out over `out` seconds and back in over `in` seconds, forever (a flickering flame).
constexpr Loop fading(double out, double in) {
    Loop l;
    l.kind = Loop::Kind::Fade;
    l.first = out;
    l.second = in;
    return l;
}

// Turns by `degrees` over `out` seconds, rests, turns back over `back` seconds, rests, forever;
// it always returns exactly to its starting angle.
constexpr Loop swing(float degrees, double out, double back, double restOut = 0, double restBack = 0) {
    Loop l;
    l.kind = Loop::Kind::Swing;
    l.amount = degrees;
    l.first = out;
    l.second = back;
    l.restOut = restOut;
    l.restBack = restBack;
    return l;
}

// Scales to `to` over `seconds`, then to `back` over `seconds`, forever: the cue that says
// "touch me next".
constexpr Loop pulse(float to = 1.1f, float back = 1.0f, double seconds = 1) {
    Loop l;
    l.kind = Loop::Kind::Pulse;
    l.amount = to;
    l.back = back;
    l.first = seconds;
    l.second = seconds;
    return l;
}

// Turns by `degrees` every `seconds`, forever (a spinner).
constexpr Loop turn(float degrees, double seconds) {
    Loop l;
    l.kind = Loop::Kind::Turn;
    l.amount = degrees;
    l.first = seconds;
    return l;
}

// Shows the pictures in turn, each for `seconds`, forever.
constexpr Loop frames(std::initializer_list<const char*> files, double seconds, const char* sizeOf = nullptr) {
    Loop l;
    l.kind = Loop::Kind::Frames;
    l.first = seconds;
    l.frameSize = sizeOf;
    for (const char* file : files)
        if (l.frameCount < kMaxFrames)
            l.frames[l.frameCount++] = file;
    return l;
}

// A liquid wave through a grid row: `waves` waves of `amplitude` every `seconds`, forever.
constexpr Loop ripple(double seconds, float waves, float amplitude) {
    Loop l;
    l.kind = Loop::Kind::Ripple;
    l.first = seconds;
    l.back = waves;
    l.amount = amplitude;
    return l;
}

// ---- where the built node is kept -----------------------------------------------------------

// A field of the owner (a scene, or a rig's parts), an element of one of its lists, or
// nothing. As a parent, "nothing" is the root the stage is built on.
template <class Owner>
class Slot {
public:
    using SpriteField = SpritePtr Owner::*;
    using SpriteList = std::vector<SpritePtr> Owner::*;
    using ParticleField = std::shared_ptr<engine::ParticleSystem> Owner::*;
    using GridField = std::shared_ptr<engine::GridNode> Owner::*;
    using ButtonField = std::shared_ptr<engine::Button> Owner::*;
    using ButtonList = std::vector<std::shared_ptr<engine::Button>> Owner::*;
    using NodeField = engine::NodePtr Owner::*;

    constexpr Slot() = default;
    constexpr Slot(std::nullptr_t) {}
    constexpr Slot(SpriteField f) : member_(f) {}
    constexpr Slot(SpriteList l) : member_(l) {}
    constexpr Slot(ParticleField f) : member_(f) {}
    constexpr Slot(GridField f) : member_(f) {}
    constexpr Slot(ButtonField f) : member_(f) {}
    constexpr Slot(ButtonList l) : member_(l) {}
    constexpr Slot(NodeField f) : member_(f) {}
    // Element n (1-based) of a list, as a parent.
    constexpr Slot(SpriteList l, int n) : member_(l), element_(n) {}
    constexpr Slot(ButtonList l, int n) : member_(l), element_(n) {}

    bool empty() const { return std::holds_alternative<std::monostate>(member_); }

    // Keeps the node: sets the field or appends to the list. False when the node is not of the
    // field's kind.
    bool keep(Owner& owner, const engine::NodePtr& node) const {
        return std::visit(
            [&](auto member) -> bool {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::monostate>) {
                    return true;
                } else {
                    auto& target = owner.*member;
                    using T = std::remove_reference_t<decltype(target)>;
                    if constexpr (isList<T>()) {
                        auto typed = std::dynamic_pointer_cast<typename T::value_type::element_type>(node);
                        if (!typed)
                            return false;
                        target.push_back(typed);
                    } else {
                        auto typed = std::dynamic_pointer_cast<typename T::element_type>(node);
                        if (!typed)
                            return false;
                        target = typed;
                    }
                    return true;
                }
            },
            member_);
    }

    // The node kept in the slot, or nullptr.
    engine::Node* node(Owner& owner) const {
        return std::visit(
            [&](auto member) -> engine::Node* {
                using M = decltype(member);
                if constexpr (std::is_same_v<M, std::monostate>) {
                    return nullptr;
                } else {
                    auto& target = owner.*member;
                    using T = std::remove_reference_t<decltype(target)>;
                    if constexpr (isList<T>()) {
                        const auto index = static_cast<std::size_t>(element_ - 1);
                        return element_ >= 1 && index < target.size() ? target[index].get() : nullptr;
                    } else {
                        return target.get();
                    }
                }
            },
            member_);
    }

private:
    template <class T>
    static constexpr bool isList() {
        return requires(T t) { t.push_back(typename T::value_type{}); };
    }

    std::variant<std::monostate, SpriteField, SpriteList, ParticleField, GridField, ButtonField, ButtonList, NodeField>
        member_;
    int element_ = 0;
};

// Element n (1-based) of a list, as a parent: item(&Scene::levelButtons, 3).
template <class Owner, class List>
constexpr Slot<Owner> item(List Owner::*list, int n) {
    return Slot<Owner>(list, n);
}

// ---- the row --------------------------------------------------------------------------------

template <class Owner>
struct Row {
    Slot<Owner> keep;
    Source source;
    Slot<Owner> parent;
    int z = 0;
    Place place;
    Vec2 anchor = kCentre;
    Look look = kShown;
    Loop loop = still();
};

// ---- building -------------------------------------------------------------------------------

namespace detail {

// Makes the node a row shows; never nothing (a missing file shows the placeholder).
engine::NodePtr make(const Source& source);
// Gives the node its place, anchor and look.
void dress(engine::Node& node, const Source& source, const Place& place, Vec2 anchor, const Look& look);
// Logs a row that cannot be carried out (no parent, a node of the wrong kind for its field).
void reportBadRow(std::size_t index, const char* what);

} // namespace detail

// The action that runs a loop on the node, or nothing for still() (and for a ripple on a node
// that is not a grid).
engine::ActionPtr loopAction(const Loop& loop, const engine::Node& node);

// Builds one row on the root (the scene's layer, or a rig's body): makes its node, dresses it,
// adds it to its parent, starts its idle loop and keeps it. The node, or nothing when the
// row's parent has not been built.
template <class Owner>
engine::NodePtr buildRow(Owner& owner, engine::Node& root, const Row<Owner>& row, std::size_t index = 0) {
    engine::Node* parent = row.parent.empty() ? &root : row.parent.node(owner);
    if (!parent) {
        detail::reportBadRow(index, "its parent has not been built");
        return nullptr;
    }
    engine::NodePtr node = detail::make(row.source);
    detail::dress(*node, row.source, row.place, row.anchor, row.look);
    parent->addChild(node, row.z);
    if (auto action = loopAction(row.loop, *node))
        node->runAction(action);
    if (!row.keep.keep(owner, node))
        detail::reportBadRow(index, "its node is not of its field's kind");
    return node;
}

// Builds the rows in order.
template <class Owner>
void build(Owner& owner, engine::Node& root, std::span<const Row<Owner>> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        buildRow(owner, root, rows[i], i);
}

template <class Owner, std::size_t N>
void build(Owner& owner, engine::Node& root, const Row<Owner> (&rows)[N]) {
    build(owner, root, std::span<const Row<Owner>>(rows, N));
}

// The same picture at every place, each kept in one list (marks, spots, clods), in order.
template <class Owner>
void buildAt(Owner& owner, engine::Node& root, std::vector<SpritePtr> Owner::*list, Source source, int z,
             std::span<const Vec2> places, Look look = kShown) {
    for (std::size_t i = 0; i < places.size(); ++i)
        buildRow(owner, root, Row<Owner>{list, source, nullptr, z, places[i], kCentre, look}, i);
}

// ---- small helpers every level uses ---------------------------------------------------------

// The star burst celebrates at a point.
void burstAt(engine::ParticleSystem& stars, Vec2 point);

// Element n (1-based) of a list: the tables count their pictures from 1.
template <class T>
T& nth(std::vector<T>& list, int n) {
    return list.at(static_cast<std::size_t>(n - 1));
}
template <class T>
const T& nth(const std::vector<T>& list, int n) {
    return list.at(static_cast<std::size_t>(n - 1));
}

} // namespace stage
