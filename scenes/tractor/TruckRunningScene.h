#pragma once

#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

#include <memory>
#include <vector>

// Level 5, second half: the clean tractor drives once across the countryside, its wheels
// turning, while clouds drift, two birds flap, a buffalo pulls its cart along a far lane and
// the dog trots beside the road. After 6 s the tractor has crossed the screen and the level map
// comes back with level 6 open. The scene takes no touches.
class TruckRunningScene : public SceneClass<TruckRunningScene> {
public:
    static constexpr SceneValues kValues{
        "TruckRunningScene", SceneValues::Banner::Show, "Sounds/mainmusic.wav", true, "", false};

    bool init() override;

    void goToSelectionScene();

    std::shared_ptr<engine::Sprite> skySprite;
    std::shared_ptr<engine::Sprite> landscapeBack;
    std::shared_ptr<engine::Sprite> landscapeFront;
    // Cloud n and bird n at index n - 1.
    std::vector<std::shared_ptr<engine::Sprite>> clouds;
    std::vector<std::shared_ptr<engine::Sprite>> birds;
    std::shared_ptr<engine::Sprite> buffaloCart;
    std::shared_ptr<engine::Sprite> cartWheel;
    std::shared_ptr<engine::Sprite> tractorSprite;
    std::shared_ptr<engine::Sprite> frontWheel;
    std::shared_ptr<engine::Sprite> backWheel;
    std::shared_ptr<engine::Sprite> dogSprite;

private:
    void startTheDrive();

    bool leaving_ = false;
};
