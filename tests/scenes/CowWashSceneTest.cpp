#include "GameHarness.h"

#include "nodes/GridNode.h"
#include "nodes/Sprite.h"
#include "scenes/farm/CowWashScene.h"
#include "scenes/menus/SelectionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using C = CowWashScene;
using SpriteList = std::vector<C::SpritePtr>;

constexpr Vec2 kPutAway{-100, -100};
constexpr Vec2 kFeedBox{260.84512f, 121.00003f};
constexpr Vec2 kCowPlace{473.80283f, 292};
// A point on the meadow, clear of every button, tool and picture that takes touches.
constexpr Vec2 kMeadow{800, 560};
constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";
constexpr const char* kShower = "Sounds/shower.wav";

Vec2 home(int tool) { return C::homePosition(tool); }

std::vector<Vec2> places(const SpriteList& list) {
    std::vector<Vec2> out;
    for (const auto& sprite : list)
        out.push_back(sprite->getPosition());
    return out;
}

class CowWashSceneTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void start() {
        game.start("CowWashScene");
        cow = dynamic_cast<C*>(game.layer());
        ASSERT_NE(cow, nullptr);
    }

    engine::Sprite& tool(int n) { return *cow->toolItems[static_cast<std::size_t>(n)]; }
    engine::Sprite& button(int n) { return *cow->toolButtons[static_cast<std::size_t>(n)]; }
    void at(Vec2 p, int id = 0) { game.move(p.x, p.y, id); }
    void press(int n) { game.tap(home(n).x, home(n).y); }
    // Presses the tool's button and keeps the finger on the tool, which now lies there.
    void takeUp(int n, int id = 0) { game.down(home(n).x, home(n).y, id); }
    void lift(int id = 0) { game.up(kMeadow.x, kMeadow.y, id); }
    // Moves the finger `times` times over each point, a little to and fro.
    void rub(const std::vector<Vec2>& points, int times, int id = 0) {
        for (Vec2 p : points)
            for (int k = 0; k < times; ++k)
                at({p.x + (k % 2 ? 2.0f : -2.0f), p.y}, id);
    }

    // A step played with its own tool, taken from its button and let go on the meadow: the
    // finger rubs over everything still left for the tool, as often as each picture needs.
    void play(int n) {
        const C::Step& step = C::stepOf(n);
        takeUp(n);
        rub(places((cow->*step.left)()), step.moves);
        lift();
    }
    void brushOff() { play(C::kBrush); }
    void catchInsects() { play(C::kNet); }
    void soapUp() { play(C::kSponge); }
    void showerOff() { play(C::kShower); }
    void dryOff() { play(C::kTowel); }
    // The first `steps` steps in the order the wash plays them.
    void washUpTo(int steps) {
        for (const C::Step& step : C::steps().first(static_cast<std::size_t>(steps)))
            play(step.tool);
    }

    std::size_t played(std::size_t mark, const std::string& file) {
        return GameHarness::countEffects(game.eventsSince(mark, "effect"), file);
    }

    GameHarness game;
    C* cow = nullptr;
};

// ---- the stage ------------------------------------------------------------------------------

