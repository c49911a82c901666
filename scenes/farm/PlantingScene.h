#pragma once

#include "common/Indicator.h"
#include "common/SceneFrame.h"
#include "common/Stage.h"
#include "nodes/Sprite.h"
#include "particles/ParticleSystem.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

// Level 7: the orchard. The pulsing spade digs the four planting spots (the hint hands show
// them while it is held); the rake then runs its path across the field by itself; the four
// fertilizer bags each tip their grains onto their spot; the watering can showers the dug
// ground; and four trees grow, mango, apple, orange and strawberry, whose 28 fruits the child
// drags into the basket. The release after the last fruit opens level 8.
class PlantingScene : public SceneClass<PlantingScene> {
public:
    static constexpr SceneValues kValues{"PlantingScene",
                                         SceneValues::Banner::Show,
                                         "Sounds/TruckCleaningSceneMusic.wav",
                                         true,
                                         "ParticalSystem/flowerShine.plist",
                                         true};

    using SpritePtr = std::shared_ptr<engine::Sprite>;
    using SpriteList = std::vector<SpritePtr>;

    // The tools by their numbers (and tags).
    static constexpr int kSpade = 1;
    static constexpr int kRake = 2;
    static constexpr int kFirstBag = 3;
    static constexpr int kLastBag = 6;
    static constexpr int kWateringCan = 7;
    static constexpr int kToolCount = 7;

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // Builds the watering can's shower, stopped until the can is taken.
    void ShowerParticle();
    void goToSelectionScene();

    engine::Sprite& tool(int n) const { return *stage::nth(toolSprites, n); }
    bool isPending(int n) const { return toolPending[static_cast<std::size_t>(n - 1)]; }
    // A harvested fruit lies in the basket.
    bool isInTheBasket(const engine::Node& fruit) const { return fruit.getParent() == basketSprite.get(); }

    // Hand n points at a planting spot: 1 patch 5, 2 patch 3, 3 patches 1 and 2, 4 patch 4.
    std::array<Indicator, 4> hintHands;
    std::shared_ptr<engine::ParticleSystem> showerParticle;

    SpritePtr backgroundSprite, sceneryRight, sceneryLeft;
    // The rake's second frame, a child of the rake: the two take turns while it runs.
    SpritePtr flickerFrame;
    // The grains of bags 3 to 6, each a child of its bag.
    SpriteList grainSprites;
    // Tools 1 to 7 in order, each tagged with its number.
    SpriteList toolSprites;
    // The fruit still on the trees.
    SpriteList mangoFruits, strawberryFruits, orangeFruits, appleFruits;
    // Mud patches 1 to 5 not yet dug (1 and 2 lie on one spot), and the dug ones in the order
    // they were finished.
    SpriteList diggingPatches, dugPatches;
    // The soil thrown up by digging: around the middle spot, and along the lower left.
    SpriteList centreMounds, lowerMounds;
    SpriteList treeSprites;
    SpritePtr basketSprite, basketFrontSprite;

    SpritePtr selectedFruit;
    // Tool n's step not yet done, at index n - 1.
    std::array<bool, kToolCount> toolPending{};
    // The child holds a tool or a fruit: a drag from anywhere moves the pending spade, the
    // watering can or the fruit.
    bool busy = false;
    bool wateringUnlocked = false;
    // The first three dug patches, once the can has passed over them.
    std::array<bool, 3> wateredHoles{};
    // The can tips and its sound starts at its first drag once bag 3 has poured.
    bool showerStartPending = false;
    unsigned showerSoundId = 0;

private:
    void buildStage();
    void placeHintHands();

    void takeSpade();
    void runRake();
    void pourFertilizer(int n);
    void takeWateringCan();
    void pickFruit(engine::Vec2 point);

    void dig(engine::Vec2 point);
    void water(engine::Vec2 point);
    void dragFruit(engine::Vec2 point);
    void harvest(const SpritePtr& fruit, engine::Vec2 point);

    void rakeDone();
    void grainsAppear(int n);
    void bagDone(int n);
    void diggingDone();
    void wateringDone();
    bool bagsDone() const;
    void unlockWatering();
    void putInTheBasket(const SpritePtr& fruit);

    // A step is done: the star burst where it stands, and the sparkle.
    void celebrate();
    void setPending(int n, bool pending) { toolPending[static_cast<std::size_t>(n - 1)] = pending; }
    // The touch point kept inside the visible area, so nothing dragged is left off screen.
    engine::Vec2 dragPoint(const engine::Touch& touch) const;

    // The list selectedFruit is taken from (its name says its kind too).
    SpriteList* selectedList_ = nullptr;
    // Fruit in the basket so far.
    std::size_t harvested_ = 0;
};
