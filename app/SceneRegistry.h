#pragma once

#include "nodes/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The scene classes the program can start in, by class name (for --start).
class SceneRegistry {
public:
    using Factory = std::function<std::shared_ptr<engine::Scene>()>;

    static SceneRegistry& instance();
    void add(const std::string& className, Factory factory) { factories_[className] = std::move(factory); }
    Factory find(const std::string& className) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory> factories_;
};

// The progress values that outlive a scene, as the trace reports them.
struct ProgressValues {
    int level;
    int sceneNum;
};

// Registers every scene class of the game; reads and sets the progress statics.
void registerGameScenes(SceneRegistry& registry);
ProgressValues readProgress();
void setOpenLevel(int level);
// Puts every progress static back to its value at the start of the process.
void resetProgress();
// Fades from the running scene to the title screen (how a web page leaves the game: the
// browser's tab is the player's to close).
void showTitleScreen(double fadeSeconds);
