#include "SelectionScene.h"

#include "LoadingScene.h"
#include "actions/Action.h"
#include "director/Director.h"
#include "scenes/trip/ClassroomScene.h"
#include "scenes/trip/RoomSettingScene.h"
#include "scenes/trip/TravelSelectionScene.h"

#include <string>

int SelectionScene::level = 1;

namespace {

using engine::Vec2;

struct LevelButton {
    Vec2 position;
    Vec2 markPosition; // the mark and the lock, in the button's space
};

constexpr LevelButton kButtons[9] = {
    {{117.46475f, 114.000015f}, {98.02817f, 85.000015f}},
    {{843.3803f, 110.000046f}, {63.38031f, 59.999985f}},
    {{532.3944f, 141.00003f}, {75.211365f, 68}},
    {{808.73236f, 301.99997f}, {108.16907f, 88.00003f}},
    {{550.141f, 337.99997f}, {83.661804f, 76}},
    {{328.73242f, 329}, {91.26761f, 80.00003f}},
    {{103.943695f, 428.00003f}, {117.46478f, 104.00003f}},
    {{479.99994f, 517}, {76.61972f, 69.000015f}},
    {{751.26764f, 501}, {94.64801f, 81}},
};

// Where each level's button leads: the scene it creates, and the loading screen's target for
// the three levels that pass through it. Levels whose scenes are not built yet have none.
using Factory = std::shared_ptr<engine::Scene> (*)();
struct LevelTarget {
    Factory create;
    int sceneNum; // 0: straight to the scene
};

const LevelTarget& target(int n) {
    static const LevelTarget targets[9] = {
        {&ClassroomScene::createScene, 0},
        {&TravelSelectionScene::createScene, 0},
        {nullptr, 2},
        {&RoomSettingScene::createScene, 0},
        {nullptr, 0},
        {nullptr, 3},
        {nullptr, 0},
        {nullptr, 4},
        {nullptr, 0},
    };
    return targets[n - 1];
}

std::string buttonPicture(int n, int which) {
    return "SelectionScene/" + std::to_string(n) + "/" + std::to_string(which) + ".png";
}

} // namespace

bool SelectionScene::levelAvailable(int n) {
    if (n < 1 || n > 9)
        return false;
    const LevelTarget& t = target(n);
    return t.create != nullptr || (t.sceneNum != 0 && LoadingScene::destinationAvailable(t.sceneNum));
}

bool SelectionScene::init() {
    if (!initFrame())
        return false;

    backgroundSprite =
        engine::Sprite::create("SelectionScene/bg/bg.png", {0, 0, visibleSize.width, visibleSize.height});
    backgroundSprite->setPosition(visibleSize.width / 2 + origin.x, visibleSize.height / 2 + origin.y);
    addChild(backgroundSprite, 1);

    mapDecoration = engine::Sprite::create("SelectionScene/bg/1.png");
    mapDecoration->setPosition(479.15494f, 356.99997f);
    mapDecorationGrid = engine::GridNode::create(8, 8);
    mapDecorationGrid->addChild(mapDecoration);
    addChild(mapDecorationGrid, 0);
    mapDecorationGrid->runAction(engine::RepeatForever::create(engine::LiquidWave::create(1.8, 8, 8, 1, 1.0f)));

    for (int n = 1; n <= 9; ++n) {
        auto button = engine::Button::create(buttonPicture(n, 1));
        button->setPosition(kButtons[n - 1].position);
        addChild(button, 2);
        levelButtons[static_cast<std::size_t>(n - 1)] = button;
    }
    giveHandler(1);
    for (int n = 1; n <= 9; ++n) {
        auto mark = engine::Sprite::create(buttonPicture(n, 4));
        mark->setPosition(kButtons[n - 1].markPosition);
        mark->setVisible(n == 1);
        levelButtons[static_cast<std::size_t>(n - 1)]->addChild(mark, 1);
        unlockMarks[static_cast<std::size_t>(n - 1)] = mark;
    }
    for (int n = 2; n <= 9; ++n) {
        auto lock = engine::Sprite::create(buttonPicture(n, 2));
        lock->setPosition(kButtons[n - 1].markPosition);
        levelButtons[static_cast<std::size_t>(n - 1)]->addChild(lock, n == 7 ? 3 : 2);
        auto frames = engine::Animation::createWithFiles({buttonPicture(n, 2), buttonPicture(n, 3)}, 0.1f);
        lock->runAction(engine::RepeatForever::create(engine::Animate::create(frames)));
        lockAnimations[static_cast<std::size_t>(n - 2)] = lock;
    }

    switch (level) {
    case 1:
        break;
    case 2:
        unlockLevel2();
        break;
    case 3:
        unlockLevel3();
        break;
    case 4:
        unlockLevel4();
        break;
    case 5:
        unlockLevel5();
        break;
    case 6:
        unlockLevel6();
        break;
    case 7:
        unlockLevel7();
        break;
    case 8:
        unlockLevel8();
        break;
    case 9:
        unlockLevel9();
        break;
    default:
        unlockLevel9();
        break;
    }
    return true;
}

