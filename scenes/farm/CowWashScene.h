#pragma once

#include "common/Washing.h"
#include "nodes/GridNode.h"
#include "nodes/Sprite.h"
#include "particles/ParticleSystem.h"

#include <array>
#include <memory>
#include <vector>

// Level 8: washing and feeding the cow. Five tools wait in a column of buttons at the left
// edge. The brush takes seven bits of mud and straw off the cow, the bug net catches eight
// insects, the sponge soaps twenty spots, the shower rinses the soap off while it wets
// thirty-two drop spots, and the towel dries the drops. A tool works only once the step
// before it is done, and each step ends, at a finger's release, with a star burst. Then a
// feed box fades in while the cow steps aside; a tap on it sends the feed to her mouth, three
// milk bottles fade in and the level map comes back with level 9 open.
class CowWashScene : public WashScene<CowWashScene, 5> {
public:
    static constexpr SceneValues kValues{
        "CowWashScene", SceneValues::Banner::Show,          "Sounds/TruckCleaningSceneMusic.wav",
        true,           "ParticalSystem/flowerShine.plist", true};

    // The tools by their number: the button and tool picture n at index n. A touched tool is
    // tagged n + 1, as its button.
    enum Tool { kSponge = 0, kTowel = 1, kShower = 2, kNet = 3, kBrush = 4 };
    static constexpr int kFirstTool = 0;
    // A step ends at any release once its work is done, also with its tool put down.
    static constexpr bool kEndsInHand = false;
    static int tagOf(int n) { return n + 1; }
    // The five steps in the order a child plays them.
    static const Step kSteps[kToolCount];

    bool init() override;
    // Puts the shower's spray on the shower, stopped.
    void ShowerParticle();
    // Selects tool n - 1 (n is a button's tag): the tool in hand goes away and its button
    // comes back, unless that tool has just finished; the chosen tool shows where it was left.
    void generatedItems(int n);
    // The feed box fades in while the cow steps 100 points to the right.
    void cowEatingScene();
    // The milk bottles fade in; then the level is left.
    void showMilkBottles();
    void goToSelectionScene();

    // A touch picks a button, a tool or the feed box; the tool in hand works as it is dragged;
    // a release ends the steps whose work is done.
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    std::shared_ptr<engine::ParticleSystem> showerParticle;

    SpritePtr backgroundSprite, wheatSprite, sceneryLeft, sceneryRight, waterSprite;
    // The three rippling containers: the two side sceneries, the wheat, the lake's water.
    std::shared_ptr<engine::GridNode> sceneryWave, wheatWave, waterWave;

    // Button n at index n, tagged n + 1; tool n lies on it until it is taken.
    std::vector<SpritePtr> toolButtons;
    std::vector<SpritePtr> toolItems;
    SpritePtr cowSprite;

    std::vector<SpritePtr> looseElements;
    std::vector<SpritePtr> insectSprites;
    std::vector<SpritePtr> milkBottles;
    // The spots still to soap, and those soaped and not yet rinsed.
    std::vector<SpritePtr> soapSpots;
    std::vector<SpritePtr> latheredSpots;
    // The spots still to wet, and those wet and not yet dried.
    std::vector<SpritePtr> dropSpots;
    std::vector<SpritePtr> wetDrops;

    SpritePtr feedBox, feedPortion;

    SpritePtr activeButton;
    SpritePtr activeTool;
    // A tool has been chosen (or the feed box tapped) and its step is not yet done: the only
    // state in which a tool can be dragged.
    bool busy = false;
    // The tool in hand has just finished: its button does not come back.
    bool activeToolFinished = false;
    bool feedingPending = true;
    // The looping shower sound, 0 while it is not playing.
    unsigned showerSoundId = 0;

    // Where tool n lies in the column, on its button.
    static engine::Vec2 homePosition(int tool);
    // Where the shower's spray leaves the shower head, in the shower's own space.
    static engine::Vec2 sprayPoint();

    // The wash's rules for its tools (see WashScene): a tool works while it is in hand and
    // the child is busy with it; taken too early it simply does not move.
    engine::Sprite& tool(int n) const { return *toolItems[static_cast<std::size_t>(n)]; }
    bool inHand(int n) const { return isTaken(n) && busy && tool(n).isVisible(); }
    void tooEarly(int) {}
    void hold(int) {}
    void follow(int n, engine::Vec2 point) { tool(n).setPosition(point); }
    // Tool n's step is over: the tool put away for good, off the screen.
    void putAway(const Step& step);

private:
    void buildStage();
    engine::Sprite& button(int n) const { return *toolButtons[static_cast<std::size_t>(n)]; }
    void pressButtons(engine::Vec2 point);
    void startFeeding(engine::Vec2 point);
    void feedingDone();

    // What each tool does (the rows of kSteps).
    void sprayShower() { showerParticle->resetSystem(); }
    void soap(engine::Vec2 point);
    void dry(engine::Vec2 point);
    void rinse(engine::Vec2 point);
    void catchInsects(engine::Vec2 point);
    void brush(engine::Vec2 point);
    bool soaped() const { return soapSpots.empty(); }
    bool dried() const { return wetDrops.empty(); }
    bool rinsed() const { return latheredSpots.empty() && dropSpots.empty(); }
    bool insectsCaught() const { return insectSprites.empty(); }
    bool brushed() const { return looseElements.empty(); }
    void soapDone() { cue(button(kShower)); }
    void showerDone() { showerParticle->stopSystem(); }
    std::vector<SpritePtr> soapLeft() const { return soapSpots; }
    std::vector<SpritePtr> wetLeft() const { return wetDrops; }
    std::vector<SpritePtr> showerLeft() const;
    std::vector<SpritePtr> insectsLeft() const { return insectSprites; }
    std::vector<SpritePtr> bitsLeft() const { return looseElements; }

    // Starts the "touch me next" pulse on a button, unless it already pulses.
    void cue(engine::Sprite& target);

    bool leaving_ = false;
};
