/*
 * Turns table rows into nodes and their idle loops into engine actions. For each row the header's
 * buildRow calls make to create the node, dress to place and style it, and loopAction for its
 * movement. Because dressing comes before the loop starts, relative turns begin from the row's own
 * rotation. burstAt serves later play, restarting a particle system that make left stopped.
 */
#include "Stage.h"

#include "Definitions.h"
#include "assets/TextureCache.h"
#include "director/Director.h"

#include <string>

namespace stage {

namespace detail {

engine::NodePtr make(const Source& source) {
    auto& director = engine::Director::get();
    switch (source.kind) {
    case Source::Kind::Picture:
        return engine::Sprite::create(source.file);
    case Source::Kind::ScreenPicture: {
        const auto size = director.getVisibleSize();
        return engine::Sprite::create(source.file, {0, 0, size.width, size.height});
    }
    case Source::Kind::Rig:
        // The builder is called through its member pointer on a temporary Definitions. A null
        // builder falls through to the plain node at the end, so the row still gets something to
        // attach.
        if (source.rig)
            return (Definitions().*source.rig)();
        break;
    case Source::Kind::Particles: {
        auto system = engine::ParticleSystem::create(source.file);
        system->stopSystem();
        return system;
    }
    case Source::Kind::Grid:
        return engine::GridNode::create(source.gridWidth, source.gridHeight);
    case Source::Kind::Button:
        return source.allLooks ? engine::Button::create(source.file, source.file, source.file)
                               : engine::Button::create(source.file);
    case Source::Kind::Empty:
        break;
    }
    return engine::Node::create();
}

void dress(engine::Node& node, const Source& source, const Place& place, Vec2 anchor, const Look& look) {
    // Pictures, rigs and buttons stand on their anchor; the other kinds have no size to anchor.
    const bool sized = source.kind == Source::Kind::Picture || source.kind == Source::Kind::ScreenPicture ||
                       source.kind == Source::Kind::Rig || source.kind == Source::Kind::Button;
    if (sized)
        node.setAnchorPoint(anchor);
    switch (place.from) {
    case Place::From::Point:
        node.setPosition(place.point);
        break;
    case Place::From::VisibleCentre: {
        auto& director = engine::Director::get();
        const auto size = director.getVisibleSize();
        const auto origin = director.getVisibleOrigin();
        node.setPosition(size.width / 2 + origin.x, size.height / 2 + origin.y);
        break;
    }
    case Place::From::AsBuilt:
        break;
    }
    // Visibility and opacity are written for every row, replacing what a rig's builder set. Scale,
    // rotation, global z and tag are written only when they differ from the defaults, so a row
    // cannot use a default value to reset them.
    node.setVisible(!look.hidden);
    node.setOpacity(look.opacity);
    if (look.scaleX != 1 || look.scaleY != 1)
        node.setScale(look.scaleX, look.scaleY);
    if (look.rotation != 0)
        node.setRotation(look.rotation);
    if (look.globalZ != 0)
        node.setGlobalZOrder(look.globalZ);
    if (look.tag != engine::kNoTag)
        node.setTag(look.tag);
}

void reportBadRow(std::size_t index, const char* what) {
    // The index counts from 0 and the log from 1, so index 0 is reported as row 1.
    engine::Director::get().log("stage row " + std::to_string(index + 1) + " skipped: " + what);
}

} // namespace detail

namespace {

engine::ActionPtr frameCycle(const Loop& loop) {
    auto& cache = engine::Director::get().textureCache();
    std::vector<engine::AnimationFrame> shown;
    auto sizeOf = loop.frameSize ? cache.load(loop.frameSize) : nullptr;
    for (std::size_t i = 0; i < loop.frameCount; ++i) {
        auto texture = cache.load(loop.frames[i]);
        // Without a sizing picture, each frame's rectangle is that of its own texture.
        const auto& size = sizeOf ? sizeOf : texture;
        shown.push_back({texture, {0, 0, static_cast<float>(size->width()), static_cast<float>(size->height())}});
    }
    // The time is per frame, not per cycle: four frames at 0.25 take one second in all.
    auto animation = engine::Animation::create(std::move(shown), static_cast<float>(loop.first));
    return engine::RepeatForever::create(engine::Animate::create(animation));
}

} // namespace

engine::ActionPtr loopAction(const Loop& loop, const engine::Node& node) {
    using namespace engine;
    switch (loop.kind) {
    case Loop::Kind::None:
        break;
    case Loop::Kind::Blink:
        // Fades of zero seconds act as switches, so blink(0.2, 3) repeats every 3.2 seconds.
        return RepeatForever::create(Sequence::create(FadeOut::create(0), DelayTime::create(loop.first),
                                                      FadeIn::create(0), DelayTime::create(loop.second)));
    case Loop::Kind::Fade:
        return RepeatForever::create(Sequence::create(FadeOut::create(loop.first), FadeIn::create(loop.second)));
    case Loop::Kind::Swing: {
        // The two turns cancel out, so repeats do not drift. A rest of zero adds no step:
        // swing(10, 1, 1, 0.5) turns 10 degrees, waits half a second and turns back, 2.5 seconds a
        // cycle.
        std::vector<ActionPtr> steps{RotateBy::create(loop.first, loop.amount)};
        if (loop.restOut > 0)
            steps.push_back(DelayTime::create(loop.restOut));
        steps.push_back(RotateBy::create(loop.second, -loop.amount));
        if (loop.restBack > 0)
            steps.push_back(DelayTime::create(loop.restBack));
        return RepeatForever::create(Sequence::create(std::move(steps)));
    }
    case Loop::Kind::Pulse:
        // Both scales are absolute and replace the row's own: a picture dressed at 0.5 with the
        // default pulse grows to 1.1 and comes back to 1, not to 0.5.
        return RepeatForever::create(
            Sequence::create(ScaleTo::create(loop.first, loop.amount), ScaleTo::create(loop.second, loop.back)));
    case Loop::Kind::Turn:
        return RepeatForever::create(RotateBy::create(loop.first, loop.amount));
    case Loop::Kind::Frames:
        return frameCycle(loop);
    case Loop::Kind::Ripple:
        // The wave needs the grid's dimensions, so other nodes get nullptr and buildRow starts no
        // action. The cast cuts off fractions: 3.7 waves become 3.
        if (const auto* grid = dynamic_cast<const GridNode*>(&node))
            return RepeatForever::create(LiquidWave::create(loop.first, grid->gridWidth(), grid->gridHeight(),
                                                            static_cast<unsigned>(loop.back), loop.amount));
        break;
    }
    return nullptr;
}

void burstAt(engine::ParticleSystem& stars, Vec2 point) {
    // The position is set before the restart so that the new burst begins at the point.
    stars.setPosition(point);
    stars.resetSystem();
}

} // namespace stage
