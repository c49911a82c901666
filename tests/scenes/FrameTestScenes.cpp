/*
 * Runs two scenes that hand over to each other in a loop, one on a second tap and one on a timer,
 * and a third that just writes levels. Registration stores each scene's creator under its name.
 */
#include "FrameTestScenes.h"

#include "scenes/menus/LoadingScene.h"
#include "scenes/menus/SelectionScene.h"

bool FrameTestSceneA::init() { return initFrame(); }

bool FrameTestSceneA::onTouchBegan(const engine::Touch&) { return true; }

void FrameTestSceneA::onTouchEnded(const engine::Touch& touch) {
    // The count rises before the test, so tap one gives 1 and celebrates, and tap two gives 2 and
    // leaves.
    if (++taps == 1) {
        starParticle->setPosition(touch.getLocation());
        starParticle->resetSystem();
        playEffect("Sounds/sparkle.mp3");
        return;
    }
    goToNextScene();
}

void FrameTestSceneA::goToNextScene() {
    SelectionScene::level = 7;
    handOver(LeaveSound::StopMusicAndEffects, FrameTestSceneB::createScene, engine::TransitionKind::Fade, 2);
}

bool FrameTestSceneB::init() {
    // A failed frame set-up returns before any timer exists.
    if (!initFrame())
        return false;
    scheduleOnce([this](float) { goToNextScene(); }, 3, "leave");
    return true;
}

void FrameTestSceneB::goToNextScene() {
    LoadingScene::sceneNum = 3;
    handOver(LeaveSound::StartLevelMusic, FrameTestSceneA::createScene, engine::TransitionKind::JumpZoom, 2);
}

bool LevelWriterTestScene::init() {
    if (!initFrame())
        return false;
    // Both delays count from set-up, so 3 stands for 0.25 s until 6 overwrites it.
    scheduleOnce([](float) { SelectionScene::level = 3; }, 0.25f, "level 3");
    scheduleOnce([](float) { SelectionScene::level = 6; }, 0.5f, "level 6");
    return true;
}

void registerFrameTestScenes(SceneRegistry& registry) {
    registry.add("FrameTestSceneA", &FrameTestSceneA::createScene);
    registry.add("FrameTestSceneB", &FrameTestSceneB::createScene);
    registry.add("LevelWriterTestScene", &LevelWriterTestScene::createScene);
}
