#pragma once

#include "common/Washing.h"
#include "nodes/Sprite.h"
#include "particles/ParticleSystem.h"

#include <array>
#include <memory>
#include <vector>

// Level 5, first half: the dirty red tractor in the farm yard. A column of ten tool buttons
// on the left shows five at a time; each brings its tool in from the right, and the child
// drags it over the tractor. The pump blows up the flat front tyre by itself, the brush
// scrubs both tyres, the soap bottle covers the body in foam, the shower washes the foam
// off and leaves drops that the cloth wipes away, the spray bottle dabs polish on and the
// polisher buffs it off; the vacuum, the sponge and the trowel take off the stain, the mud
// and the mud clods. Each step unlocks the next and ends with a star burst; when the five
// tools of the first page are done the column turns to the second page, and when every
// step that counts is done the tractor gleams and drives off (the drive scene).
class TrackterCleaningScene : public WashScene<TrackterCleaningScene, 10> {
public:
    static constexpr SceneValues kValues{"TrackterCleaningScene",
                                         SceneValues::Banner::Show,
                                         "Sounds/TruckCleaningSceneMusic.wav",
                                         true,
                                         "ParticalSystem/flowerShine.plist",
                                         true};
    // The tools are numbered from 1, as their buttons; a touched tool is tagged with its number.
    static constexpr int kFirstTool = 1;
    static constexpr bool kEndsInHand = true;
    static int tagOf(int n) { return n; }
    // The ten steps in the order a child plays them: the first page, then the second.
    static const Step kSteps[kToolCount];

    bool init() override;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    // The shower's spray, built on tool 5 and stopped.
    void ShowerParticle();
    // Brings tool n in from the right edge (a button touch).
    void generatedItems(int n);
    // The end of the pump's sequence: the tyre is up.
    void hideItem1();
    // Puts the brush away once both tyres are clean.
    void fadeOutBursh();
    void goToNextScene();

    // Tool n (1 to 10) and its button.
    engine::Sprite& tool(int n) const { return *toolSprites.at(static_cast<std::size_t>(n - 1)); }
    engine::Sprite& button(int n) const { return *toolButtons.at(static_cast<std::size_t>(n - 1)); }
    // Where a finger touches tool n: inside its box on the screen, clear of the button column.
    engine::Vec2 touchPointOn(int n) const;
    // Tool n is out and has been touched, so the finger's moves carry it.
    bool isGrabbed(int n) const { return tool(n).isVisible() && isTaken(n); }
    // Whether every step the tractor needs is done (the shine and the drive follow).
    bool isWashed() const;

    // The wash's rules for its tools (see WashScene).
    bool inHand(int n) const { return isGrabbed(n); }
    // A tool still sliding in stops where the finger holds it.
    void hold(int n);
    void tooEarly(int n) { putBack(n); }
    void follow(int n, engine::Vec2 point);
    // The tool's step is done: it and its button go for good.
    void putAway(const Step& step);
    // The tool was taken out too early: back to waiting, its button shown again.
    void putBack(int n);

    std::shared_ptr<engine::ParticleSystem> showerParticle;
    std::shared_ptr<engine::Sprite> backgroundSprite;
    std::shared_ptr<engine::Sprite> bgDecoration;
    std::shared_ptr<engine::Sprite> bgSpinner;
    std::shared_ptr<engine::Sprite> tractorSprite;
    std::shared_ptr<engine::Sprite> inflatedFrontTyre;
    std::shared_ptr<engine::Sprite> backTyre;
    std::shared_ptr<engine::Sprite> flatFrontTyre;
    std::shared_ptr<engine::Sprite> shineLayer;
    std::shared_ptr<engine::Sprite> tractorDust;
    std::shared_ptr<engine::Sprite> stainLayer;
    std::shared_ptr<engine::Sprite> frontTyreDust;
    std::shared_ptr<engine::Sprite> backTyreDust;
    std::shared_ptr<engine::Sprite> mudLayer;