void SelectionScene::unlock(int n) {
    if (n >= 3)
        unlock(n - 1);
    unlockMarks[static_cast<std::size_t>(n - 1)]->setVisible(true);
    lockAnimations[static_cast<std::size_t>(n - 2)]->setVisible(false);
    giveHandler(n);
}

void SelectionScene::unlockLevel2() { unlock(2); }
void SelectionScene::unlockLevel3() { unlock(3); }
void SelectionScene::unlockLevel4() { unlock(4); }
void SelectionScene::unlockLevel5() { unlock(5); }
void SelectionScene::unlockLevel6() { unlock(6); }
void SelectionScene::unlockLevel7() { unlock(7); }
void SelectionScene::unlockLevel8() { unlock(8); }
void SelectionScene::unlockLevel9() { unlock(9); }

void SelectionScene::giveHandler(int n) {
    if (!levelAvailable(n))
        return;
    levelButtons[static_cast<std::size_t>(n - 1)]->addTouchEventListener(
        [this, n](engine::Node* sender, engine::Button::Phase phase) {
            if (phase == engine::Button::Phase::Began) {
                playEffect("Sounds/click.mp3");
            } else if (phase == engine::Button::Phase::Ended) {
                starParticle->setPosition(sender->getPosition());
                starParticle->resetSystem();
                playEffect("Sounds/sparkle.mp3");
                stopBackgroundMusic();
                goToLevel(n);
            }
        });
}

void SelectionScene::stopBackgroundMusic() { engine::Director::get().audio().stopBackgroundMusic(); }

void SelectionScene::goToLevel(int n) {
    const LevelTarget& t = target(n);
    if (t.sceneNum != 0) {
        LoadingScene::sceneNum = t.sceneNum;
        handOver(LeaveSound::None, LoadingScene::createScene, engine::TransitionKind::Fade, 2);
    } else if (t.create) {
        handOver(LeaveSound::None, t.create, engine::TransitionKind::Fade, 2);
    }
}

void SelectionScene::goToLevel1(engine::Node*) { goToLevel(1); }
void SelectionScene::goToLevel2(engine::Node*) { goToLevel(2); }
void SelectionScene::goToLevel3(engine::Node*) { goToLevel(3); }
void SelectionScene::goToLevel4(engine::Node*) { goToLevel(4); }
void SelectionScene::goToLevel5(engine::Node*) { goToLevel(5); }
void SelectionScene::goToLevel6(engine::Node*) { goToLevel(6); }
void SelectionScene::goToLevel7(engine::Node*) { goToLevel(7); }
void SelectionScene::goToLevel8(engine::Node*) { goToLevel(8); }
void SelectionScene::goToLevel9(engine::Node*) { goToLevel(9); }
