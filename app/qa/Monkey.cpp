#include "Monkey.h"

#include "common/Levels.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

// How long the finisher may take, in frames of game time: the slowest level with its waits,
// the loading screen's countdown and every fade, with room to spare.
constexpr long kMostFinishFrames = 60L * 60 * 15;
constexpr int kFingers = 4;

std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

engine::Node* runningLayer(std::string& className) {
    auto& director = engine::Director::get();
    engine::Scene* scene = director.getRunningScene();
    if (!scene || director.isTransitioning() || scene->getChildren().empty()) {
        className.clear();
        return nullptr;
    }
    className = scene->className();
    return scene->getChildren().front().get();
}

void collectDrawn(const engine::Node& node, std::vector<const engine::Node*>& out) {
    if (!node.isVisible())
        return;
    if (node.kind() != engine::NodeKind::Node && node.getOpacity() > 0)
        out.push_back(&node);
    for (const auto& child : node.getChildren())
        collectDrawn(*child, out);
}

} // namespace

Monkey::Monkey(long events, std::uint64_t seed) : eventsLeft_(events), seed_(seed), random_(seed ^ 0x6d6f6e6b6579ull) {}

std::optional<std::string> Monkey::nextLine() {
    while (lines_.empty()) {
        switch (phase_) {
        case Phase::Random:
            if (eventsLeft_ > 0)
                randomEvent();
            else
                phase_ = Phase::Release;
            break;
        case Phase::Release:
            releaseEverything();
            phase_ = Phase::Finish;
            break;
        case Phase::Finish:
            finishStep();
            break;
        case Phase::Done:
            return std::nullopt;
        }
    }
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
}

engine::Vec2 Monkey::randomPoint() {
    // Mostly on the screen, sometimes past its edges.
    return {static_cast<float>(random_.randomInt(-60, 1020)), static_cast<float>(random_.randomInt(-60, 700))};
}

engine::Vec2 Monkey::aimPoint() {
    std::string className;
    engine::Node* layer = runningLayer(className);
    if (!layer || random_.randomInt(0, 4) == 0)
        return randomPoint();
    std::vector<const engine::Node*> drawn;
    collectDrawn(*layer, drawn);
    if (drawn.empty())
        return randomPoint();
    const engine::Node* target =
        drawn[static_cast<std::size_t>(random_.randomInt(0, static_cast<int>(drawn.size()) - 1))];
    const engine::Vec2 at = finish::centreOf(*target);
    return {at.x + static_cast<float>(random_.randomInt(-8, 8)), at.y + static_cast<float>(random_.randomInt(-8, 8))};
}

void Monkey::touch(const char* type, engine::Vec2 at, int id) {
    lines_.push_back(std::string(type) + " " + number(at.x) + " " + number(at.y) + " " + std::to_string(id));
    ++eventsSent_;
    --eventsLeft_;
}

void Monkey::randomEvent() {
    if (leaveAsked_ && leaveAsked_()) {
        lines_.push_back("key 6");
        ++eventsSent_;
        --eventsLeft_;
        return;
    }
    const int id = random_.randomInt(0, kFingers - 1);
    const int kind = random_.randomInt(0, 99);
    if (kind < 18) { // a tap
        const auto at = aimPoint();
        touch("down", at, id);
        touch("up", at, id);
        fingersDown_.erase(id);
    } else if (kind < 48) { // a drag from something to somewhere, or to something else
        const auto from = aimPoint();
        const auto to = random_.randomInt(0, 1) ? aimPoint() : randomPoint();
        const int steps = random_.randomInt(1, 24);
        touch("down", from, id);
        for (int k = 1; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            touch("move", from + (to - from) * t, id);
        }
        if (random_.randomInt(0, 5) == 0) {
            fingersDown_[id] = to; // the finger stays down
        } else {
            touch(random_.randomInt(0, 7) == 0 ? "cancel" : "up", to, id);
            fingersDown_.erase(id);
        }
    } else if (kind < 56) { // a finger put down and left there, or a held one moved
        const auto at = aimPoint();
        touch(fingersDown_.count(id) ? "move" : "down", at, id);
        fingersDown_[id] = at;
    } else if (kind < 64) { // a held finger lifted or its touch cancelled
        if (fingersDown_.empty()) {
            lines_.push_back("frames " + std::to_string(random_.randomInt(1, 20)));
            return;
        }
        auto held = fingersDown_.begin();
        std::advance(held, random_.randomInt(0, static_cast<int>(fingersDown_.size()) - 1));
        touch(random_.randomInt(0, 2) == 0 ? "cancel" : "up", held->second, held->first);
        fingersDown_.erase(held);
    } else if (kind < 72) { // quick repeated taps at one place
        const auto at = aimPoint();
        const int taps = random_.randomInt(2, 6);
        for (int k = 0; k < taps; ++k) {
            touch("down", at, id);
            touch("up", at, id);
        }
        fingersDown_.erase(id);
    } else if (kind < 76) { // the back key, or some other key
        lines_.push_back("key " + std::to_string(random_.randomInt(0, 3) == 0 ? random_.randomInt(0, 300) : 6));
        ++eventsSent_;
        --eventsLeft_;
    } else if (kind < 80) { // away and back, possibly mid-drag
        lines_.push_back(inBackground_ ? "foreground" : "background");
        inBackground_ = !inBackground_;
        lines_.push_back("frames " + std::to_string(random_.randomInt(1, 30)));
        ++eventsSent_;
        --eventsLeft_;
    } else if (kind < 84) { // the host changes its mind about the advert
        lines_.push_back(std::string("host isInterstialClosed ") + (random_.randomInt(0, 1) ? "true" : "false"));
        ++eventsSent_;
        --eventsLeft_;
    } else { // a pause
        lines_.push_back("frames " + std::to_string(random_.randomInt(1, 40)));
    }
}

