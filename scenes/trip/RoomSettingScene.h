#pragma once

#include "common/Indicator.h"
#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

#include <array>
#include <memory>
#include <vector>

// Level 4: the dusty farmhouse room. The hint hand points at the closed window; a tap opens
// it, and when that finger lifts a tray of nine buttons shows along the bottom and right
// edges. First the two pulsing tools: the feather duster sweeps the three cobwebs away and
// the mop scrubs the dirt off the floor. Then faint outlines show where the furniture goes,
// and each of the seven furnishing buttons brings a piece into the room, which the child
// drags onto its outline. Each task ends with a star burst at its tray button; the release
// after the ninth opens level 5.
class RoomSettingScene : public SceneClass<RoomSettingScene> {
public:
    static constexpr SceneValues kValues{"RoomSettingScene",
                                         SceneValues::Banner::Show,
                                         "Sounds/TruckCleaningSceneMusic.wav",
                                         true,
                                         "ParticalSystem/flowerShine.plist",
                                         true};

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    void goToSelectionScene();

    // Whether both tools have finished, so the tray hands out furniture.
    bool isFurnishingPhase() const { return areCobwebsDone && isFloorDone; }

    Indicator indicator;
    std::shared_ptr<engine::Sprite> background;
    std::shared_ptr<engine::Sprite> closedWindow;
    std::shared_ptr<engine::Sprite> openWindow;
    // Button n at index n - 1, tagged n.
    std::vector<std::shared_ptr<engine::Sprite>> trayButtons;
    // Where piece n belongs, at index n - 1, tagged n; the same picture as the piece.
    std::vector<std::shared_ptr<engine::Sprite>> pieceOutlines;
    // The flames in the fireplace outline: a steady low fire and a flare fading over it.
    std::shared_ptr<engine::Sprite> steadyFire;
    std::shared_ptr<engine::Sprite> flickeringFire;
    // Piece n at index n - 1: the duster (4), the mop (7) and seven furnishings. A piece is
    // tagged with its number when it is first touched.
    std::vector<std::shared_ptr<engine::Sprite>> pieces;
    std::shared_ptr<engine::Sprite> floorDirt;
    // Tagged 1 to 3.
    std::vector<std::shared_ptr<engine::Sprite>> cobwebs;

    bool isDragging = false;
    // A piece is out of the tray and not yet done; the tray hands out nothing else.
    bool isBusy = false;
    bool isWindowOpen = false;
    bool isTrayShown = false;
    bool areCobwebsDone = false;
    bool isFloorDone = false;
    // Piece n not yet done, at index n - 1.
    std::array<bool, 9> piecePending{};
    // Cobweb k touched by the duster (0 or 1), at index k - 1.
    std::array<int, 3> webCleared{};
    // 0 dirt left, 1 floor clean, 2 outlines shown.
    int floorState = 0;
    int doneCount = 0;

private:
    engine::Sprite& piece(int n) const { return *pieces[static_cast<std::size_t>(n - 1)]; }
    engine::Sprite& button(int n) const { return *trayButtons[static_cast<std::size_t>(n - 1)]; }
    engine::Sprite& outline(int n) const { return *pieceOutlines[static_cast<std::size_t>(n - 1)]; }
    void takeFromTray(int n);
    void dragFurnishing(int n, engine::Vec2 point);
    void dragDuster(engine::Vec2 point);
    void dragMop(engine::Vec2 point);
    // A finished task: the burst at the task's tray button and the sparkle.
    void celebrate(int n);
    bool isTaken(int n) const { return pieceTaken_[static_cast<std::size_t>(n - 1)]; }

    // Piece n has been touched (it is tagged n then): from then on moves drag it.
    std::array<bool, 9> pieceTaken_{};
};
