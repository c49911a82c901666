#pragma once

#include "common/Indicator.h"
#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

#include <memory>
#include <vector>

// Level 1: the last day of school. The teacher's speech bubble shows two lines, then the hint
// hand points at the closed school bag. A tap opens it and the twelve pieces of stationery on
// the desks start to pulse; the child drags each one into the bag. A piece that touches the
// open bag drops in with a star burst, a piece let go elsewhere jumps back to its desk. The
// twelfth piece ends the level at once and the level map returns with level 2 open.
class ClassroomScene : public SceneClass<ClassroomScene> {
public:
    static constexpr SceneValues kValues{"ClassroomScene",
                                         SceneValues::Banner::Show,
                                         "Sounds/TruckCleaningSceneMusic.wav",
                                         true,
                                         "ParticalSystem/flowerShine.plist",
                                         true};

    using SpritePtr = std::shared_ptr<engine::Sprite>;

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    // The two lines of the intro, shown on the board one after the other.
    void congratulationLine();
    void VictoryLine();
    // The intro is over: the board goes away and the hint hand points at the bag.
    void endScene();
    // Puts item n (1 to 12) into the open bag.
    void createItems(int n);
    void goToSelectionScene();

    Indicator indicator;

    SpritePtr background;
    SpritePtr table1, table2, table3, table4, table5, table6;

    SpritePtr teacher;
    SpritePtr teacherHair, teacherEyeBalls, teacherLens, teacherCloseEyes, teacherLips, teacherSpeaking;

    SpritePtr pupil1;
    SpritePtr pupil1EyeBalls, pupil1Lens, pupil1CloseEyes, pupil1Hand1, pupil1Hand2, pupil1Lips, pupil1Smile;
    SpritePtr pupil2;
    SpritePtr pupil2EyeBalls, pupil2Lens, pupil2CloseEyes, pupil2Hand1, pupil2Hand2, pupil2Lips;
    SpritePtr pupil3;
    SpritePtr pupil3EyeBalls, pupil3Lens, pupil3CloseEyes, pupil3Hand1, pupil3Hand2, pupil3Lips, pupil3Smile;
    SpritePtr pupil4;
    SpritePtr pupil4CloseEyes, pupil4Hand2;

    // Exactly one of the two bag pictures is visible; they stand at the same place.
    SpritePtr openBag;
    SpritePtr closedBag;

    // The stationery on the desks, item n at index n - 1, tagged n.
    std::vector<SpritePtr> tableItems;

    SpritePtr popUp;
    SpritePtr congratulationText;
    SpritePtr victoryText;

    // The item being dragged; it matters only while isDragging is true.
    SpritePtr selectedItem;
    bool isDragging = false;
    bool isIntroOver = false;
    bool isBagOpen = false;
    // Items already in the bag.
    int placedCount = 0;

    // Where item n lies on the desks and its z-order there.
    static engine::Vec2 homePosition(int n);
    static int homeZOrder(int n);

private:
    void buildStage();
    void openTheBag();
    void putBack(const SpritePtr& item);
    // Ends the drag of selectedItem, sending it home.
    void dropTheDrag();

    // The finger that picked selectedItem: only it drags the item.
    int draggingTouch_ = -1;
};
