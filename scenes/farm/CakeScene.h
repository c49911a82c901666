#pragma once

#include "common/Indicator.h"
#include "common/SceneFrame.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"

#include <array>
#include <memory>
#include <vector>

// Level 9: baking a cake in the farmhouse kitchen, the family looking on from behind the
// worktop. The child taps the five pulsing ingredients in any order; each flies next to the
// frying pan, tips over and pours. Once all five are in, the mixture ripples, the lid comes
// down and the kitchen timer's needle goes round; then the cake stands on the worktop with
// three fruits on a plate beside it. The child drags the fruits onto the cake, cuts it with
// the knife and taps the cut piece, which flies up to the kid and shrinks away; the level map
// comes back (level 9 stays the highest level).
class CakeScene : public SceneClass<CakeScene> {
public:
    static constexpr SceneValues kValues{
        "CakeScene", SceneValues::Banner::Show,          "Sounds/TruckCleaningSceneMusic.wav",
        true,        "ParticalSystem/flowerShine.plist", true};

    using SpritePtr = std::shared_ptr<engine::Sprite>;

    static constexpr int kToolCount = 5;
    static constexpr int kFruitCount = 3;

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // Starts the cooking once every ingredient has poured; the first call that finds them all
    // in starts it, later calls find it started and do nothing.
    void mixtureChecker();
    // The cooking is over: the pan goes, the cake, its plate and the three fruits come out.
    void goToCake();
    void goToSelectionScene();

    Indicator hintHand;

    SpritePtr backgroundSprite;
    // The worktop and the wall shelves, in front of the family.
    SpritePtr shelfBackSprite;
    // The cooker under the pan, put away when the cake comes out where it stood.
    SpritePtr shelfSprite;
    SpritePtr kidRig, momRig, dadRig;

    // Ingredient k at index k - 1: flour, chocolate sauce, sugar, milk, eggs.
    std::vector<SpritePtr> tableTools;
    // What ingredients 1 to 4 pour, each a child of its ingredient.
    std::vector<SpritePtr> pourStream;
    // The flour heap and the cracked eggs that show in the pan after ingredients 1 and 5.
    SpritePtr panItem1;
    SpritePtr panItem5;

    SpritePtr panSprite;
    // The near rim of the pan, drawn over what lies in it.
    SpritePtr panInnerSprite;
    SpritePtr panLidSprite;
    std::shared_ptr<engine::GridNode> mixtureRipple;
    SpritePtr mixtureSprite;

    SpritePtr timerSprite;
    SpritePtr needleSprite;

    SpritePtr cakeBase;
    // The cream and fruit on top, and the cut, both children of the cake.
    SpritePtr cakeTopping;
    SpritePtr cakeCut;
    SpritePtr cakePiece;
    SpritePtr plateSprite;
    SpritePtr knifeSprite;
    std::vector<SpritePtr> cakeFruits;

    // The fruit last touched; it is never cleared, and a fruit on the cake is hidden.
    SpritePtr selectedFruit;
    // A fruit or the knife may be dragged.
    bool busy = false;
    // Ingredient k still to pour, at index k - 1.
    std::array<bool, kToolCount> pourPending{};
    // Ingredient k has been tapped and is on its way (a second tap does not start it again).
    std::array<bool, kToolCount> toolStarted{};
    bool cookingStarted = false;
    bool cutDone = false;
    bool servePending = true;
    bool leaveScheduled = false;
    int fruitsPlaced = 0;

    // The name the knife is given when the child takes it; the taking itself is kept in
    // knifeTaken_.
    static constexpr const char* kTakenKnife = "knife";
    bool isKnifeTaken() const { return knifeTaken_; }

    // Fruit k (1 to 3) has been put on the cake, where it stays until the cream shows it.
    bool isOnTheCake(int k) const { return onTheCake_.at(static_cast<std::size_t>(k - 1)); }
    static engine::Vec2 placeOnTheCake(int k);

    // Where ingredient k flies to pour.
    static engine::Vec2 pourPlace(int k);

private:
    void buildStage();
    engine::Sprite& tool(int k) const { return *tableTools.at(static_cast<std::size_t>(k - 1)); }
    void startPour(int k);
    void pour(int k);
    void endPour(int k);
    void dragFruit(engine::Vec2 point);
    void dragKnife(engine::Vec2 point);
    void servePiece();
    void celebrate();

    bool knifeTaken_ = false;
    // Fruit k has been put on the cake, at index k - 1.
    std::array<bool, kFruitCount> onTheCake_{};
};