TEST_F(CowWashSceneTest, AtTheStartTheChildSeesTheRipplingMeadowTheColumnAndTheDirtyCow) {
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/TruckCleaningSceneMusic.wav");
    EXPECT_EQ(game.host().callCount("showAddBanner"), 1u);
    for (const auto& wave : {cow->sceneryWave, cow->wheatWave, cow->waterWave})
        EXPECT_EQ(wave->getNumberOfRunningActions(), 1u) << "every wave container ripples";
    EXPECT_EQ(cow->sceneryLeft->getParent(), cow->sceneryWave.get());
    EXPECT_EQ(cow->sceneryRight->getParent(), cow->sceneryWave.get());
    EXPECT_EQ(cow->wheatSprite->getParent(), cow->wheatWave.get());
    EXPECT_EQ(cow->waterSprite->getParent(), cow->waterWave.get());

    ASSERT_EQ(cow->toolButtons.size(), 5u);
    for (int n = 0; n < C::kToolCount; ++n) {
        EXPECT_TRUE(button(n).isVisible()) << n;
        EXPECT_EQ(button(n).getTag(), n + 1);
        EXPECT_FALSE(tool(n).isVisible()) << n;
        EXPECT_EQ(tool(n).getPosition(), button(n).getPosition());
        EXPECT_EQ(tool(n).getTag(), engine::kNoTag);
        EXPECT_EQ(tool(n).getContentSize(), button(n).getContentSize()) << "a tool is the size of its button";
    }
    game.seconds(1);
    for (int n = 0; n < C::kToolCount; ++n)
        EXPECT_EQ(button(n).getScale() > 1.05f, n == C::kNet || n == C::kBrush) << "only buttons 3 and 4 pulse";

    EXPECT_EQ(cow->looseElements.size(), 7u);
    EXPECT_EQ(cow->insectSprites.size(), 8u);
    EXPECT_EQ(cow->soapSpots.size(), 20u);
    EXPECT_EQ(cow->dropSpots.size(), 32u);
    EXPECT_TRUE(cow->latheredSpots.empty());
    EXPECT_TRUE(cow->wetDrops.empty());
    for (const auto* list : {&cow->soapSpots, &cow->dropSpots, &cow->milkBottles})
        for (const auto& s : *list) {
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(s->getOpacity(), 0);
        }
    EXPECT_FALSE(cow->feedBox->isVisible());
    EXPECT_EQ(cow->feedBox->getOpacity(), 0);
    EXPECT_EQ(cow->feedPortion->getOpacity(), 0);
    EXPECT_EQ(cow->cowSprite->getPosition(), kCowPlace);
    EXPECT_FALSE(cow->showerParticle->isActive());
    EXPECT_EQ(cow->showerParticle->getParent(), &tool(C::kShower));
    EXPECT_EQ(cow->activeTool.get(), &tool(C::kSponge));
    EXPECT_EQ(cow->activeButton.get(), &button(C::kSponge));
}

// Every loose bit, insect, soap spot and drop spot lies on the cow: at its centre the cow
// alone draws something.
TEST(CowWashSceneArt, EverythingTheChildCleansLiesOnTheCow) {
    GameHarness game(GameHarness::Options{.drawing = true});
    game.start("CowWashScene");
    auto* cow = dynamic_cast<C*>(game.layer());
    ASSERT_NE(cow, nullptr);
    std::vector<std::pair<std::string, Vec2>> spots;
    const struct {
        const char* name;
        const SpriteList& list;
    } lists[] = {{"element", cow->looseElements},
                 {"insect", cow->insectSprites},
                 {"soap spot", cow->soapSpots},
                 {"drop spot", cow->dropSpots}};
    for (const auto& l : lists)
        for (std::size_t i = 0; i < l.list.size(); ++i)
            spots.emplace_back(std::string(l.name) + " " + std::to_string(i + 1), l.list[i]->getPosition());
    for (engine::Node* child : game.layer()->sortedChildren())
        if (child != cow->cowSprite.get())
            child->setVisible(false);
    std::vector<Vec2> points{{900, 600}};
    for (const auto& spot : spots)
        points.push_back(spot.second);
    const auto pixels = game.pixelsAt(points);
    for (std::size_t i = 0; i < spots.size(); ++i)
        EXPECT_NE(pixels[i + 1], pixels[0])
            << spots[i].first << " at " << spots[i].second.x << ", " << spots[i].second.y;
}

// The buttons keep 12 points apart, and the feed box keeps clear of the column: a tap meant
// for one never lands on its neighbour.
TEST_F(CowWashSceneTest, TheButtonsAndTheFeedBoxKeepClearOfEachOther) {
    constexpr float kGap = 12;
    auto gap = [](const engine::Rect& a, const engine::Rect& b) {
        const float dx = std::max(a.minX() - b.maxX(), b.minX() - a.maxX());
        const float dy = std::max(a.minY() - b.maxY(), b.minY() - a.maxY());
        return std::max(dx, dy);
    };
    for (int a = 0; a < C::kToolCount; ++a) {
        for (int b = a + 1; b < C::kToolCount; ++b)
            EXPECT_GE(gap(button(a).getBoundingBox(), button(b).getBoundingBox()), kGap) << a << " and " << b;
        EXPECT_GE(gap(cow->feedBox->getBoundingBox(), button(a).getBoundingBox()), kGap) << a;
    }
}

// ---- choosing tools -------------------------------------------------------------------------

