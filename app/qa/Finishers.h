#pragma once

#include "nodes/Node.h"

#include <memory>
#include <string>
#include <vector>

// Finishing a level from whatever state a player left it in, through touches only. A finisher
// reads the running scene's state (which step is done, where each thing stands now) and answers
// the next script lines a patient child would play; nothing for "wait a frame". It never jumps
// a step: the scene's own rules decide what happens.
class Finisher {
public:
    virtual ~Finisher() = default;
    virtual std::vector<std::string> next(engine::Node& scene) = 0;
};

// The finisher of a scene class, or nothing for a class without one (the level map).
std::unique_ptr<Finisher> finisherFor(const std::string& className);

// The finisher of a level's scene class. The level table names it for every scene a level
// plays in; it is made in the finisher's own file (LevelFinishers.h), so a level scene without
// a finisher does not link.
template <class Scene>
std::unique_ptr<Finisher> finisherOf();

namespace finish {

using engine::Vec2;
using Lines = std::vector<std::string>;

// Script lines for the common gestures, at design points.
std::string tap(engine::Vec2 at);
std::vector<std::string> drag(engine::Vec2 from, engine::Vec2 to, int steps = 12);
// The centre of the node's box in design space.
engine::Vec2 centreOf(const engine::Node& node);
// Whether the node and every parent of it are visible.
bool shown(const engine::Node& node);

// Rubbing in one touch: down at the start, a move to every stop, up at the last stop (at the
// start when there is none).
std::vector<std::string> rubAlong(engine::Vec2 start, const std::vector<engine::Vec2>& stops);
// `moves` stops to and fro over a point, `reach` points either side of it.
void rubOver(std::vector<engine::Vec2>& stops, engine::Vec2 point, int moves, float reach);

} // namespace finish
