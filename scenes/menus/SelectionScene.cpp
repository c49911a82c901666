/*
 * Builds a map of level buttons from the level table, opens those the static level allows, and
 * leaves for the level whose button is released. Buttons, marks and locks sit in three parallel
 * lists addressed by level number, so the table's order and the lists' offsets must agree. A press
 * runs from the handler given by giveHandler through a goToLevelN method to goToLevel, which picks
 * the direct way or the loading screen.
 */
#include "SelectionScene.h"

#include "LoadingScene.h"
#include "common/Levels.h"
#include "common/Stage.h"
#include "director/Director.h"

#include <array>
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

#define QUILLMERE_GO_TO_POINTER(n) &S::goToLevel##n,
// Button n is at index n - 1: goToLevel1 is written out and the macro adds 2 to 9.
constexpr std::array<SelectionScene::LevelMethod, SelectionScene::kButtons> kGoTo{
    &S::goToLevel1, QUILLMERE_LOCKED_BUTTONS(QUILLMERE_GO_TO_POINTER)};
#undef QUILLMERE_GO_TO_POINTER
#define QUILLMERE_UNLOCK_POINTER(n) &S::unlockLevel##n,
// Button 1 has no unlock method, so button n is at index n - 2 and the last index is kButtons - 2.
constexpr std::array<void (S::*)(), SelectionScene::kButtons - 1> kUnlock{
    QUILLMERE_LOCKED_BUTTONS(QUILLMERE_UNLOCK_POINTER)};
#undef QUILLMERE_UNLOCK_POINTER

constexpr int kButtonZ = 2;
constexpr int kMarkZ = 1;
constexpr double kLockFrameSeconds = 0.1;

} // namespace

SelectionScene::LevelMethod SelectionScene::levelMethod(int n) {
    return n >= 1 && n <= kButtons ? kGoTo[n - 1] : nullptr;
}

// The stage must stand before anything is unlocked, as unlocking changes its marks, locks and
// buttons. Level 5 calls kUnlock[3], which is unlockLevel5 and opens 2 to 5; level 0 or 12 calls
// kUnlock[7] and opens all nine.
bool SelectionScene::init() {
    if (!initFrame())
        return false;
    buildStage();
    // Level 1 opens nothing more; a level the map has no button for opens them all.
    if (level >= 2 && level <= kButtons)
        (this->*kUnlock[level - 2])();
    else if (level != 1)
        (this->*kUnlock[kButtons - 2])();
    return true;
}

// The map, then a button for each level where its row of the level table puts it, button 1's
// handler, the marks (only the first shown) and the animated locks of the others.
void SelectionScene::buildStage() {
    // Emptied first, since an item left over would shift the positions that stand for level
    // numbers.
    levelButtons.clear();
    unlockMarks.clear();
    lockAnimations.clear();
    build(*this, *this, kMap);

    // The rows are gathered in three lists because marks and locks name a button as their parent,
    // so all the buttons have to be built before them.
    std::vector<Row<S>> buttons, marks, locks;
    for (const LevelRow& row : levels::all()) {
        const int n = row.number;
        const LevelButton& b = row.button;
        buttons.push_back({&S::levelButtons, button(b.picture), nullptr, kButtonZ, b.place});
        marks.push_back({&S::unlockMarks, picture(b.markPicture), item(&S::levelButtons, n), kMarkZ, b.mark, kCentre,
                         n == 1 ? kShown : kHidden});
        // A level without a lock picture adds no entry. The lock of level n is looked up at index
        // n - 2, which holds only if level 1 alone has none.
        if (b.lockFrames[0])
            locks.push_back({&S::lockAnimations, picture(b.lockFrames[0]), item(&S::levelButtons, n), b.lockZ, b.mark,
                             kCentre, kShown, frames({b.lockFrames[0], b.lockFrames[1]}, kLockFrameSeconds)});
    }
    build(*this, *this, std::span<const Row<S>>(buttons));
    giveHandler(1);
    build(*this, *this, std::span<const Row<S>>(marks));
    build(*this, *this, std::span<const Row<S>>(locks));
}

// Works down first: unlock(4) calls unlock(3), which calls unlock(2), where it stops. n must be at
// least 2, because lock n is item n - 1 counted from 1, so button 2 takes the first lock.
void SelectionScene::unlock(int n) {
    if (n >= 3)
        unlock(n - 1);
    nth(unlockMarks, n)->setVisible(true);
    nth(lockAnimations, n - 1)->setVisible(false);
    giveHandler(n);
}

#define QUILLMERE_DEFINE_UNLOCK(n)                                                                                     \
    void SelectionScene::unlockLevel##n() { unlock(n); }
QUILLMERE_LOCKED_BUTTONS(QUILLMERE_DEFINE_UNLOCK)
#undef QUILLMERE_DEFINE_UNLOCK

void SelectionScene::giveHandler(int n) {
    // Looked up once and kept in the handler. n must be from 1 to kButtons, as levelMethod gives
    // null otherwise and the handler calls the result untested.
    const LevelMethod leave = levelMethod(n);
    nth(levelButtons, n)->addTouchEventListener([this, leave](engine::Node* sender, engine::Button::Phase phase) {
        if (phase == engine::Button::Phase::Began) {
            playEffect("Sounds/click.mp3");
        } else if (phase == engine::Button::Phase::Ended) {
            burstAt(*starParticle, sender->getPosition());
            playEffect("Sounds/sparkle.mp3");
            // The map's music ends before the leaving method runs; goToLevel itself does not stop
            // it.
            stopBackgroundMusic();
            (this->*leave)(this);
        }
    });
}

void SelectionScene::stopBackgroundMusic() { engine::Director::get().audio().stopBackgroundMusic(); }

// A number missing from the table does nothing. A nonzero sceneNum is stored before the handover,
// because the loading screen reads it later to find its way on; zero means the level's own scene
// opens directly.
void SelectionScene::goToLevel(int n) {
    const LevelRow* row = levels::find(n);
    if (!row)
        return;
    if (row->sceneNum != 0) {
        LoadingScene::sceneNum = row->sceneNum;
        handOver(LeaveSound::None, LoadingScene::createScene, engine::TransitionKind::Fade, 2);
    } else {
        handOver(LeaveSound::None, row->scene.create, engine::TransitionKind::Fade, 2);
    }
}

// The sender is unused but keeps the signature that LevelMethod needs.
void SelectionScene::goToLevel1(engine::Node*) { goToLevel(1); }
#define QUILLMERE_DEFINE_GO_TO(n)                                                                                      \
    void SelectionScene::goToLevel##n(engine::Node*) { goToLevel(n); }
QUILLMERE_LOCKED_BUTTONS(QUILLMERE_DEFINE_GO_TO)
#undef QUILLMERE_DEFINE_GO_TO
