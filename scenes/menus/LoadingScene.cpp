/*
 * Shows a random background and a filling bar while a repeating tick asks the host to show an
 * advert, then hands over to the scene that sceneNum leads to. init builds the picture, resets the
 * countdown and starts the tick; changeTime moves the bar, polls the host and decides when to
 * leave. The next scene is chosen only at the moment of leaving, so sceneNum must still hold its
 * value then.
 */
#include "LoadingScene.h"

#include "MainScene.h"
#include "SelectionScene.h"
#include "actions/Action.h"
#include "assets/Texture.h"
#include "common/HostBridge.h"
#include "common/Levels.h"
#include "common/Stage.h"
#include "director/Director.h"

#include <algorithm>
#include <string>

int LoadingScene::sceneNum = 1;
float LoadingScene::currentTime = 12.0f;

namespace {

using namespace stage;
using L = LoadingScene;

constexpr const char* kTick = "changeTime";
constexpr double kLeaveSeconds = 1;

// sceneNum 1 leads to the level map; the levels that pass through the loading screen have
// their numbers in the level table.
constexpr int kToLevelMap = 1;

// One of six backgrounds and one of six bar colours, each drawn at random; the bar's fill is
// uncovered from its left end.
constexpr int kChoices = 6;
// clang-format off
const Row<L> kBackgrounds[kChoices] = {
    {&L::backgroundSprite, picture("loading scene/bg/1.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&L::backgroundSprite, picture("loading scene/bg/2.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&L::backgroundSprite, picture("loading scene/bg/3.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&L::backgroundSprite, picture("loading scene/bg/4.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&L::backgroundSprite, picture("loading scene/bg/5.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&L::backgroundSprite, picture("loading scene/bg/6.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
};

const Row<L> kTitleAndFrame[] = {
    {&L::titleText, picture("MainPage/txt.png"), nullptr, 0, {477.46893f, 347.9541f}, kCentre, kShown, pulse(1.0f, 0.95f, 0.5)},
    {&L::barFrame, picture("loading scene/bar/bgBar.png"), nullptr, 0, {480, 131.3103f}, kCentre, kShown, still()},
};

const Row<L> kBars[kChoices] = {
    {&L::barFill, picture("loading scene/bar/1.png"), nullptr, 0, {274.14133f, 131.3103f}, kLeftMiddle, kShown, still()},
    {&L::barFill, picture("loading scene/bar/2.png"), nullptr, 0, {274.14133f, 131.3103f}, kLeftMiddle, kShown, still()},
    {&L::barFill, picture("loading scene/bar/3.png"), nullptr, 0, {274.14133f, 131.3103f}, kLeftMiddle, kShown, still()},
    {&L::barFill, picture("loading scene/bar/4.png"), nullptr, 0, {274.14133f, 131.3103f}, kLeftMiddle, kShown, still()},
    {&L::barFill, picture("loading scene/bar/5.png"), nullptr, 0, {274.14133f, 131.3103f}, kLeftMiddle, kShown, still()},
    {&L::barFill, picture("loading scene/bar/6.png"), nullptr, 0, {274.14133f, 131.3103f}, kLeftMiddle, kShown, still()},
};
// clang-format on

} // namespace

// Tries the level map's number first, then the level table; a number neither of them knows falls
// back to the title screen, so there is a scene to go to even then.
std::shared_ptr<engine::Scene> LoadingScene::createNextScene() {
    if (sceneNum == kToLevelMap)
        return SelectionScene::createScene();
    if (const LevelRow* row = levels::bySceneNum(sceneNum))
        return row->scene.create();
    return MainScene::createScene();
}

bool LoadingScene::init() {
    if (!initFrame())
        return false;
    visibleSize = engine::Director::get().getVisibleSize();
    readyToLeave = false;
    interstitialClosed = false;
    HostBridge::call("requestNewInterstitial");

    // The draw counts from 1 and the array from 0, so a 6 picks index 5.
    const int background = engine::randomInt(1, kChoices);
    buildRow(*this, *this, kBackgrounds[background - 1]);
    build(*this, *this, kTitleAndFrame);
    const int bar = engine::randomInt(1, kChoices);
    buildRow(*this, *this, kBars[bar - 1]);

    // barFill must be built by now, because showProgress reads its texture; progress 0 cuts the
    // fill to no width before the first tick.
    progress = 0;
    showProgress();
    stepTime = 0.01f;
    totalTime = 12;
    // Static, so it keeps the spent value of an earlier visit until it is reset here.
    currentTime = totalTime;
    schedule([this](float elapsed) { changeTime(elapsed); }, stepTime, kTick);
    setKeyboardEnabled(true);
    return true;
}

// Counts ticks of stepTime and ignores the elapsed time passed in. Each tick adds 0.01 / 12 to
// progress and takes 0.01 from currentTime, so after about 1200 ticks the bar is full and the next
// tick or so finds the time below 0.
void LoadingScene::changeTime(float) {
    bool goOn = false;
    if (!(currentTime < 0)) {
        showProgress();
        progress += (1 / totalTime) * stepTime;
        currentTime -= stepTime;
        showAdmobInterstitial();
        // Without an answer the tick ends here, interstitialClosed stays as it was and the next
        // tick asks again.
        const auto closed = HostBridge::callBoolean("isInterstialClosed");
        if (!closed)
            return;
        interstitialClosed = *closed;
        goOn = interstitialClosed;
    } else {
        // A closed advert would already have stopped the ticks, so the flag is still false here
        // and the spent countdown lets the scene go on.
        goOn = !interstitialClosed;
    }
    if (!goOn)
        return;
    // Stopped before leaving, or a later tick would start a second handover.
    unscheduleAllCallbacks();
    readyToLeave = true;
    goToNextScene();
}

void LoadingScene::showAdmobInterstitial() { HostBridge::call("showAdmobInterstitial"); }

void LoadingScene::showProgress() {
    const auto& picture = barFill->getTexture();
    if (!picture)
        return;
    // Clamped because summed float steps may end slightly past 1. A picture 400 wide at progress
    // 0.25 shows 100.
    const float length = static_cast<float>(picture->width()) * std::clamp(progress, 0.0f, 1.0f);
    barFill->setTextureRect({0, 0, length, static_cast<float>(picture->height())});
}

// Measures the rectangle really shown, which trails progress by one step because changeTime draws
// before it adds. The width test avoids dividing by zero.
float LoadingScene::shownProgress() const {
    const auto& picture = barFill->getTexture();
    return picture && picture->width() > 0 ? barFill->getTextureRect().size.width / static_cast<float>(picture->width())
                                           : 0;
}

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

// The key code is ignored, so any key leads to the title screen, whatever sceneNum says.
void LoadingScene::onKeyReleased(int) {
    engine::Director::get().replaceScene(MainScene::createScene(), engine::TransitionKind::Fade, kLeaveSeconds);
}