TEST_F(CowWashSceneTest, ChoosingAToolShowsItAndBringsBackTheButtonOfTheToolPutDown) {
    const std::size_t mark = game.mark();
    press(C::kNet);
    EXPECT_EQ(played(mark, kClick), 1u);
    EXPECT_TRUE(cow->busy);
    EXPECT_TRUE(tool(C::kNet).isVisible());
    EXPECT_EQ(tool(C::kNet).getLocalZOrder(), 10);
    EXPECT_EQ(tool(C::kNet).getTag(), 4) << "the press lands on the tool it shows";
    EXPECT_FALSE(button(C::kNet).isVisible());
    EXPECT_EQ(button(C::kNet).getNumberOfRunningActions(), 0u) << "its pulse ends";
    EXPECT_EQ(button(C::kSponge).getNumberOfRunningActions(), 1u) << "the first press cues button 0";

    press(C::kBrush);
    EXPECT_FALSE(tool(C::kNet).isVisible());
    EXPECT_TRUE(button(C::kNet).isVisible()) << "the net's button comes back";
    EXPECT_EQ(button(C::kNet).getNumberOfRunningActions(), 1u);
    EXPECT_EQ(cow->activeTool.get(), &tool(C::kBrush));

    // Pressing the tool in hand again, where it lies on its hidden button, changes nothing.
    press(C::kBrush);
    EXPECT_TRUE(tool(C::kBrush).isVisible());
    EXPECT_FALSE(button(C::kBrush).isVisible());
    EXPECT_EQ(played(mark, kClick), 3u);
}

TEST_F(CowWashSceneTest, AToolLeftOnTheCowComesBackWhereItWasLeft) {
    takeUp(C::kBrush);
    at({300, 560});
    lift();
    press(C::kNet);
    EXPECT_FALSE(tool(C::kBrush).isVisible());
    press(C::kBrush);
    EXPECT_TRUE(tool(C::kBrush).isVisible());
    EXPECT_EQ(tool(C::kBrush).getPosition(), (Vec2{300, 560}));
}

// A tool dropped over another tool's button is picked up again by a touch on it: the button
// under it does not take the touch and swap the tools.
TEST_F(CowWashSceneTest, AToolInHandLyingOverAnotherButtonIsTakenByATouchOnIt) {
    takeUp(C::kBrush);
    at(home(C::kSponge));
    lift();
    const std::size_t mark = game.mark();
    game.down(home(C::kSponge).x, home(C::kSponge).y);
    EXPECT_EQ(played(mark, kClick), 0u);
    EXPECT_EQ(cow->activeTool.get(), &tool(C::kBrush));
    EXPECT_FALSE(tool(C::kSponge).isVisible());
    const Vec2 bit = cow->looseElements[0]->getPosition();
    at(bit);
    EXPECT_EQ(tool(C::kBrush).getPosition(), bit);
    lift();
    // Where the brush does not cover it, the sponge's button still works.
    press(C::kSponge);
    EXPECT_EQ(cow->activeTool.get(), &tool(C::kSponge));
}

// The order of the steps: a tool whose previous step is not done takes its tag when touched
// but does not move, whatever the drag.
TEST_F(CowWashSceneTest, EachToolWorksOnlyOnceTheStepBeforeItIsDone) {
    const struct {
        int tool;
        int stepsBefore;
        SpriteList C::*targets;
    } table[] = {
        {C::kNet, 0, &C::insectSprites},
        {C::kSponge, 1, &C::soapSpots},
        {C::kShower, 2, &C::dropSpots},
        {C::kTowel, 3, &C::dropSpots},
    };
    for (const auto& row : table) {
        SCOPED_TRACE("tool " + std::to_string(row.tool));
        start();
        washUpTo(row.stepsBefore);
        const SpriteList& targets = cow->*row.targets;
        const auto before = targets.size();
        takeUp(row.tool);
        EXPECT_EQ(tool(row.tool).getTag(), row.tool + 1);
        rub(places(targets), 10);
        lift();
        EXPECT_EQ(tool(row.tool).getPosition(), home(row.tool)) << "it did not move";
        EXPECT_EQ((cow->*row.targets).size(), before);
        EXPECT_FALSE(cow->toolDone[static_cast<std::size_t>(row.tool)]);
    }
}