    // The mud clods not yet picked off.
    std::vector<std::shared_ptr<engine::Sprite>> mudParticles;
    // Button n at index n - 1, tagged n.
    std::vector<std::shared_ptr<engine::Sprite>> toolButtons;
    // Marks waiting to be brought up by their tool, and those brought up and not yet wiped.
    std::vector<std::shared_ptr<engine::Sprite>> tool4Marks;
    std::vector<std::shared_ptr<engine::Sprite>> tool4Applied;
    std::vector<std::shared_ptr<engine::Sprite>> tool5Marks;
    std::vector<std::shared_ptr<engine::Sprite>> tool5Applied;
    std::vector<std::shared_ptr<engine::Sprite>> tool7Marks;
    std::vector<std::shared_ptr<engine::Sprite>> tool7Applied;
    // Tool n at index n - 1; tagged n by the first touch on it.
    std::vector<std::shared_ptr<engine::Sprite>> toolSprites;
    std::shared_ptr<engine::Sprite> tool2Effect;
    std::shared_ptr<engine::Sprite> tool7Effect;
    std::shared_ptr<engine::Sprite> tool9Effect;

    std::shared_ptr<engine::Sprite> currentTool;
    std::shared_ptr<engine::Sprite> currentButton;
    int tyresCleaned = 0;

    // Ids of the looping tool sounds; 0 while the sound is not playing.
    unsigned airSoundId = 0;
    unsigned rubSoundId = 0;
    unsigned showerSoundId = 0;
    unsigned spraySoundId = 0;
    unsigned machineSoundId = 0;

    bool inflating = false;
    bool stainCleared = false;
    bool mudCleared = false;
    bool tool4Pending = true;
    bool tool5Pending = true;
    bool frontTyrePending = true;
    bool backTyrePending = true;
    bool tool7Pending = true;
    bool tool8Pending = true;
    bool tool9Pending = true;
    bool tool10Pending = true;
    bool tool4Done = false;
    bool tool5Done = false;
    bool tool10Done = false;
    bool tool7Done = false;
    bool toolFinished = false;
    // Tools 6, 1, 4, 5 and 10 finished (the rows of the first page): all five turn the button
    // column to its second page.
    std::array<bool, 5> pageFlags{};
    bool frontRubStarted = false;
    bool backRubStarted = false;

private:
    void buildStage();

    // What each tool does (the rows of kSteps).
    void pump();
    void sprayShower();
    void vacuum(engine::Vec2 point);
    void sponge(engine::Vec2 point);
    void soap(engine::Vec2 point);
    void shower(engine::Vec2 point);
    void brush(engine::Vec2 point);
    void scrubTyre(engine::Sprite& dust, bool& pending, bool& rubStarted, bool& otherRubStarted);
    void sprayPolish(engine::Vec2 point);
    void trowel(engine::Vec2 point);
    void polish(engine::Vec2 point);
    void cloth(engine::Vec2 point);
    bool stainGone() const { return stainCleared; }
    bool mudGone() const { return mudCleared; }
    bool foamUp() const { return tool4Marks.empty(); }
    bool foamRinsed() const { return tool4Applied.empty(); }
    bool polishUp() const { return tool7Marks.empty(); }
    bool clodsPicked() const { return mudParticles.empty(); }
    bool polishBuffed() const { return tool7Applied.empty(); }
    bool dropsWiped() const { return tool5Applied.empty(); }
    void brushReleased();
    void pumped() { inflating = false; }
    void vacuumed() { stainCleared = false; }
    void sponged() { mudCleared = false; }
    void soaped();
    void showered();
    void brushed() { stopEveryLoop(); }
    void brushDown() { frontRubStarted = backRubStarted = false; }
    // Button n is on the page of the column that is on screen.
    bool onThisPage(int n) const { return stepOf(n).page == page_; }
    void polishSprayed() {
        tool7Pending = false;
        tool7Done = true;
    }
    void clodsDone() { tool8Pending = false; }
    void buffed() { tool9Pending = false; }
    void wiped() {
        tool10Pending = false;
        tool10Done = true;
    }
    std::vector<SpritePtr> stainLeft() const;
    std::vector<SpritePtr> mudLeft() const;
    std::vector<SpritePtr> foamLeft() const { return tool4Marks; }
    std::vector<SpritePtr> showerLeft() const;
    std::vector<SpritePtr> dustLeft() const;
    std::vector<SpritePtr> polishLeft() const { return tool7Marks; }
    std::vector<SpritePtr> clodsLeft() const { return mudParticles; }
    std::vector<SpritePtr> buffLeft() const { return tool7Applied; }
    std::vector<SpritePtr> dropsLeft() const { return tool5Applied; }

    void turnThePageIfDone();
    // Starts the working picture's cycle once; it runs on while its tool is out.
    void keepWorking(engine::Sprite& effect, const engine::ActionPtr& cycle);

    // The page of the button column on screen; the other page's buttons are hidden.
    int page_ = 1;
    bool shining_ = false;
    bool leaving_ = false;
};
