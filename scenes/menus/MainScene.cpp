#include "MainScene.h"

#include "LoadingScene.h"
#include "actions/Action.h"
#include "common/Definitions.h"
#include "host/HostContract.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"

namespace {

using engine::Vec2;

constexpr const char* kPackageId = "com.zorvik.quillmere";
constexpr const char* kDeveloperId = "zorvik";

// Each button rides in a grid node of its own that ripples it forever.
struct RipplingButton {
    const char* picture;
    Vec2 position;
    int grid;
    double cycleSeconds;
};

constexpr RipplingButton kPlay{"MainPage/play-button.png", {790.98584f, 177.00005f}, 8, 1.8};
constexpr RipplingButton kRateUs{"MainPage/rate-us-button.png", {731.21216f, 75.53967f}, 10, 1.5};
constexpr RipplingButton kMoreFun{"MainPage/more-fun.png", {864.2087f, 73.85239f}, 10, 3};

constexpr int kButtonZ = 2;

} // namespace

std::string MainScene::detailsPageAddress() {
    return "https://" + std::string(hostcontract::kStoreHost) + "/store/apps/details?id=" + kPackageId;
}

std::string MainScene::developerPageAddress() {
    return "https://" + std::string(hostcontract::kStoreHost) + "/store/apps/developer?id=" + kDeveloperId;
}

bool MainScene::init() {
    if (!initFrame())
        return false;

    auto background = engine::Sprite::create("MainPage/bg.png", {0, 0, visibleSize.width, visibleSize.height});
    background->setPosition(visibleSize.width / 2 + origin.x, visibleSize.height / 2 + origin.y);
    addChild(background, 0);

    auto title = engine::Sprite::create("MainPage/txt.png");
    title->setPosition(751.2678f, 837);
    addChild(title, 1);
    title->runAction(engine::MoveTo::create(4, {755.4931f, 461}));
    title->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1, 1.0f), engine::ScaleTo::create(1, 0.9f))));

    const std::pair<const RipplingButton*, Choice> buttons[] = {
        {&kPlay, Choice::Play}, {&kRateUs, Choice::RateUs}, {&kMoreFun, Choice::MoreFun}};
    for (const auto& [spec, choice] : buttons) {
        auto button = engine::Button::create(spec->picture, spec->picture, spec->picture);
        button->setPosition(spec->position);
        button->addTouchEventListener([this, choice = choice](engine::Node* sender, engine::Button::Phase phase) {
            onButton(sender, phase, choice);
        });
        auto grid = engine::GridNode::create(spec->grid, spec->grid);
        grid->addChild(button);
        addChild(grid, kButtonZ);
        grid->runAction(engine::RepeatForever::create(
            engine::LiquidWave::create(spec->cycleSeconds, spec->grid, spec->grid, 1, 1.0f)));
    }

    const Definitions definitions;
    auto mom = definitions.momCharacter();
    mom->setPosition(108.04007f, 128.33408f);
    addChild(mom, 2);
    auto dad = definitions.dadCharacter();
    dad->setPosition(295.49445f, 158.6446f);
    addChild(dad, 2);
    auto kid = definitions.kidCharacter();
    kid->setPosition(492.67615f, 112.000046f);
    addChild(kid, 2);
    auto cow = definitions.cowCharacter();
    cow->setPosition(895.7746f, 192.00002f);
    cow->setScale(0.2f);
    addChild(cow, 2);
    return true;
}

void MainScene::onButton(engine::Node* sender, engine::Button::Phase phase, Choice choice) {
    auto& audio = engine::Director::get().audio();
    if (phase == engine::Button::Phase::Began) {
        playEffect("Sounds/click.mp3");
        return;
    }
    if (phase != engine::Button::Phase::Ended)
        return;
    starParticle->setPosition(sender->getPosition());
    starParticle->resetSystem();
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
    LoadingScene::sceneNum = 1;
    handOver(LeaveSound::None, LoadingScene::createScene, engine::TransitionKind::Fade, 2);
}

void MainScene::rateUsScene(engine::Node*) {
    playEffect("sounds/btnclick.wav");
    openURL(detailsPageAddress().c_str());
}

void MainScene::funMoreScene(engine::Node*) { openURL(developerPageAddress().c_str()); }
