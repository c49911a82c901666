#pragma once

#include "common/SceneFrame.h"
#include "nodes/Sprite.h"

#include <memory>

// Level 2: where does the family go? An open travel book lies in front of mom, dad and the
// kid, one place per page: the village on top, the seaside under it, the farm at the bottom.
// A tap on the village or the seaside page turns it away to show the next one; a tap on the
// farm page chooses the farm: a tick, stars, and two seconds later the level map with level 3
// open.
class TravelSelectionScene : public SceneClass<TravelSelectionScene> {
public:
    static constexpr SceneValues kValues{"TravelSelectionScene",
                                         SceneValues::Banner::Show,
                                         "Sounds/mainmusic.wav",
                                         false,
                                         "ParticalSystem/flowerShine.plist",
                                         true};

    using SpritePtr = std::shared_ptr<engine::Sprite>;

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;

    // Turn the front page away, uncovering the next place.
    void showSeaSideView();
    void showFarmSideView();
    // The farm is chosen: the tick and the stars, and the level map two seconds later.
    void goToSelectionScene();
    void goToLevel();

    SpritePtr background;
    SpritePtr bluePanel;
    SpritePtr mom, dad, kid;
    SpritePtr travelBook;
    SpritePtr choiceTick;
    // The three pages lie on top of each other on the book, pinned at their top-left corner.
    SpritePtr villagePage, seasidePage, farmPage;
    SpritePtr instructionBoard;
    SpritePtr instructionText;
    // Exactly one caption is visible: the one of the page in front.
    SpritePtr farmCaption, villageCaption, seasideCaption;

private:
    void buildStage();
    // Whether the page takes a tap at the point (in the book's space).
    static bool pageHit(const SpritePtr& page, engine::Vec2 point);
    void turnAway(const SpritePtr& page);
    void showFrontCaption();
    void celebrate();

    bool villageTurned_ = false;
    bool seasideTurned_ = false;
};
