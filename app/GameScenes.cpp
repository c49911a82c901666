/*
 * Ties the game's scenes to the rest of the program: it registers them by class name, and reads,
 * sets and resets the progress kept in their static members. Those statics outlive any one scene,
 * so a fresh start has to reset them explicitly.
 */
#include "SceneRegistry.h"

#include "common/Levels.h"
#include "director/Director.h"
#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/MainScene.h"
#include "scenes/menus/SelectionScene.h"
#include "scenes/trip/ReadyScene.h"

namespace {

template <class Scene>
void add(SceneRegistry& registry) {
    registry.add(std::string(Scene::kValues.className), &Scene::createScene);
}

void add(SceneRegistry& registry, const LevelScene& scene) {
    // A row without a second scene has a null class name here, and is skipped.
    if (scene.className)
        registry.add(scene.className, scene.create);
}

} // namespace

void registerGameScenes(SceneRegistry& registry) {
    add<MainScene>(registry);
    add<LoadingScene>(registry);
    add<SelectionScene>(registry);
    for (const LevelRow& row : levels::all()) {
        // Both of a level's scenes are registered, so level 5 adds two.
        add(registry, row.scene);
        add(registry, row.nextScene);
    }
}

ProgressValues readProgress() { return {SelectionScene::level, LoadingScene::sceneNum}; }

void setOpenLevel(int level) { SelectionScene::level = level; }

void resetProgress() {
    SelectionScene::level = 1;
    LoadingScene::sceneNum = 1;
    LoadingScene::currentTime = 12.0f;
    ReadyScene::i = 0;
}

void showTitleScreen(double fadeSeconds) {
    engine::Director::get().replaceScene(MainScene::createScene(), engine::TransitionKind::Fade, fadeSeconds);
}
