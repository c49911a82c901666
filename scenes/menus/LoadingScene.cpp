#include "LoadingScene.h"

#include "HostBridge.h"
#include "MainScene.h"
#include "SelectionScene.h"
#include "actions/Action.h"
#include "common/Levels.h"
#include "director/Director.h"

#include <string>

int LoadingScene::sceneNum = 1;
float LoadingScene::currentTime = 12.0f;

namespace {

constexpr const char* kTick = "changeTime";
constexpr double kLeaveSeconds = 1;

// sceneNum 1 leads to the level map; the levels that pass through the loading screen have
// their numbers in the level table.
constexpr int kToLevelMap = 1;

} // namespace

std::shared_ptr<engine::Scene> LoadingScene::createNextScene() {
    if (sceneNum == kToLevelMap)
        return SelectionScene::createScene();
    if (const LevelRow* row = levels::bySceneNum(sceneNum); row && row->scene.create)
        return row->scene.create();
    return MainScene::createScene();
}

bool LoadingScene::destinationAvailable(int value) {
    if (value == kToLevelMap)
        return true;
    const LevelRow* row = levels::bySceneNum(value);
    return row && row->scene.create;
}

bool LoadingScene::init() {
    if (!initFrame())
        return false;
    visibleSize = engine::Director::get().getVisibleSize();
    readyToLeave = false;
    interstitialClosed = false;
    HostBridge::call("requestNewInterstitial");

    const int background = engine::randomInt(1, 6);
    backgroundSprite = engine::Sprite::create("loading scene/bg/" + std::to_string(background) + ".png");
    backgroundSprite->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(backgroundSprite, 0);

    titleText = engine::Sprite::create("MainPage/txt.png");
    titleText->setPosition(477.46893f, 347.9541f);
    addChild(titleText, 0);
    titleText->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5, 1.0f), engine::ScaleTo::create(0.5, 0.95f))));

    barFrame = engine::Sprite::create("loading scene/bar/bgBar.png");
    barFrame->setPosition(visibleSize.width / 2, 131.3103f);
    addChild(barFrame, 0);

    const int bar = engine::randomInt(1, 6);
    barFill = engine::Sprite::create("loading scene/bar/" + std::to_string(bar) + ".png");
    barFill->setAnchorPoint({0, 0.5f});
    barFill->setPosition(274.14133f, 131.3103f);
    barFill->setScaleX(0);
    addChild(barFill, 0);

    progress = 0;
    stepTime = 0.01f;
    totalTime = 12;
    currentTime = totalTime;
    schedule([this](float elapsed) { changeTime(elapsed); }, stepTime, kTick);
    setKeyboardEnabled(true);
    return true;
}

void LoadingScene::changeTime(float) {
    bool goOn = false;
    if (!(currentTime < 0)) {
        barFill->setScaleX(progress);
        progress += (1 / totalTime) * stepTime;
        currentTime -= stepTime;
        showAdmobInterstitial();
        const auto closed = HostBridge::callBoolean("isInterstialClosed");
        if (!closed)
            return;
        interstitialClosed = *closed;
        goOn = interstitialClosed;
    } else {
        goOn = !interstitialClosed;
    }
    if (!goOn)
        return;
    unscheduleAllCallbacks();
    readyToLeave = true;
    goToNextScene();
}

void LoadingScene::showAdmobInterstitial() { HostBridge::call("showAdmobInterstitial"); }

void LoadingScene::goToNextScene() {
    handOver(
        LeaveSound::None,
        [this] {
            nextScene = createNextScene();
            return nextScene;
        },
        engine::TransitionKind::Fade, kLeaveSeconds);
}

bool LoadingScene::onTouchBegan(const engine::Touch&) {
    if (readyToLeave) {
        nextScene = createNextScene();
        engine::Director::get().replaceScene(nextScene, engine::TransitionKind::Fade, kLeaveSeconds);
    }
    return false;
}

void LoadingScene::onKeyReleased(int) {
    engine::Director::get().replaceScene(MainScene::createScene(), engine::TransitionKind::Fade, kLeaveSeconds);
}
