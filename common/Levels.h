#pragma once

#include "math/Geometry.h"
#include "nodes/Scene.h"

#include <memory>
#include <span>

// The nine levels of the story, one row each: where its button stands on the level map, which
// scene the button opens (straight away, or through the loading screen with its number), the
// other scene classes the level plays in, and the walkthrough that --autoplay plays for it.
// Adding a level is a row here plus the scene's folder.
struct LevelRow {
    using Factory = std::shared_ptr<engine::Scene> (*)();
    struct SceneEntry {
        const char* className = nullptr;
        Factory create = nullptr;
    };

    int number;
    engine::Vec2 button;     // the button's centre on the level map
    engine::Vec2 mark;       // its open mark and its lock, in the button's space
    SceneEntry scene;        // the scene the level starts in; no factory: not built yet
    int sceneNum;            // 0: the button opens the scene; otherwise the loading screen's number for it
    SceneEntry nextScene;    // a second scene the level hands over to, if any
    const char* walkthrough; // the walkthrough script (without .script) --autoplay plays
};

namespace levels {

inline constexpr int kCount = 9;

std::span<const LevelRow> all();
// Level n (1 to 9), or nothing.
const LevelRow* find(int n);
// The level the loading screen leads to for a sceneNum, or nothing.
const LevelRow* bySceneNum(int sceneNum);
// Whether level n's scene exists in this build.
bool available(int n);

} // namespace levels
