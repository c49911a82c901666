#pragma once

#include "common/SceneFrame.h"
#include "nodes/Button.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"

#include <memory>
#include <vector>

// The level map's buttons after the first (which is always open), in the order they open. Each
// gives the map its methods unlockLevelN and goToLevelN; the level table (app/LevelTable.cpp)
// has a row for each button and does not compile when the two disagree.
#define QUILLMERE_LOCKED_BUTTONS(BUTTON) BUTTON(2) BUTTON(3) BUTTON(4) BUTTON(5) BUTTON(6) BUTTON(7) BUTTON(8) BUTTON(9)

// The level map: a button for each level of the level table, on a picture map. Button 1 is
// always open, button N when level is at least N; a locked button shows an animated padlock
// and does nothing. Built anew on every visit, it always shows the current level.
class SelectionScene : public SceneClass<SelectionScene> {
public:
    static constexpr SceneValues kValues{"SelectionScene",
                                         SceneValues::Banner::Hide,
                                         "Sounds/mainmenu.mp3",
                                         true,
                                         "ParticalSystem/giftShopSuccessStars.plist",
                                         false};

    // The highest open level button.
    static int level;

    bool init() override;

    // Opens button N and every button below it: marks shown, locks hidden, handlers given.
#define QUILLMERE_DECLARE_UNLOCK(n) void unlockLevel##n();
    QUILLMERE_LOCKED_BUTTONS(QUILLMERE_DECLARE_UNLOCK)
#undef QUILLMERE_DECLARE_UNLOCK

    // Starts level N: its scene, or the loading screen with the level's sceneNum.
    void goToLevel1(engine::Node* sender);
#define QUILLMERE_DECLARE_GO_TO(n) void goToLevel##n(engine::Node* sender);
    QUILLMERE_LOCKED_BUTTONS(QUILLMERE_DECLARE_GO_TO)
#undef QUILLMERE_DECLARE_GO_TO

#define QUILLMERE_COUNT_BUTTON(n) +1
    // How many buttons the map has.
    static constexpr int kButtons = 1 QUILLMERE_LOCKED_BUTTONS(QUILLMERE_COUNT_BUTTON);
#undef QUILLMERE_COUNT_BUTTON

    void stopBackgroundMusic();

    // The leaving method of button n: goToLevel1 for 1, and so on; nothing for another n.
    using LevelMethod = void (SelectionScene::*)(engine::Node*);
    static LevelMethod levelMethod(int n);

    std::shared_ptr<engine::Sprite> backgroundSprite;
    std::shared_ptr<engine::Sprite> mapDecoration;
    std::shared_ptr<engine::GridNode> mapDecorationGrid;
    std::vector<std::shared_ptr<engine::Button>> levelButtons;   // button N at index N - 1
    std::vector<std::shared_ptr<engine::Sprite>> unlockMarks;    // mark N at index N - 1
    std::vector<std::shared_ptr<engine::Sprite>> lockAnimations; // lock N at index N - 2

private:
    // Opens button n and every button below it: mark shown, lock hidden, handler given.
    void unlock(int n);
    void giveHandler(int n);
    void goToLevel(int n);
    void buildStage();
};
