#pragma once

#include "math/Geometry.h"
#include "nodes/Scene.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

// The monkey's way of playing a scene to its end (app/qa/Finishers.h).
class Finisher;

// A scene a level plays in: its class, how it is made, and the monkey's finisher for it.
struct LevelScene {
    const char* className = nullptr;
    std::shared_ptr<engine::Scene> (*create)() = nullptr;
    std::unique_ptr<Finisher> (*finisher)() = nullptr;
};

// A level's button on the level map and its pictures.
struct LevelButton {
    engine::Vec2 place{};                    // the button's centre on the map
    engine::Vec2 mark{};                     // its open mark and its padlock, in the button's space
    const char* picture = nullptr;           // the button
    const char* markPicture = nullptr;       // shown while it is open
    std::array<const char*, 2> lockFrames{}; // the padlock's two frames; none for level 1, always open
    int lockZ = 2;
};

// One level of the story: everything about it. The rows are in app/LevelTable.cpp, which sees
// the scenes; the game reads them through the functions below.
struct LevelRow {
    int number = 0;
    const char* name = nullptr; // what the README's table of levels calls it
    LevelButton button{};
    LevelScene scene{};     // the scene the level starts in
    int sceneNum = 0;       // 0: the button opens the scene; else the loading screen's number for it
    LevelScene nextScene{}; // a second scene the first hands over to, if any
    int opens = 0; // written into the level map's level when it is finished; 0: the next level (the last: itself)
    // Its walkthroughs (tests/walkthroughs/NAME.script); the first starts in its scene and is
    // the one --autoplay plays.
    std::array<const char*, 4> walkthroughs{};

    // The scene of this level with that class name, or nothing.
    constexpr const LevelScene* sceneNamed(std::string_view className) const {
        for (const LevelScene* s : {&scene, &nextScene})
            if (s->className && className == s->className)
                return s;
        return nullptr;
    }
};

namespace levels {

// Every level, in order (row n - 1 is level n).
std::span<const LevelRow> all();
inline int count() { return static_cast<int>(all().size()); }
// Level n, or nothing.
const LevelRow* find(int n);
// The level the loading screen leads to for a sceneNum, or nothing.
const LevelRow* bySceneNum(int sceneNum);
// The level a scene class plays in, or nothing.
const LevelRow* playedIn(std::string_view className);

// The level map, to which a finished level returns with the level it opens written.
void openLevel(int level);
std::shared_ptr<engine::Scene> createLevelMap();

} // namespace levels