// Touched before its turn, the net takes its tag and stays put; once the brush is done, any
// drag moves it, starting anywhere, as soon as a button press has put it in hand.
TEST_F(CowWashSceneTest, TheNetTouchedBeforeItsTurnLaterFollowsADragFromAnywhere) {
    takeUp(C::kNet);
    EXPECT_EQ(tool(C::kNet).getTag(), 4);
    at({600, 500});
    lift();
    EXPECT_EQ(tool(C::kNet).getPosition(), home(C::kNet));
    brushOff();
    EXPECT_FALSE(cow->busy);
    game.drag(kMeadow.x, kMeadow.y, 600, 500, 3);
    EXPECT_EQ(tool(C::kNet).getPosition(), home(C::kNet)) << "hidden, nothing in hand";
    press(C::kNet);
    game.drag(kMeadow.x, kMeadow.y, 600, 500, 3);
    EXPECT_EQ(tool(C::kNet).getPosition(), (Vec2{600, 500}));
}

// A finished tool's button stays away: a press where it stood neither clicks nor takes away
// the tool in hand, and the finished tool stays put away.
TEST_F(CowWashSceneTest, ThePlaceOfAFinishedToolsButtonTakesNoPress) {
    brushOff();
    ASSERT_TRUE(cow->toolDone[C::kBrush]);
    EXPECT_EQ(tool(C::kBrush).getPosition(), kPutAway);
    takeUp(C::kNet);
    at(kMeadow);
    lift();
    const std::size_t mark = game.mark();
    press(C::kBrush);
    EXPECT_EQ(played(mark, kClick), 0u);
    EXPECT_EQ(cow->activeTool.get(), &tool(C::kNet));
    EXPECT_TRUE(tool(C::kNet).isVisible());
    EXPECT_FALSE(button(C::kNet).isVisible());
    EXPECT_FALSE(tool(C::kBrush).isVisible());
    EXPECT_FALSE(button(C::kBrush).isVisible());
    EXPECT_EQ(tool(C::kBrush).getPosition(), kPutAway);
    game.drag(kMeadow.x, kMeadow.y, cow->insectSprites[0]->getPosition().x, cow->insectSprites[0]->getPosition().y, 2);
    EXPECT_LT(cow->insectSprites.size(), 8u) << "the net still works";
}

// ---- the tools at work ----------------------------------------------------------------------

