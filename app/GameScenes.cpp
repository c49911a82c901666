#include "SceneRegistry.h"

#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/MainScene.h"
#include "scenes/menus/SelectionScene.h"
#include "scenes/trip/ClassroomScene.h"
#include "scenes/trip/ReadyScene.h"
#include "scenes/trip/RoomSettingScene.h"
#include "scenes/trip/TravelSelectionScene.h"

namespace {

template <class Scene>
void add(SceneRegistry& registry) {
    registry.add(std::string(Scene::kValues.className), &Scene::createScene);
}

} // namespace

void registerGameScenes(SceneRegistry& registry) {
    add<MainScene>(registry);
    add<LoadingScene>(registry);
    add<SelectionScene>(registry);
    add<ClassroomScene>(registry);
    add<TravelSelectionScene>(registry);
    add<ReadyScene>(registry);
    add<RoomSettingScene>(registry);
}

ProgressValues readProgress() { return {SelectionScene::level, LoadingScene::sceneNum}; }

void setOpenLevel(int level) { SelectionScene::level = level; }

void resetProgress() {
    SelectionScene::level = 1;
    LoadingScene::sceneNum = 1;
    LoadingScene::currentTime = 12.0f;
    ReadyScene::i = 0;
}
