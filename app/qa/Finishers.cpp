/*
 * Turns gestures into the text script lines that Monkey queues, and picks the finisher that plays
 * a given scene class. Finishers read positions with centreOf and visibility with shown, then
 * build their lines with tap, drag or rubAlong. The two menu scenes get finishers defined here,
 * while level scenes get theirs through the level table.
 */
#include "Finishers.h"

#include "common/Levels.h"
#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/MainScene.h"

#include <sstream>

namespace finish {

namespace {

// Default stream formatting keeps six significant digits, so 790.98584 is written as 790.986.
std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

} // namespace

std::string tap(engine::Vec2 at) { return "tap " + number(at.x) + " " + number(at.y); }

std::vector<std::string> drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    return {"drag " + number(from.x) + " " + number(from.y) + " " + number(to.x) + " " + number(to.y) + " " +
            std::to_string(steps)};
}

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Rect box = node.getWorldBoundingBox();
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

std::vector<std::string> rubAlong(engine::Vec2 start, const std::vector<engine::Vec2>& stops) {
    auto at = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    std::vector<std::string> lines{"down " + at(start)};
    for (const engine::Vec2& p : stops)
        lines.push_back("move " + at(p));
    lines.push_back("up " + at(stops.empty() ? start : stops.back()));
    return lines;
}

// Appends to stops, so calls for several points can build one long touch. Even moves go left: x
// 100 with reach 4 gives 96, 104, 96.
void rubOver(std::vector<engine::Vec2>& stops, engine::Vec2 point, int moves, float reach) {
    for (int k = 0; k < moves; ++k)
        stops.push_back({point.x + (k % 2 ? reach : -reach), point.y});
}

// Opacity is not looked at, so a fully transparent node still counts as shown.
bool shown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

} // namespace finish

namespace {

// The title screen: the play button.
class TitleFinisher : public Finisher {
public:
    std::vector<std::string> next(engine::Node&) override {
        // The button rides in a rippling grid; its centre never moves.
        if (waited_++ % 120 != 0)
            return {};
        return {finish::tap({790.98584f, 177.00005f})};
    }

private:
    int waited_ = 0;
};

// The loading screen goes on by itself.
class WaitingFinisher : public Finisher {
public:
    std::vector<std::string> next(engine::Node&) override { return {}; }
};

} // namespace

std::unique_ptr<Finisher> finisherFor(const std::string& className) {
    if (className == MainScene::kValues.className)
        return std::make_unique<TitleFinisher>();
    if (className == LoadingScene::kValues.className)
        return std::make_unique<WaitingFinisher>();
    const LevelRow* row = levels::playedIn(className);
    const LevelScene* scene = row ? row->sceneNamed(className) : nullptr;
    // Null when the row, the scene or its finisher function is absent; Monkey then just waits a
    // frame at a time.
    return scene && scene->finisher ? scene->finisher() : nullptr;
}