void Monkey::releaseEverything() {
    if (inBackground_) {
        lines_.push_back("foreground");
        inBackground_ = false;
    }
    for (const auto& [id, at] : fingersDown_)
        lines_.push_back("up " + number(at.x) + " " + number(at.y) + " " + std::to_string(id));
    fingersDown_.clear();
    // An advert that will not close must not keep a child on the loading screen for good: the
    // countdown ends it either way.
    lines_.push_back("frames 2");
}

void Monkey::finishStep() {
    if (++finishFrames_ > kMostFinishFrames) {
        phase_ = Phase::Done;
        return;
    }
    // A host window the random events opened (the exit dialog, the grown-ups' gate, an
    // advert) covers the game where the host is drawn: the back key closes it, as a child would.
    if (engine::Director::get().isOverlayModal()) {
        lines_.push_back("key 6");
        lines_.push_back("frames 2");
        return;
    }
    std::string className;
    engine::Node* layer = runningLayer(className);
    if (!layer) {
        lines_.push_back("frames 1");
        return;
    }
    lastScene_ = className;
    if (const LevelRow* row = levels::playedIn(className))
        expectedLevel_ = row->opens;
    if (className == "SelectionScene") {
        // Back on the level map: done when the level being played was finished (or when the
        // run was only in the menus).
        if (expectedLevel_ == 0 || SelectionScene::level == expectedLevel_) {
            finished_ = true;
            phase_ = Phase::Done;
            lines_.push_back("echo monkey: finished");
            return;
        }
        // The map came back without the level's successor: nothing more will change it.
        phase_ = Phase::Done;
        return;
    }
    if (className != finishing_) {
        finishing_ = className;
        finisher_ = finisherFor(className);
    }
    std::vector<std::string> next = finisher_ ? finisher_->next(*layer) : std::vector<std::string>{};
    if (next.empty()) {
        lines_.push_back("frames 1");
        return;
    }
    lines_.insert(lines_.end(), next.begin(), next.end());
    // Let the scene answer (a drop's burst, a page's turn) before looking again.
    lines_.push_back("frames 2");
}

std::string Monkey::report(const std::string& cause) const {
    std::ostringstream s;
    s << "seed " << seed_ << ", " << eventsSent_ << " events: ";
    // (A drag or a burst of taps is sent whole, so the count can pass the one asked for.)
    if (finished_)
        return s.str() + "finished";
    const engine::Scene* shown = engine::Director::get().getRunningScene();
    const std::string running = shown ? shown->className() : lastScene_;
    // Finishing from a level expects its successor open; from the menus, the level map.
    int expected = expectedLevel_;
    if (const LevelRow* row = expected == 0 && phase_ == Phase::Random ? levels::playedIn(running) : nullptr)
        expected = row->opens;
    const std::string scene = finishing_.empty() ? running : finishing_;
    s << (phase_ == Phase::Random || phase_ == Phase::Release ? "stopped during the random events in "
                                                              : "could not finish ")
      << (scene.empty() ? "(no scene)" : scene) << " (running " << (running.empty() ? "(no scene)" : running)
      << ", level " << SelectionScene::level << ", expected "
      << (expected > 0 ? "level " + std::to_string(expected) : std::string("the level map")) << ")";
    if (!cause.empty())
        s << ": " << cause;
    return s.str();
}
