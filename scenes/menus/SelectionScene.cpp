/*
 * Builds a map of level buttons from the level table and opens them up to the static level.
 * buildStage first makes the map with just button 1 open; init then calls the unlock method that
 * fits level, which opens the lower buttons on the way. A press on an open button runs from its
 * listener through levelMethod and a goToLevelN method to goToLevel, which leaves either straight
 * for the level or by way of LoadingScene. Because level is read in init, it must be set before
 * this scene is made.
 */
#include "SelectionScene.h"

#include "LoadingScene.h"
#include "common/Levels.h"
#include "common/Stage.h"
#include "director/Director.h"

#include <vector>

int SelectionScene::level = 1;

namespace {

using namespace stage;
using S = SelectionScene;

// clang-format off
const Row<S> kMap[] = {
    {&S::backgroundSprite, screenPicture("SelectionScene/bg/bg.png"), nullptr, 1, kVisibleCentre, kCentre, kShown, still()},
    // The water under the map: the background is drawn over it and lets it show where it is clear.
    {&S::mapDecorationGrid, grid(8, 8), nullptr, 0, {0, 0}, kCentre, kShown, ripple(1.8, 1, 1.0f)},
    {&S::mapDecoration, picture("SelectionScene/bg/1.png"), &S::mapDecorationGrid, 0, {479.15494f, 356.99997f}, kCentre, kShown, still()},
};
// clang-format on

// The pictures of each level's button: the button, its open mark, its two lock frames.
struct ButtonPictures {
    const char* button;
    const char* mark;
    // Both null for level 1, which has no lock; buildStage tests the first entry to decide whether
    // to make one.
    const char* lock[2];
};

// clang-format off
constexpr ButtonPictures kPictures[levels::kCount] = {
    {"SelectionScene/1/1.png", "SelectionScene/1/4.png", {nullptr, nullptr}},
    {"SelectionScene/2/1.png", "SelectionScene/2/4.png", {"SelectionScene/2/2.png", "SelectionScene/2/3.png"}},
    {"SelectionScene/3/1.png", "SelectionScene/3/4.png", {"SelectionScene/3/2.png", "SelectionScene/3/3.png"}},
    {"SelectionScene/4/1.png", "SelectionScene/4/4.png", {"SelectionScene/4/2.png", "SelectionScene/4/3.png"}},
    {"SelectionScene/5/1.png", "SelectionScene/5/4.png", {"SelectionScene/5/2.png", "SelectionScene/5/3.png"}},
    {"SelectionScene/6/1.png", "SelectionScene/6/4.png", {"SelectionScene/6/2.png", "SelectionScene/6/3.png"}},
    {"SelectionScene/7/1.png", "SelectionScene/7/4.png", {"SelectionScene/7/2.png", "SelectionScene/7/3.png"}},
    {"SelectionScene/8/1.png", "SelectionScene/8/4.png", {"SelectionScene/8/2.png", "SelectionScene/8/3.png"}},
    {"SelectionScene/9/1.png", "SelectionScene/9/4.png", {"SelectionScene/9/2.png", "SelectionScene/9/3.png"}},
};

// levelMethod indexes this by n - 1, so the order must follow the level numbers. If levels::kCount
// grew without a new entry here, the extra slots would hold null method pointers.
constexpr SelectionScene::LevelMethod kLevelMethods[levels::kCount] = {
    &S::goToLevel1, &S::goToLevel2, &S::goToLevel3, &S::goToLevel4, &S::goToLevel5,
    &S::goToLevel6, &S::goToLevel7, &S::goToLevel8, &S::goToLevel9,
};
// clang-format on

constexpr int kButtonZ = 2;
constexpr int kMarkZ = 1;
constexpr int kLockZ = 2;
constexpr int kLockZOfButton7 = 3;
constexpr double kLockFrameSeconds = 0.1;

} // namespace

bool SelectionScene::levelAvailable(int n) {
    const LevelRow* row = levels::find(n);
    if (!row || !row->scene.create)
        return false;
    // sceneNum 0 means the level is entered directly. Another number goes through the loading
    // screen, which must know it too, or the player would end up on the title screen.
    return row->sceneNum == 0 || LoadingScene::destinationAvailable(row->sceneNum);
}

