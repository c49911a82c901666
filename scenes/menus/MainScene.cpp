/*
 * Builds the title picture from a table and turns button presses into one of three ways onward.
 * init wires the buttons to onButton with a Choice, and onButton gives the sound and star feedback
 * before it calls the matching method. Play hands over to LoadingScene, which reads the sceneNum
 * set here; the other two open web addresses put together from the host's store name and a fixed
 * id.
 */
#include "MainScene.h"

#include "LoadingScene.h"
#include "actions/Action.h"
#include "common/Definitions.h"
#include "common/HostBridge.h"
#include "common/Stage.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"

namespace {

using namespace stage;

// The title screen keeps no fields but its star burst: what its set-up needs to reach again
// (the title to drop in, the buttons to wire) is kept here while it is built.
struct TitleStage {
    SpritePtr title;
    // Fields because the button rows in kStage name their parent grid by member pointer; the table
    // lists a grid ahead of the button that rides in it.
    std::shared_ptr<engine::GridNode> playGrid, rateUsGrid, moreFunGrid;
    std::shared_ptr<engine::Button> play, rateUs, moreFun;
};
using T = TitleStage;

// The title starts at {751.2678, 837}, so it falls 376 units in 4 seconds, 94 a second, while
// drifting about 4 units to the right.
constexpr Vec2 kTitleLanding{755.4931f, 461};
constexpr double kTitleDropSeconds = 4;

// Each button rides in a grid node of its own that ripples it forever.
// clang-format off
const Row<T> kStage[] = {
    {nullptr, screenPicture("MainPage/bg.png"), nullptr, 0, kVisibleCentre, kCentre, kShown, still()},
    {&T::title, picture("MainPage/txt.png"), nullptr, 1, {751.2678f, 837}, kCentre, kShown, pulse(1.0f, 0.9f)},
    {&T::playGrid, grid(8, 8), nullptr, 2, {0, 0}, kCentre, kShown, ripple(1.8, 1, 1.0f)},
    {&T::play, buttonInAllLooks("MainPage/play-button.png"), &T::playGrid, 0, {790.98584f, 177.00005f}, kCentre, kShown, still()},
    {&T::rateUsGrid, grid(10, 10), nullptr, 2, {0, 0}, kCentre, kShown, ripple(1.5, 1, 1.0f)},
    {&T::rateUs, buttonInAllLooks("MainPage/rate-us-button.png"), &T::rateUsGrid, 0, {731.21216f, 75.53967f}, kCentre, kShown, still()},
    {&T::moreFunGrid, grid(10, 10), nullptr, 2, {0, 0}, kCentre, kShown, ripple(3, 1, 1.0f)},
    {&T::moreFun, buttonInAllLooks("MainPage/more-fun.png"), &T::moreFunGrid, 0, {864.2087f, 73.85239f}, kCentre, kShown, still()},
    {nullptr, rig(&Definitions::momCharacter), nullptr, 2, {108.04007f, 128.33408f}, kCentre, kShown, still()},
    {nullptr, rig(&Definitions::dadCharacter), nullptr, 2, {295.49445f, 158.6446f}, kCentre, kShown, still()},
    {nullptr, rig(&Definitions::kidCharacter), nullptr, 2, {492.67615f, 112.000046f}, kCentre, kShown, still()},
    {nullptr, rig(&Definitions::cowCharacter), nullptr, 2, {895.7746f, 192.00002f}, kCentre, {.scaleX = 0.2f, .scaleY = 0.2f}, still()},
};
// clang-format on

constexpr const char* kPackageId = "com.zorvik.quillmere";
constexpr const char* kDeveloperId = "zorvik";

} // namespace

std::string MainScene::detailsPageAddress() {
    return "https://" + std::string(HostBridge::storeHost()) + "/store/apps/details?id=" + kPackageId;
}

std::string MainScene::developerPageAddress() {
    return "https://" + std::string(HostBridge::storeHost()) + "/store/apps/developer?id=" + kDeveloperId;
}

bool MainScene::init() {
    if (!initFrame())
        return false;

    TitleStage stage;
    // The member pointers in the rows are filled in on the local stage, while the nodes themselves
    // go into this scene; the stage is gone when init returns.
    build(stage, *this, kStage);
    stage.title->runAction(engine::MoveTo::create(kTitleDropSeconds, kTitleLanding));
    const std::pair<engine::Button*, Choice> buttons[] = {
        {stage.play.get(), Choice::Play}, {stage.rateUs.get(), Choice::RateUs}, {stage.moreFun.get(), Choice::MoreFun}};
    // The listener copies choice out of the local array, which no longer exists when a button is
    // pressed; it keeps no reference to the stage either.
    for (const auto& [button, choice] : buttons)
        button->addTouchEventListener([this, choice = choice](engine::Node* sender, engine::Button::Phase phase) {
            onButton(sender, phase, choice);
        });
    return true;
}

// The click sounds on press, but the choice is carried out on release. Phases other than Began and
// Ended do nothing, so a press that ends in another way has no effect beyond the click.
void MainScene::onButton(engine::Node* sender, engine::Button::Phase phase, Choice choice) {
    auto& audio = engine::Director::get().audio();
    if (phase == engine::Button::Phase::Began) {
        playEffect("Sounds/click.mp3");
        return;
    }
    if (phase != engine::Button::Phase::Ended)
        return;
    // A button's position is relative to its grid; the grids are placed at {0, 0}, so the same
    // numbers serve for the burst in the scene.
    burstAt(*starParticle, sender->getPosition());
    playEffect("Sounds/sparkle.mp3");
    switch (choice) {
    case Choice::Play:
        audio.stopBackgroundMusic();
        playNextScene(sender);
        break;
    case Choice::RateUs:
        audio.stopBackgroundMusic();
        rateUsScene(sender);
        break;
    case Choice::MoreFun:
        funMoreScene(sender);
        break;
    }
}

void MainScene::playNextScene(engine::Node*) {
    // Has to be set before the hand-over, since the loading screen picks its destination from it;
    // 1 is the level map.
    LoadingScene::sceneNum = 1;
    handOver(LeaveSound::None, LoadingScene::createScene, engine::TransitionKind::Fade, 2);
}

void MainScene::rateUsScene(engine::Node*) {
    playEffect("sounds/btnclick.wav");
    openURL(detailsPageAddress().c_str());
}

void MainScene::funMoreScene(engine::Node*) { openURL(developerPageAddress().c_str()); }
