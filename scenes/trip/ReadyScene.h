#pragma once

#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

#include <memory>
#include <vector>

// Level 3: packing the suitcases. Dad's, the kid's and mom's open suitcases stand at the
// bottom; nine things lie above them. The child drags each thing into its owner's suitcase,
// where it drops with a star burst and a sparkle; let go anywhere else, it jumps back home.
// Thought bubbles over the suitcases fade in and out, one over each suitcase every 3 s. The
// ninth thing packed ends the level at once and opens level 4.
class ReadyScene : public SceneClass<ReadyScene> {
public:
    static constexpr SceneValues kValues{
        "ReadyScene", SceneValues::Banner::Show,          "Sounds/TruckCleaningSceneMusic.wav",
        false,        "ParticalSystem/flowerShine.plist", true};

    // Hint steps taken since the program started. It outlives the scene, so a second visit
    // carries on with the bubbles where the first one left off.
    static int i;

    bool init() override;

    // One hint step: fades in the next group of three bubbles and comes back 3 s later.
    void movement();
    // Puts thing n into that suitcase and counts it; the ninth ends the level.
    void createItemsForDad(int n);
    void createItemsForMom(int n);
    void createItemsForKid(int n);
    void goToSelectionScene();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    std::shared_ptr<engine::Sprite> background;
    std::shared_ptr<engine::Sprite> dadSuitcase;
    std::shared_ptr<engine::Sprite> kidSuitcase;
    std::shared_ptr<engine::Sprite> momSuitcase;
    std::shared_ptr<engine::Sprite> dadSuitcaseFront;
    std::shared_ptr<engine::Sprite> kidSuitcaseFront;
    std::shared_ptr<engine::Sprite> momSuitcaseFront;
    // Thing n at index n - 1, tagged n.
    std::vector<std::shared_ptr<engine::Sprite>> looseItems;
    // Bubble n at index n - 1, tagged n.
    std::vector<std::shared_ptr<engine::Sprite>> hintPictures;

    std::shared_ptr<engine::Sprite> selectedItem;
    bool isDragging = false;
    // From a pick until the drop or the release; no other thing can be picked meanwhile.
    bool isHolding = false;
    int packedCount = 0;

private:
    // Suitcase s: 0 dad's, 1 the kid's, 2 mom's.
    void pack(int s, int n);
    engine::Sprite* suitcase(int s) const;
};
