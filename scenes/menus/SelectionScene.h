#pragma once

#include "common/SceneFrame.h"
#include "nodes/Button.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"

#include <memory>
#include <vector>

// The level map: nine level buttons on a picture map. Button 1 is always open, button N when
// level is at least N; a locked button shows an animated padlock and does nothing. Built anew
// on every visit, it always shows the current level.
class SelectionScene : public SceneClass<SelectionScene> {
public:
    static constexpr SceneValues kValues{"SelectionScene",
                                         SceneValues::Banner::Hide,
                                         "Sounds/mainmenu.mp3",
                                         true,
                                         "ParticalSystem/giftShopSuccessStars.plist",
                                         false};

    // The highest open level button (1 to 9).
    static int level;

    bool init() override;

    void unlockLevel2();
    void unlockLevel3();
    void unlockLevel4();
    void unlockLevel5();
    void unlockLevel6();
    void unlockLevel7();
    void unlockLevel8();
    void unlockLevel9();

    void goToLevel1(engine::Node* sender);
    void goToLevel2(engine::Node* sender);
    void goToLevel3(engine::Node* sender);
    void goToLevel4(engine::Node* sender);
    void goToLevel5(engine::Node* sender);
    void goToLevel6(engine::Node* sender);
    void goToLevel7(engine::Node* sender);
    void goToLevel8(engine::Node* sender);
    void goToLevel9(engine::Node* sender);

    void stopBackgroundMusic();

    // Whether level n has a scene in this build (its button can be wired).
    static bool levelAvailable(int n);
    // The leaving method of button n: goToLevel1 for 1, and so on.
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