// Ten moves over a spot take it from nothing to full or back; nine are not enough, and once
// it is full (or clean) that tool changes it no more.
TEST_F(CowWashSceneTest, ASpotTakesTenMovesUnderEachTool) {
    washUpTo(2);
    const struct {
        const char* what;
        int tool;
        SpriteList* from;
        SpriteList* to;
        std::function<void()> before;
    } table[] = {
        {"soaping", C::kSponge, &cow->soapSpots, &cow->latheredSpots, [] {}},
        {"rinsing", C::kShower, &cow->latheredSpots, nullptr, [this] { soapUp(); }},
        {"wetting", C::kShower, &cow->dropSpots, &cow->wetDrops, [] {}},
        {"drying", C::kTowel, &cow->wetDrops, nullptr, [this] { showerOff(); }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        row.before();
        const std::uint8_t start = row.to ? 0 : 250;
        const auto found = std::find_if(row.from->begin(), row.from->end(),
                                        [&](const auto& spot) { return spot->getOpacity() == start; });
        ASSERT_NE(found, row.from->end());
        const auto spot = *found;
        takeUp(row.tool);
        rub({spot->getPosition()}, 9);
        EXPECT_EQ(spot->getOpacity(), row.to ? 225 : 25);
        EXPECT_EQ(std::count(row.from->begin(), row.from->end(), spot), 1);
        rub({spot->getPosition()}, 1);
        EXPECT_EQ(std::count(row.from->begin(), row.from->end(), spot), 0);
        if (row.to) {
            EXPECT_EQ(std::count(row.to->begin(), row.to->end(), spot), 1);
        }
        rub({spot->getPosition()}, 3);
        EXPECT_EQ(spot->getOpacity(), row.to ? 250 : 0);
        lift();
    }
}

// Spots that fill up in the same move all leave the list together.
TEST_F(CowWashSceneTest, EverySpotUnderTheSpongeCountsAlsoWhenSeveralFillInOneMove) {
    washUpTo(2);
    takeUp(C::kSponge);
    const Vec2 p{560, 300};
    at(p);
    std::vector<engine::Sprite*> under;
    for (const auto& spot : cow->soapSpots)
        if (spot->getOpacity() > 0)
            under.push_back(spot.get());
    ASSERT_GE(under.size(), 3u);
    rub({p}, 9);
    for (auto* spot : under)
        EXPECT_EQ(spot->getOpacity(), 250);
    EXPECT_EQ(cow->latheredSpots.size(), under.size());
    EXPECT_EQ(cow->soapSpots.size(), 20 - under.size());
}

TEST_F(CowWashSceneTest, TheBrushShakesMoreWithEveryBitItTakesOff) {
    takeUp(C::kBrush);
    for (Vec2 bit : places(cow->looseElements)) {
        const auto left = cow->looseElements.size();
        at(bit);
        const auto taken = 7 - cow->looseElements.size();
        EXPECT_EQ(tool(C::kBrush).getNumberOfRunningActions(), taken) << "one wobble for every bit";
        if (cow->looseElements.size() < left) {
            EXPECT_EQ(cow->starParticle->getPosition(), bit);
        }
    }
    EXPECT_TRUE(cow->looseElements.empty());
    game.seconds(1.1);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(game.findByAsset("CowWashScene/falling elements/" + std::to_string(n) + ".png")->getOpacity(), 0);
}

// A step ends only when the finger lifts: taking off the last bit during a drag changes
// nothing until the release, a cancelled touch leaves it for the next release.
TEST_F(CowWashSceneTest, AStepEndsAtAReleaseNeverDuringADrag) {
    takeUp(C::kBrush);
    rub(places(cow->looseElements), 1);
    ASSERT_TRUE(cow->looseElements.empty());
    EXPECT_FALSE(cow->toolDone[C::kBrush]);
    EXPECT_TRUE(tool(C::kBrush).isVisible());
    game.cancel(400, 400);
    EXPECT_FALSE(cow->toolDone[C::kBrush]);

    const std::size_t mark = game.mark();
    game.tap(kMeadow.x, kMeadow.y);
    EXPECT_TRUE(cow->toolDone[C::kBrush]);
    EXPECT_EQ(played(mark, kSparkle), 1u);
    EXPECT_TRUE(cow->starParticle->isActive());
    EXPECT_FALSE(tool(C::kBrush).isVisible());
    EXPECT_EQ(tool(C::kBrush).getPosition(), kPutAway);
    EXPECT_FALSE(cow->busy);
    EXPECT_TRUE(cow->activeToolFinished);
    game.tap(kMeadow.x, kMeadow.y);
    EXPECT_EQ(played(mark, kSparkle), 1u) << "a step is done once";
}

// A second finger chooses the net while the first still holds the brush over the last bit:
// the brush's step ends at the first finger's release and the net stays in hand.
TEST_F(CowWashSceneTest, AStepEndingWhileTheNextToolIsInHandLeavesThatToolInHand) {
    takeUp(C::kBrush, 0);
    rub(places(cow->looseElements), 1, 0);
    game.down(home(C::kNet).x, home(C::kNet).y, 1);
    game.up(kMeadow.x, kMeadow.y, 0);
    ASSERT_TRUE(cow->toolDone[C::kBrush]);
    EXPECT_TRUE(cow->busy);
    EXPECT_FALSE(cow->activeToolFinished);
    EXPECT_TRUE(tool(C::kNet).isVisible());
    EXPECT_FALSE(button(C::kBrush).isVisible()) << "the finished brush's button stays away";
    EXPECT_EQ(button(C::kBrush).getNumberOfRunningActions(), 0u);
    rub(places(cow->insectSprites), 1, 1);
    game.up(kMeadow.x, kMeadow.y, 1);
    EXPECT_TRUE(cow->toolDone[C::kNet]);
    press(C::kSponge);
    EXPECT_FALSE(button(C::kNet).isVisible()) << "the net finished in hand: its button stays away";
}

// A thumb resting on the meadow while the child rubs never takes the tool from the rubbing
// finger, neither while it rests nor after it lifts: every step is still done by that finger.
TEST_F(CowWashSceneTest, AThumbRestingOnTheMeadowLeavesTheToolWithTheRubbingFinger) {
    for (int steps = 0; steps < C::kToolCount; ++steps) {
        start();
        washUpTo(steps);
        const C::Step& step = C::steps()[static_cast<std::size_t>(steps)];
        const int n = step.tool;
        takeUp(n, 0);
        at({300, 560}, 0);
        game.down(kMeadow.x, kMeadow.y, 1);
        at({310, 560}, 0);
        EXPECT_EQ(tool(n).getPosition(), (Vec2{310, 560})) << n;
        const auto spots = places((cow->*step.left)());
        const std::size_t half = spots.size() / 2;
        rub({spots.begin(), spots.begin() + static_cast<std::ptrdiff_t>(half)}, step.moves, 0);
        game.up(kMeadow.x, kMeadow.y, 1);
        rub({spots.begin() + static_cast<std::ptrdiff_t>(half), spots.end()}, step.moves, 0);
        EXPECT_TRUE((cow->*step.left)().empty()) << n << ": the rubbing finger did all the work";
        lift(0);
        EXPECT_TRUE(cow->isToolDone(n)) << n;
    }
}

// The cue on the sponge's button starts once the brush and the net are done, and later
// releases never pile more pulses on it.
TEST_F(CowWashSceneTest, TheCuesComeAtTheirStepsAndNeverPileUp) {
    press(C::kSponge);
    EXPECT_EQ(button(C::kSponge).getNumberOfRunningActions(), 0u) << "no cue while it is in hand";
    washUpTo(2);
    EXPECT_TRUE(button(C::kSponge).isVisible());
    EXPECT_EQ(button(C::kSponge).getNumberOfRunningActions(), 1u);
    for (int i = 0; i < 50; ++i)
        game.tap(kMeadow.x, kMeadow.y);
    EXPECT_EQ(button(C::kSponge).getNumberOfRunningActions(), 1u);
    EXPECT_EQ(button(C::kShower).getNumberOfRunningActions(), 0u);
    soapUp();
    EXPECT_EQ(button(C::kShower).getNumberOfRunningActions(), 1u) << "the soap done cues the shower";
}

// The shower's sound plays only while the shower is out and can work: touched before the soap
// is on, it stays silent; once it can work, its touch starts one loop, which stops when another
// tool is chosen, starts again when the shower rinses once more (even from a drag that began
// elsewhere), and stops for good with its step.
TEST_F(CowWashSceneTest, TheShowerSoundsOnlyWhileItIsOutAndCanWork) {
    press(C::kShower);
    game.down(home(C::kShower).x, home(C::kShower).y);
    at({500, 300});
    lift();
    EXPECT_EQ(played(0, kShower), 0u) << "too early: no hiss through the other steps";
    washUpTo(3);
    std::size_t mark = game.mark();
    press(C::kShower);
    ASSERT_EQ(played(mark, kShower), 1u);
    EXPECT_TRUE(cow->showerParticle->isActive());
    const unsigned first = game.eventsSince(mark, "effect").back()["id"];
    game.down(home(C::kShower).x, home(C::kShower).y);
    at({520, 560});
    lift();
    press(C::kTowel);
    EXPECT_FALSE(tool(C::kShower).isVisible());
    EXPECT_EQ(cow->showerSoundId, 0u) << "put down, it is silent";
    std::size_t stopsOfFirst = 0;
    for (const auto& e : game.eventsSince(mark, "effect"))
        stopsOfFirst += e["op"] == "stop" && e["id"].get<unsigned>() == first;
    EXPECT_EQ(stopsOfFirst, 1u);
    mark = game.mark();
    press(C::kShower);
    EXPECT_EQ(played(mark, kShower), 0u) << "chosen, not yet touched";
    game.down(kMeadow.x, kMeadow.y);
    at({530, 560});
    EXPECT_EQ(played(mark, kShower), 1u) << "rinsing again, it sounds again";
    lift();
    showerOff();
    ASSERT_TRUE(cow->toolDone[C::kShower]);
    EXPECT_EQ(played(mark, kShower), 1u) << "one loop at a time";
    EXPECT_FALSE(cow->showerParticle->isActive());
    EXPECT_EQ(cow->showerSoundId, 0u);
}

// Every step's sparkle plays to its end: no sound is stopped but a tool's loop.
TEST_F(CowWashSceneTest, EveryFinishedStepsRewardIsHeard) {
    washUpTo(5);
    EXPECT_EQ(GameHarness::countHeardToTheEnd(game.events("effect"), kSparkle), 5u);
}

// ---- feeding and the end --------------------------------------------------------------------

TEST_F(CowWashSceneTest, AtTheTowelsReleaseTheFeedBoxFadesInAndTheCowStepsAside) {
    washUpTo(4);
    EXPECT_FALSE(cow->feedBox->isVisible());
    EXPECT_TRUE(cow->feedingPending);
    dryOff();
    EXPECT_TRUE(cow->feedBox->isVisible());
    EXPECT_FALSE(cow->feedingPending);
    game.seconds(1.5);
    EXPECT_NEAR(cow->feedBox->getOpacity(), 128, 10);
    EXPECT_NEAR(cow->feedPortion->getOpacity(), 128, 10);
    EXPECT_NEAR(cow->cowSprite->getPositionX(), kCowPlace.x + 50, 3);
    game.seconds(1.6);
    EXPECT_EQ(cow->cowSprite->getPosition(), (Vec2{kCowPlace.x + 100, kCowPlace.y}));
    EXPECT_EQ(cow->feedBox->getOpacity(), 255);
    game.tap(kMeadow.x, kMeadow.y);
    EXPECT_EQ(cow->cowSprite->getNumberOfRunningActions(), 0u) << "the feeding comes once";
}

// One tap or two on the feed box: the feed flies to the cow's mouth, the box vanishes 4 s after
// the first tap, the bottles fade in and the level map comes back 7 s after it, once.
TEST_F(CowWashSceneTest, TheFeedingRunLeavesSevenSecondsAfterTheFirstTapHoweverOftenTheBoxIsTapped) {
    for (const double second : {-1.0, 0.5, 2.5, 3.9}) {
        SCOPED_TRACE(second);
        start();
        washUpTo(5);
        const std::size_t mark = game.mark();
        game.tap(kFeedBox.x, kFeedBox.y);
        EXPECT_TRUE(cow->busy);
        EXPECT_EQ(cow->starParticle->getPosition(), kFeedBox);
        double clock = 2 / 60.0;
        if (second > 0) {
            game.seconds(second - clock);
            game.tap(kFeedBox.x, kFeedBox.y);
            clock = second + 2 / 60.0;
        }
        game.seconds(4.05 - clock);
        EXPECT_FALSE(cow->feedBox->isVisible());
        EXPECT_EQ(cow->feedPortion->getScale(), 0);
        EXPECT_GE(played(mark, kSparkle), 1u);
        game.seconds(2.8);
        ASSERT_EQ(game.runningClass(), "CowWashScene");
        EXPECT_GT(cow->milkBottles[0]->getOpacity(), 200);
        game.seconds(0.3);
        const auto replaced = game.eventsSince(mark, "replace");
        ASSERT_EQ(replaced.size(), 1u);
        EXPECT_EQ(replaced[0]["class"], "SelectionScene");
        EXPECT_EQ(replaced[0]["transition"], "jumpzoom");
        EXPECT_EQ(replaced[0]["duration"].get<double>(), 2);
        EXPECT_NEAR(replaced[0]["t"].get<double>() - game.eventsSince(mark, "input")[0]["t"].get<double>(), 7, 0.05);
        EXPECT_EQ(SelectionScene::level, 9);
        bool stoppedAll = false;
        for (const auto& e : game.eventsSince(mark, "effect"))
            stoppedAll |= e["op"] == "stopAll";
        EXPECT_TRUE(stoppedAll);
        game.seconds(2.5);
        EXPECT_EQ(game.runningClass(), "SelectionScene");
        EXPECT_EQ(game.eventsSince(mark, "replace").size(), 1u);
    }
}

// The heap of feed stands above the box's rim, where the child is most likely to tap.
TEST_F(CowWashSceneTest, ATapOnTheHeapOfFeedFeedsTheCowToo) {
    washUpTo(5);
    const engine::Rect heap = cow->feedPortion->getWorldBoundingBox();
    const Vec2 onHeap{heap.minX() + heap.size.width / 2, heap.maxY() - 20};
    ASSERT_GT(onHeap.y, cow->feedBox->getBoundingBox().maxY()) << "above the box itself";
    game.tap(onHeap.x, onHeap.y);
    EXPECT_TRUE(cow->busy);
    EXPECT_EQ(cow->starParticle->getPosition(), onHeap);
    game.seconds(7.1);
    EXPECT_EQ(game.eventsSince(0, "replace").back()["class"], "SelectionScene");
}

// ---- a careless child -----------------------------------------------------------------------

// Random touches of several fingers (with cancels, the back key and a trip to the background)
// before and between the steps never break the level: each step can still be done, nothing is
// left off screen but the finished tools, no opacity runs past its ends, and the feeding still
// leaves for the level map.
TEST_F(CowWashSceneTest, ACarelessChildCanAlwaysFinish) {
    std::mt19937 random(8);
    std::uniform_real_distribution<float> x(-40, 1000), y(-40, 680);
    std::uniform_int_distribution<int> kind(0, 9), finger(0, 2);
    auto mess = [&](int touches) {
        for (int i = 0; i < touches; ++i) {
            const int id = finger(random);
            switch (kind(random)) {
            case 0:
                game.down(x(random), y(random), id);
                break;
            case 1:
            case 2:
                game.up(x(random), y(random), id);
                break;
            case 3:
                game.cancel(x(random), y(random), id);
                break;
            case 4:
                press(std::uniform_int_distribution<int>(0, 4)(random));
                break;
            case 5:
                game.key(6);
                break;
            default:
                game.move(x(random), y(random), id);
                break;
            }
        }
        for (int id = 0; id < 3; ++id)
            game.up(kMeadow.x, kMeadow.y, id);
        // The tool in hand may lie on another tool's button: drag it out of the way.
        game.drag(kMeadow.x, kMeadow.y, kMeadow.x, kMeadow.y, 1);
    };
    const std::function<void()> steps[] = {[this] { brushOff(); }, [this] { catchInsects(); }, [this] { soapUp(); },
                                           [this] { showerOff(); }, [this] { dryOff(); }};
    const int tools[] = {C::kBrush, C::kNet, C::kSponge, C::kShower, C::kTowel};
    for (int s = 0; s < 5; ++s) {
        mess(300);
        game.director().stopAnimation();
        game.move(400, 400);
        game.director().startAnimation();
        game.frames(1);
        steps[s]();
        EXPECT_TRUE(cow->toolDone[static_cast<std::size_t>(tools[s])]) << "step " << s + 1;
        // Every spot stays a whole number of steps between clean and full, in the list that
        // matches its opacity.
        const struct {
            const SpriteList& list;
            int low, high;
        } states[] = {{cow->soapSpots, 0, 225},
                      {cow->latheredSpots, 25, 250},
                      {cow->dropSpots, 0, 225},
                      {cow->wetDrops, 25, 250}};
        for (const auto& st : states)
            for (const auto& spot : st.list) {
                EXPECT_EQ(spot->getOpacity() % 25, 0);
                EXPECT_GE(spot->getOpacity(), st.low);
                EXPECT_LE(spot->getOpacity(), st.high);
            }
        EXPECT_LE(cow->soapSpots.size() + cow->latheredSpots.size(), 20u);
        EXPECT_LE(cow->dropSpots.size() + cow->wetDrops.size(), 32u);
    }
    for (int n = 0; n < C::kToolCount; ++n) {
        EXPECT_EQ(tool(n).getPosition(), kPutAway);
        EXPECT_FALSE(tool(n).isVisible());
        EXPECT_FALSE(button(n).isVisible());
    }
    ASSERT_TRUE(cow->feedBox->isVisible());
    game.tap(kFeedBox.x, kFeedBox.y);
    game.seconds(9.2);
    EXPECT_EQ(game.runningClass(), "SelectionScene");
    EXPECT_EQ(SelectionScene::level, 9);
}

TEST_F(CowWashSceneTest, TheBackKeyShowsTheExitDialogAndTheDragGoesOn) {
    takeUp(C::kBrush);
    at({300, 560});
    game.key(6);
    EXPECT_EQ(game.host().callCount("showExitDialogue"), 1u);
    at({320, 560});
    EXPECT_EQ(tool(C::kBrush).getPosition(), (Vec2{320, 560}));
    bool logged = false;
    for (const auto& e : game.events("log"))
        logged |= e["text"] == "You pressed back button";
    EXPECT_TRUE(logged);
}

} // namespace