SelectionScene::LevelMethod SelectionScene::levelMethod(int n) {
    return n >= 1 && n <= levels::kCount ? kLevelMethods[n - 1] : nullptr;
}

bool SelectionScene::init() {
    if (!initFrame())
        return false;
    buildStage();

    // Case 1 has nothing to do, since buildStage has already opened button 1. A value outside 1 to
    // 9 opens all nine buttons.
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

// The map, then the nine buttons where the level table puts them, button 1's handler, the nine
// marks (only the first shown) and the eight animated locks.
void SelectionScene::buildStage() {
    // Rows aimed at a vector add to its end, so the vectors must start empty for button N to land
    // at index N - 1.
    levelButtons.clear();
    unlockMarks.clear();
    lockAnimations.clear();
    build(*this, *this, kMap);

    std::vector<Row<S>> buttons, marks, locks;
    // The level table has to run in ascending order of number: positions in the three vectors come
    // from the order of the rows, while n is used to look the nodes up again.
    for (const LevelRow& row : levels::all()) {
        const int n = row.number;
        const ButtonPictures& p = kPictures[n - 1];
        buttons.push_back({&S::levelButtons, button(p.button), nullptr, kButtonZ, row.button});
        marks.push_back({&S::unlockMarks, picture(p.mark), item(&S::levelButtons, n), kMarkZ, row.mark, kCentre,
                         n == 1 ? kShown : kHidden});
        // Level 1 is skipped here, so the locks start with level 2 and sit one place lower than
        // the marks.
        if (p.lock[0])
            locks.push_back({&S::lockAnimations, picture(p.lock[0]), item(&S::levelButtons, n),
                             n == 7 ? kLockZOfButton7 : kLockZ, row.mark, kCentre, kShown,
                             frames({p.lock[0], p.lock[1]}, kLockFrameSeconds)});
    }
    // The buttons come first, because the marks and locks name them as parents and giveHandler
    // looks button 1 up in levelButtons.
    build(*this, *this, std::span<const Row<S>>(buttons));
    giveHandler(1);
    build(*this, *this, std::span<const Row<S>>(marks));
    build(*this, *this, std::span<const Row<S>>(locks));
}

// Works upwards by recursion: unlock(4) first runs unlock(3), which runs unlock(2). It stops at 2
// because button 1 has no lock and gets its handler in buildStage.
void SelectionScene::unlock(int n) {
    if (n >= 3)
        unlock(n - 1);
    nth(unlockMarks, n)->setVisible(true);
    // nth counts from 1 and the locks begin with level 2, hence n - 1: for level 4 this is the
    // third lock, at index 2, while its mark is at index 3.
    nth(lockAnimations, n - 1)->setVisible(false);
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
    // A level without a reachable scene gets no listener, so its button stays without effect even
    // when its lock has been hidden.
    if (!levelAvailable(n))
        return;
    const LevelMethod leave = levelMethod(n);
    nth(levelButtons, n)->addTouchEventListener([this, leave](engine::Node* sender, engine::Button::Phase phase) {
        if (phase == engine::Button::Phase::Began) {
            playEffect("Sounds/click.mp3");
        } else if (phase == engine::Button::Phase::Ended) {
            burstAt(*starParticle, sender->getPosition());
            playEffect("Sounds/sparkle.mp3");
            stopBackgroundMusic();
            (this->*leave)(this);
        }
    });
}

void SelectionScene::stopBackgroundMusic() { engine::Director::get().audio().stopBackgroundMusic(); }

void SelectionScene::goToLevel(int n) {
    const LevelRow* row = levels::find(n);
    if (!row || !levelAvailable(n))
        return;
    // The number must be stored before the hand-over, as LoadingScene looks up its destination by
    // it. LeaveSound::None is enough in both branches, because the button's listener has already
    // stopped the music.
    if (row->sceneNum != 0) {
        LoadingScene::sceneNum = row->sceneNum;
        handOver(LeaveSound::None, LoadingScene::createScene, engine::TransitionKind::Fade, 2);
    } else {
        handOver(LeaveSound::None, row->scene.create, engine::TransitionKind::Fade, 2);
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
