/*
 * Makes the script lines that play the story, handing out one per call. nextLine empties the queue
 * first and, once it is empty, runs the current stage, which queues more lines, moves to another
 * stage or does both. For a level the stages go NextLevel, TapButton, Entering and back to
 * NextLevel, with level_ holding the level under way. TapButton and Entering look at the live
 * director, so a line must have been carried out before the next one is asked for.
 */
#include "Autoplay.h"

#include "common/Levels.h"
#include "director/Director.h"
#include "scenes/menus/SelectionScene.h"

#include <cstddef>
#include <sstream>
#include <string_view>

struct EmbeddedText {
    const char* name;
    const char* text;
};
extern const EmbeddedText kLevelWalkthroughs[];
extern const std::size_t kLevelWalkthroughs_count;

namespace {

// The title drops in; play; the loading screen counts down (no advert closes it early) and
// fades to the level map.
constexpr const char* kTitleLines[] = {"echo title screen", "wait 1", "tap 791 177"};
// How long the way to a scene may take: the loading screen's 12 s countdown, its fade and the
// level map's fade, with room to spare.
constexpr int kMostFramesToWait = 60 * 30;

const char* walkthroughText(const char* name) {
    if (!name)
        return nullptr;
    // Level rows name a walkthrough without its ending and the embedded table with it:
    // "level2-travel" is looked up as "level2-travel.script".
    const std::string file = std::string(name) + ".script";
    for (std::size_t i = 0; i < kLevelWalkthroughs_count; ++i)
        if (kLevelWalkthroughs[i].name && file == kLevelWalkthroughs[i].name)
            return kLevelWalkthroughs[i].text;
    return nullptr;
}

// Empty while a transition runs, so waitForEntry keeps waiting until the fade into the level is
// over and no touch lands in the middle of it.
std::string runningClass() {
    engine::Scene* scene = engine::Director::get().getRunningScene();
    return scene && !engine::Director::get().isTransitioning() ? scene->className() : std::string();
}

SelectionScene* runningLevelMap() {
    engine::Scene* scene = engine::Director::get().getRunningScene();
    if (!scene || engine::Director::get().isTransitioning() || scene->getChildren().empty())
        return nullptr;
    // The map is the first child of the scene that holds it; with another scene running the cast
    // gives null and tapButton waits on.
    return dynamic_cast<SelectionScene*>(scene->getChildren().front().get());
}

std::string number(double value) {
    std::ostringstream s;
    // A stream writes six significant digits by default, so 117.46475 becomes "117.465", close
    // enough for a tap on a button.
    s << value;
    return s.str();
}

} // namespace

std::string walkthroughTouches(const std::string& walkthrough) {
    std::istringstream in(walkthrough);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        // The npos test comes first: on a blank line there is no character to index.
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (line.compare(first, 4, "shot") == 0 || line.compare(first, 4, "dump") == 0)
            continue;
        out += line.substr(first) + "\n";
    }
    return out;
}

std::optional<std::string> Autoplay::nextLine() {
    // A loop, since a stage may queue nothing: planNextLevel only moves on to TapButton, which
    // then has to run in the same call.
    while (lines_.empty()) {
        switch (stage_) {
        case Stage::Title:
            lines_.insert(lines_.end(), std::begin(kTitleLines), std::end(kTitleLines));
            stage_ = Stage::NextLevel;
            break;
        case Stage::NextLevel:
            planNextLevel();
            break;
        case Stage::TapButton:
            tapButton();
            break;
        case Stage::Entering:
            waitForEntry();
            break;
        case Stage::Done:
            return std::nullopt;
        }
    }
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
}

void Autoplay::planNextLevel() {
    const LevelRow* row = levels::find(level_ + 1);
    // Checked before level_ is raised: after level 9 of nine, find(10) gives null and the story
    // ends.
    if (!row || !walkthroughText(row->walkthroughs[0])) {
        // The story goes as far as the levels the game has.
        lines_.insert(lines_.end(), {"echo story played", "wait 1"});
        stage_ = Stage::Done;
        return;
    }
    ++level_;
    framesWaited_ = 0;
    stage_ = Stage::TapButton;
}

void Autoplay::tapButton() {
    SelectionScene* map = runningLevelMap();
    // Level n is button n - 1, so the map must hold at least n buttons before one is picked.
    if (!map || map->levelButtons.size() < static_cast<std::size_t>(level_)) {
        if (!waitAFrame()) {
            lines_.push_back("echo autoplay stopped: the level map did not come back before level " +
                             std::to_string(level_));
            stage_ = Stage::Done;
        }
        return;
    }
    if (level_ == 1)
        lines_.push_back("echo level map");
    const engine::Vec2 at = map->levelButtons[static_cast<std::size_t>(level_ - 1)]->getPosition();
    lines_.push_back("echo level " + std::to_string(level_));
    lines_.push_back("tap " + number(at.x) + " " + number(at.y));
    framesWaited_ = 0;
    stage_ = Stage::Entering;
}

void Autoplay::waitForEntry() {
    const LevelRow* row = levels::find(level_);
    if (runningClass() != row->scene.className) {
        if (!waitAFrame()) {
            lines_.push_back("echo autoplay stopped: level " + std::to_string(level_) + " did not start");
            stage_ = Stage::Done;
        }
        return;
    }
    // The text cannot be null here: planNextLevel has already found it for this same row.
    std::istringstream touches(walkthroughTouches(walkthroughText(row->walkthroughs[0])));
    for (std::string line; std::getline(touches, line);)
        lines_.push_back(line);
    stage_ = Stage::NextLevel;
}

bool Autoplay::waitAFrame() {
    // The count starts again for each of the two waits of a level. Each may queue 1800 single
    // frames; the 1801st call gives up.
    if (++framesWaited_ > kMostFramesToWait)
        return false;
    lines_.push_back("frames 1");
    return true;
}
