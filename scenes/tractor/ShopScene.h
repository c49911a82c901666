#pragma once

#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

#include <memory>
#include <vector>

// Level 6: the village shop. Six goods stand on the shelves and a shopping cart waits at the
// bottom left; for the first seconds six pointing hands wave beside the goods. The child drags
// each good into the cart, where it drops into its own place at once with a star burst and a
// sparkle. The release after the sixth drop brings back the level map with level 7 open.
class ShopScene : public SceneClass<ShopScene> {
public:
    static constexpr SceneValues kValues{
        "ShopScene", SceneValues::Banner::Show,          "Sounds/TruckCleaningSceneMusic.wav",
        true,        "ParticalSystem/flowerShine.plist", true};
    static constexpr int kGoodsCount = 6;

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    void goToSelectionScene();

    std::shared_ptr<engine::Sprite> backgroundSprite;
    // Good n at index n - 1, tagged n.
    std::vector<std::shared_ptr<engine::Sprite>> shopItems;
    std::shared_ptr<engine::Sprite> cartSprite;
    // Drawn over the goods in the cart; a good that touches it drops in.
    std::shared_ptr<engine::Sprite> cartFront;
    std::vector<std::shared_ptr<engine::Sprite>> hintHands;

    std::shared_ptr<engine::Sprite> selectedItem;
    bool isDragging = false;
    int placedCount = 0;

private:
    void waveTheHands();
    void dropIntoCart(engine::Vec2 point);

    bool leaving_ = false;
    // Where selectedItem stands in shopItems (its cart place has the same number).
    std::size_t selectedIndex_ = 0;
};
