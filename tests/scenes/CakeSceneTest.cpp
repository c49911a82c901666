#include "GameHarness.h"

#include "common/Levels.h"
#include "common/Stage.h"
#include "scenes/farm/CakeScene.h"
#include "scenes/menus/SelectionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

// What finishing the kitchen writes: the level after it in the level table (itself while it is
// the last).
int openedByTheKitchen() { return levels::playedIn("CakeScene")->opens; }

using engine::Rect;
using engine::Vec2;

// Where each ingredient stands, and where a test taps it: the milk's lower half lies over the
// hidden cherries' place, and a tap there also selects them (with a click of their own).
constexpr Vec2 kToolTaps[CakeScene::kToolCount] = {
    {877.7465f, 174}, {772.9578f, 152}, {247.32393f, 159.00003f}, {101.9718f, 215}, {193.23946f, 93.00003f}};
constexpr Vec2 kFruitHomes[CakeScene::kFruitCount] = {
    {146.76053f, 160.99995f}, {192.39438f, 154.00002f}, {96.9014f, 151.99997f}};
constexpr Vec2 kOnTheCake{420, 210};
constexpr Vec2 kKnifeHome{819.43665f, 109.000015f};
constexpr Vec2 kOnTheCream{600, 230};
constexpr Vec2 kPiece{142.53522f, 146.00003f};
constexpr Vec2 kPieceFlightEnd{231.2676f, 317};
// A point in fruit 1's box that no ingredient covers.
constexpr Vec2 kFruit1Only{160, 140};
constexpr Vec2 kEmptyWorktop{620, 70};

// From the first tap on an ingredient to the check of the pan: fly 1 s, pour 2 s, 1 s more.
constexpr double kRunSeconds = 4;
constexpr double kCookingSeconds = 14;

constexpr const char* kClick = "Sounds/click.mp3";
constexpr const char* kSparkle = "Sounds/sparkle.mp3";

class CakeSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.start("CakeScene");
        ASSERT_NE(scene(), nullptr);
    }
    CakeScene* scene() { return dynamic_cast<CakeScene*>(game.layer()); }
    engine::Sprite& tool(int k) { return *scene()->tableTools[static_cast<std::size_t>(k - 1)]; }
    engine::Sprite& fruit(int n) { return *scene()->cakeFruits[static_cast<std::size_t>(n - 1)]; }
    void tap(Vec2 p, int id = 0) { game.tap(p.x, p.y, id); }
    void drag(Vec2 from, Vec2 to, int steps = 10) { game.drag(from.x, from.y, to.x, to.y, steps); }
    void tapTool(int k) { tap(kToolTaps[k - 1]); }
    void pourAll() {
        for (int k = 1; k <= CakeScene::kToolCount; ++k)
            tapTool(k);
    }
    // All five tapped at once, then the whole cooking: the cake is out.
    void bake() {
        pourAll();
        game.seconds(kRunSeconds + kCookingSeconds + 0.2);
        ASSERT_TRUE(scene()->cakeBase->isVisible());
    }
    void decorate() {
        for (const Vec2 home : kFruitHomes)
            drag(home, kOnTheCake);
    }
    void cut() { drag(kKnifeHome, kOnTheCream, 12); }
    std::size_t played(std::size_t mark, const char* file) {
        return GameHarness::countEffects(game.eventsSince(mark, "effect"), file);
    }
    std::size_t replacesToTheMap(std::size_t mark) {
        std::size_t count = 0;
        for (const auto& e : game.eventsSince(mark, "replace"))
            count += e["class"] == "SelectionScene";
        return count;
    }

    GameHarness game;
};

bool near(Vec2 a, Vec2 b, float within = 0.5f) {
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within;
}

// How far apart two boxes are: 0 or less when they touch or overlap.
float gapBetween(const Rect& a, const Rect& b) {
    const float dx = std::max(a.minX() - b.maxX(), b.minX() - a.maxX());
    const float dy = std::max(a.minY() - b.maxY(), b.minY() - a.maxY());
    return std::max(dx, dy);
}

bool onScreen(Vec2 p) { return p.x >= 0 && p.x <= 960 && p.y >= 0 && p.y <= 640; }

TEST_F(CakeSceneTest, TheKitchenOpensWithFivePulsingIngredientsAndTheEmptyPan) {
    CakeScene* c = scene();
    EXPECT_EQ(game.director().audio().currentMusic(), "Sounds/TruckCleaningSceneMusic.wav");
    EXPECT_EQ(game.host().callCount("showAddBanner"), 1u);
    for (const auto* shown : {&c->backgroundSprite, &c->shelfBackSprite, &c->shelfSprite, &c->kidRig, &c->momRig,
                              &c->dadRig, &c->panSprite, &c->panInnerSprite}) {
        EXPECT_TRUE((*shown)->isVisible());
        EXPECT_EQ((*shown)->getOpacity(), 255);
    }
    for (int k = 1; k <= CakeScene::kToolCount; ++k)
        EXPECT_TRUE(tool(k).isVisible()) << k;
    // Drawn but clear until they fade in.
    for (const auto* clear : {&c->panLidSprite, &c->panItem1, &c->panItem5, &c->cakeCut})
        EXPECT_EQ((*clear)->getOpacity(), 0);
    for (const auto& stream : c->pourStream)
        EXPECT_EQ(stream->getOpacity(), 0);
    EXPECT_EQ(c->pourStream.size(), 4u);
    for (const auto* hidden :
         {&c->timerSprite, &c->cakeBase, &c->cakeTopping, &c->cakePiece, &c->plateSprite, &c->knifeSprite})
        EXPECT_FALSE((*hidden)->isVisible());
    EXPECT_FALSE(c->mixtureRipple->isVisible());
    for (const auto& f : c->cakeFruits)
        EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(c->hintHand.getIndicator()->isVisible());
    EXPECT_FALSE(c->starParticle->isActive());

    game.seconds(1);
    for (int k = 1; k <= CakeScene::kToolCount; ++k)
        EXPECT_NEAR(tool(k).getScale(), 1.1f, 0.01f) << k;
    game.seconds(1);
    for (int k = 1; k <= CakeScene::kToolCount; ++k)
        EXPECT_NEAR(tool(k).getScale(), 1.0f, 0.01f) << k;
}

// Ingredient k: where it pours, its turn and z-order while it pours, whether it shows a stream
// and which picture shows in the pan after it.
struct PourCase {
    int k;
    Vec2 place;
    float turn;
    int z;
    bool stream;
    int panItem;
};

// clang-format off
constexpr PourCase kPourCases[] = {
    {1, {638.8732f, 341.99997f}, -45, 10, true,  1},
    {2, {638.8732f, 341.99997f}, -45,  3, true,  0},
    {3, {291.26758f, 318},        45, 10, true,  0},
    {4, {291.26758f, 318},        45, 10, true,  0},
    {5, {291.26758f, 318},        45, 10, false, 5},
};
// clang-format on

TEST(CakeScene, EachIngredientFliesBesideThePanTipsPoursAndGoes) {
    for (const PourCase& pc : kPourCases) {
        SCOPED_TRACE("ingredient " + std::to_string(pc.k));
        GameHarness game;
        game.start("CakeScene");
        auto* c = dynamic_cast<CakeScene*>(game.layer());
        engine::Sprite& ingredient = *c->tableTools[static_cast<std::size_t>(pc.k - 1)];
        const auto index = static_cast<std::size_t>(pc.k - 1);
        game.seconds(0.5);
        auto mark = game.mark();
        game.tap(kToolTaps[index].x, kToolTaps[index].y);
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), kClick), 1u);
        EXPECT_TRUE(c->busy);
        const float scaleWhenTapped = ingredient.getScale();
        game.seconds(0.9);
        EXPECT_FALSE(near(ingredient.getPosition(), pc.place)) << "still flying";
        EXPECT_EQ(ingredient.getScale(), scaleWhenTapped) << "its pulse has ended";
        EXPECT_TRUE(c->pourPending[index]);
        game.seconds(0.2);
        EXPECT_TRUE(near(ingredient.getPosition(), pc.place));
        EXPECT_FALSE(c->pourPending[index]);
        EXPECT_EQ(ingredient.getLocalZOrder(), pc.z);
        game.seconds(1);
        EXPECT_NEAR(ingredient.getRotation(), pc.turn, 0.01f);
        for (int other = 1; other <= 4; ++other) {
            const int expected = other == pc.k ? 255 : 0;
            EXPECT_EQ(stage::nth(c->pourStream, other)->getOpacity(), expected) << "stream " << other;
        }
        game.seconds(0.7);
        EXPECT_TRUE(ingredient.isVisible());
        mark = game.mark();
        game.seconds(0.2);
        EXPECT_FALSE(ingredient.isVisible()) << "gone 3 s after the tap";
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), kSparkle), 1u);
        EXPECT_TRUE(c->starParticle->isActive());
        EXPECT_FALSE(c->busy);

        // The pan item fades in from 3 s after the pour for 3 s; one ingredient cooks nothing.
        game.seconds(0.9);
        EXPECT_EQ(c->panItem1->getOpacity(), 0);
        EXPECT_EQ(c->panItem5->getOpacity(), 0);
        game.seconds(3.1);
        EXPECT_EQ(c->panItem1->getOpacity(), pc.panItem == 1 ? 255 : 0);
        EXPECT_EQ(c->panItem5->getOpacity(), pc.panItem == 5 ? 255 : 0);
        EXPECT_FALSE(c->cookingStarted);
        EXPECT_FALSE(c->timerSprite->isVisible());
    }
}

TEST_F(CakeSceneTest, AnIngredientTakesOnlyItsFirstTap) {
    const auto mark = game.mark();
    tapTool(1);
    game.seconds(0.5);
    const Vec2 flying = tool(1).getPosition();
    tap(flying);
    game.seconds(1);
    tap(tool(1).getPosition());
    EXPECT_EQ(played(mark, kClick), 1u);
    game.seconds(1);
    EXPECT_NEAR(tool(1).getRotation(), -45, 0.01f) << "turned once, not twice";
    game.seconds(0.6);
    EXPECT_FALSE(tool(1).isVisible()) << "gone 3 s after the first tap";
    EXPECT_EQ(played(mark, kSparkle), 1u);
}

TEST_F(CakeSceneTest, TheCookingRunsItsTimelineOnceAndBringsOutTheCake) {
    CakeScene* c = scene();
    c->pourPending.fill(false);
    c->pourPending[2] = true;
    c->mixtureChecker();
    EXPECT_FALSE(c->cookingStarted) << "one ingredient still to pour";
    EXPECT_FALSE(c->mixtureRipple->isVisible());

    c->pourPending[2] = false;
    auto mark = game.mark();
    c->mixtureChecker();
    game.frames(1);
    EXPECT_TRUE(c->cookingStarted);
    EXPECT_TRUE(c->mixtureRipple->isVisible());
    EXPECT_FALSE(c->panItem1->isVisible());
    EXPECT_FALSE(c->panItem5->isVisible());
    EXPECT_TRUE(c->timerSprite->isVisible());
    EXPECT_EQ(played(mark, kSparkle), 1u);
    EXPECT_TRUE(c->starParticle->isActive());

    // A later check (as at the end of another ingredient's run) starts nothing again.
    game.seconds(2);
    mark = game.mark();
    c->mixtureChecker();

    // Lid, needle and cake along the clock from the start.
    const struct {
        double at;
        int lid;
        float needle;
        bool cake;
    } timeline[] = {
        {2.9, 0, 0, false},     {3.5, 128, 0, false},    {4.1, 255, 0, false},    {4.9, 255, 0, false},
        {9.0, 255, 180, false}, {13.1, 255, 360, false}, {13.9, 255, 360, false}, {14.1, 242, 360, true},
    };
    double clock = 2 + 1.0 / 60;
    for (const auto& step : timeline) {
        game.seconds(step.at - clock);
        clock = step.at;
        SCOPED_TRACE(step.at);
        EXPECT_NEAR(c->panLidSprite->getOpacity(), step.lid, 10);
        EXPECT_NEAR(c->needleSprite->getRotation(), step.needle, 3);
        EXPECT_EQ(c->cakeBase->isVisible(), step.cake);
    }
    EXPECT_EQ(played(mark, kSparkle), 0u) << "the second check celebrated nothing";

    // The cake is out: the pan fades away over 2 s, the cooker is put away, the timer stays.
    EXPECT_FALSE(c->mixtureRipple->isVisible());
    EXPECT_FALSE(c->shelfSprite->isVisible());
    EXPECT_TRUE(c->plateSprite->isVisible());
    for (int n = 1; n <= CakeScene::kFruitCount; ++n) {
        EXPECT_TRUE(fruit(n).isVisible()) << n;
        EXPECT_EQ(fruit(n).getLocalZOrder(), 6) << n;
    }
    game.seconds(2.1);
    for (const auto* panPart : {&c->panSprite, &c->panInnerSprite, &c->panLidSprite})
        EXPECT_EQ((*panPart)->getOpacity(), 0);
    game.seconds(20);
    EXPECT_TRUE(c->timerSprite->isVisible());
    EXPECT_EQ(c->needleSprite->getRotation(), 360) << "the needle went round once";
    EXPECT_EQ(c->panLidSprite->getOpacity(), 0);
}

// The last ingredients tapped close together: every run ends with a check that finds all five
// in. The cooking starts once, and a fruit put on the cake stays on it.
TEST(CakeScene, TheCookingStartsOnceHoweverCloseTogetherTheLastIngredientsAreTapped) {
    for (const double apart : {0.0, 0.5, 0.7, 1.0, 2.9}) {
        SCOPED_TRACE("taps " + std::to_string(apart) + " s apart");
        GameHarness game;
        game.start("CakeScene");
        auto* c = dynamic_cast<CakeScene*>(game.layer());
        const auto mark = game.mark();
        for (int k = 1; k <= CakeScene::kToolCount; ++k) {
            game.tap(kToolTaps[k - 1].x, kToolTaps[k - 1].y);
            if (k < CakeScene::kToolCount)
                game.seconds(apart);
        }
        // The flour's check finds all five in when the eggs have poured by then.
        game.seconds(kRunSeconds + kCookingSeconds - 4 * apart + 0.2);
        while (!c->cakeBase->isVisible())
            game.frames(1);
        // The first fruit goes on the cake before the last ingredient's check has run.
        game.drag(kFruitHomes[0].x, kFruitHomes[0].y, kOnTheCake.x, kOnTheCake.y, 5);
        ASSERT_EQ(c->fruitsPlaced, 1);
        game.seconds(4 * apart + kCookingSeconds + 1);
        EXPECT_EQ(c->cakeFruits[0]->getPosition(), CakeScene::placeOnTheCake(1))
            << "the placed fruit stays on the cake";
        EXPECT_EQ(c->fruitsPlaced, 1);
        EXPECT_EQ(c->needleSprite->getRotation(), 360);
        EXPECT_FALSE(c->mixtureRipple->isVisible());
        EXPECT_EQ(GameHarness::countEffects(game.eventsSince(mark, "effect"), kSparkle), 6u)
            << "five ingredients and one start of the cooking";
        // Dragging the fruit's old place again puts nothing on the cake.
        game.drag(kFruitHomes[0].x, kFruitHomes[0].y, kOnTheCake.x, kOnTheCake.y, 5);
        EXPECT_EQ(c->fruitsPlaced, 1);
    }
}

TEST_F(CakeSceneTest, AHiddenFruitIsSelectedWhereItLiesButNeverMoves) {
    CakeScene* c = scene();
    // Before the cake is out.
    auto mark = game.mark();
    game.down(kFruit1Only.x, kFruit1Only.y);
    EXPECT_EQ(played(mark, kClick), 1u);
    EXPECT_TRUE(c->busy);
    EXPECT_EQ(c->selectedFruit, c->cakeFruits[0]);
    game.move(kOnTheCake.x, kOnTheCake.y);
    game.up(kOnTheCake.x, kOnTheCake.y);
    EXPECT_EQ(fruit(1).getPosition(), kFruitHomes[0]);
    EXPECT_EQ(c->fruitsPlaced, 0);
    // The milk stands over the cherries' place: a tap there takes the milk and selects them.
    mark = game.mark();
    tap(kFruitHomes[2]);
    EXPECT_EQ(played(mark, kClick), 2u);
    EXPECT_EQ(c->selectedFruit, c->cakeFruits[2]);
    EXPECT_TRUE(c->toolStarted[3]);

    game.seconds(1);
    bake();
    drag(kFruitHomes[0], kOnTheCake);
    ASSERT_EQ(c->fruitsPlaced, 1);
    // Once it is on the cake, where it was let go.
    const Vec2 placed = fruit(1).getPosition();
    mark = game.mark();
    drag(placed, kOnTheCake);
    EXPECT_EQ(played(mark, kClick), 1u);
    EXPECT_TRUE(c->busy);
    EXPECT_EQ(c->fruitsPlaced, 1);
    EXPECT_EQ(fruit(1).getPosition(), CakeScene::placeOnTheCake(1)) << "it never moves again";
}

// Each fruit put on the cake shows there at once, drawn over the cake where the cream will
// show it, and a later drag leaves it there; the cream, out at the lift after the third, then
// draws all three.
TEST_F(CakeSceneTest, EachFruitPutOnTheCakeShowsThereAtOnce) {
    CakeScene* c = scene();
    bake();
    for (int k = 1; k <= CakeScene::kFruitCount; ++k) {
        game.down(kFruitHomes[k - 1].x, kFruitHomes[k - 1].y);
        game.move(kOnTheCake.x, kOnTheCake.y);
        ASSERT_TRUE(c->isOnTheCake(k)) << k;
        EXPECT_TRUE(fruit(k).isVisible()) << k;
        EXPECT_EQ(fruit(k).getPosition(), CakeScene::placeOnTheCake(k)) << k;
        EXPECT_GT(fruit(k).getLocalZOrder(), c->cakeBase->getLocalZOrder()) << k;
        EXPECT_TRUE(c->cakeBase->getBoundingBox().containsPoint(fruit(k).getPosition())) << k;
        game.up(kOnTheCake.x, kOnTheCake.y);
        if (k < CakeScene::kFruitCount) {
            EXPECT_TRUE(fruit(k).isVisible()) << k;
            drag(CakeScene::placeOnTheCake(k), {700, 300});
            EXPECT_EQ(fruit(k).getPosition(), CakeScene::placeOnTheCake(k)) << k << " stays on the cake";
            EXPECT_FALSE(c->cakeTopping->isVisible()) << k;
        }
    }
    EXPECT_TRUE(c->cakeTopping->isVisible());
    for (int k = 1; k <= CakeScene::kFruitCount; ++k)
        EXPECT_FALSE(fruit(k).isVisible()) << k << ": the cream draws it";
}

TEST_F(CakeSceneTest, AFruitDropsOnTheCakeAsSoonAsItTouchesItAndTheCreamComesOutAfterTheThird) {
    CakeScene* c = scene();
    bake();
    // Let go short of the cake: it stays where it was let go and is taken again from there.
    const Vec2 short_{230, 230};
    drag(kFruitHomes[1], short_, 6);
    EXPECT_TRUE(near(fruit(2).getPosition(), short_));
    EXPECT_TRUE(fruit(2).isVisible());
    EXPECT_EQ(c->fruitsPlaced, 0);

    game.down(short_.x, short_.y);
    const auto mark = game.mark();
    float x = short_.x;
    while (!c->isOnTheCake(2) && x < kOnTheCake.x) {
        x += 4;
        game.move(x, short_.y);
    }
    ASSERT_TRUE(c->isOnTheCake(2));
    const engine::Size size = fruit(2).getBoundingBox().size;
    const auto boxAt = [&](float at) {
        return Rect(at - size.width / 2, short_.y - size.height / 2, size.width, size.height);
    };
    EXPECT_LE(gapBetween(boxAt(x), c->cakeBase->getBoundingBox()), 0.0f);
    EXPECT_GT(gapBetween(boxAt(x - 4), c->cakeBase->getBoundingBox()), 0.0f)
        << "it dropped at the first move that touched the cake";
    EXPECT_EQ(c->starParticle->getPosition(), (Vec2{x, short_.y}));
    EXPECT_TRUE(c->starParticle->isActive());
    EXPECT_TRUE(game.eventsSince(mark, "effect").empty()) << "no sound as it lands";
    EXPECT_FALSE(c->busy);
    game.up(x, short_.y);

    drag(kFruitHomes[0], kOnTheCake);
    game.down(kFruitHomes[2].x, kFruitHomes[2].y);
    game.move(kOnTheCake.x, kOnTheCake.y);
    EXPECT_EQ(c->fruitsPlaced, 3);
    EXPECT_FALSE(c->cakeTopping->isVisible()) << "the cream comes out when the finger lifts";
    EXPECT_FALSE(c->knifeSprite->isVisible());
    game.up(kOnTheCake.x, kOnTheCake.y);
    EXPECT_TRUE(c->cakeTopping->isVisible());
    EXPECT_TRUE(c->knifeSprite->isVisible());
}

TEST_F(CakeSceneTest, TheKnifeMovesOnlyOnceTakenAndThenFromAnyDrag) {
    CakeScene* c = scene();
    bake();
    // A fruit held while the knife is still hidden does not move it.
    game.down(kFruitHomes[0].x, kFruitHomes[0].y);
    game.move(kKnifeHome.x, kKnifeHome.y);
    game.up(kKnifeHome.x, kKnifeHome.y);
    EXPECT_EQ(c->knifeSprite->getPosition(), kKnifeHome);
    drag(kKnifeHome, kOnTheCake);
    drag(kFruitHomes[1], kOnTheCake);
    drag(kFruitHomes[2], kOnTheCake);
    ASSERT_TRUE(c->knifeSprite->isVisible());

    // Drags from elsewhere before the knife is taken: nothing moves it.
    for (const Vec2 from : {kEmptyWorktop, kFruitHomes[1]}) {
        drag(from, kOnTheCream);
        EXPECT_EQ(c->knifeSprite->getPosition(), kKnifeHome);
    }
    EXPECT_FALSE(c->isKnifeTaken());

    auto mark = game.mark();
    const Vec2 short_{730, 200};
    drag(kKnifeHome, short_);
    EXPECT_TRUE(c->isKnifeTaken());
    EXPECT_EQ(played(mark, kClick), 1u);
    EXPECT_TRUE(near(c->knifeSprite->getPosition(), short_)) << "let go before the cream: it stays";
    EXPECT_EQ(c->knifeSprite->getLocalZOrder(), 10);
    EXPECT_FALSE(c->cutDone);

    // Once taken, a drag that starts on a fruit's old place moves it.
    game.down(kFruitHomes[2].x, kFruitHomes[2].y);
    game.move(kEmptyWorktop.x, kEmptyWorktop.y + 40);
    EXPECT_TRUE(near(c->knifeSprite->getPosition(), {kEmptyWorktop.x, kEmptyWorktop.y + 40}));
    float x = kEmptyWorktop.x + 60;
    while (!c->cutDone && x > 300) {
        x -= 4;
        game.move(x, 230);
    }
    ASSERT_TRUE(c->cutDone);
    EXPECT_TRUE(c->knifeSprite->getWorldBoundingBox().intersectsRect(c->cakeTopping->getWorldBoundingBox()));
    EXPECT_FALSE(c->busy);
    game.move(300, 150);
    EXPECT_TRUE(near(c->knifeSprite->getPosition(), {x, 230})) << "after the cut the knife stays";
    game.seconds(1);
    EXPECT_EQ(c->cakeCut->getOpacity(), 255);
    EXPECT_FALSE(c->cakePiece->isVisible()) << "the piece comes out when the finger lifts";

    mark = game.mark();
    game.up(300, 150);
    EXPECT_FALSE(c->knifeSprite->isVisible());
    EXPECT_EQ(c->knifeSprite->getLocalZOrder(), 1);
    EXPECT_TRUE(c->cakePiece->isVisible());
    EXPECT_EQ(c->cakePiece->getLocalZOrder(), 10);
    EXPECT_TRUE(c->hintHand.getIndicator()->isVisible());
    EXPECT_EQ(played(mark, kSparkle), 1u);
    EXPECT_FALSE(c->servePending);

    // Later releases leave the knife put away and celebrate nothing more.
    mark = game.mark();
    tap(kEmptyWorktop);
    tap(kEmptyWorktop);
    EXPECT_FALSE(c->knifeSprite->isVisible());
    EXPECT_EQ(played(mark, kSparkle), 0u);
    EXPECT_TRUE(c->hintHand.getIndicator()->isVisible());
}

TEST_F(CakeSceneTest, ThePieceTappedTwiceFliesOnAndTheLevelIsLeftOnce) {
    CakeScene* c = scene();
    SelectionScene::level = 4;
    bake();
    decorate();
    cut();
    ASSERT_TRUE(c->cakePiece->isVisible());
    // The hand bobs above the piece, pointing at it.
    for (int i = 0; i < 4; ++i) {
        game.seconds(0.5);
        EXPECT_GT(c->hintHand.getIndicator()->getBoundingBox().minY(), c->cakePiece->getBoundingBox().maxY());
    }

    const auto mark = game.mark();
    tap(kPiece);
    game.seconds(0.5);
    tap(c->cakePiece->getPosition());
    game.seconds(1);
    EXPECT_LT(c->cakePiece->getScale(), 0.5f);
    game.seconds(1.4);
    EXPECT_EQ(replacesToTheMap(mark), 0u);
    game.seconds(0.2);
    EXPECT_EQ(replacesToTheMap(mark), 1u) << "left 3 s after the first tap";
    EXPECT_EQ(SelectionScene::level, openedByTheKitchen());
    game.seconds(3);
    EXPECT_EQ(replacesToTheMap(mark), 1u) << "the second tap does not leave again";
    EXPECT_EQ(game.runningClass(), "SelectionScene");
}

TEST_F(CakeSceneTest, ThePieceFliesUpToTheKidShrinkingAway) {
    CakeScene* c = scene();
    bake();
    decorate();
    cut();
    tap(kPiece);
    game.seconds(2.05);
    EXPECT_TRUE(near(c->cakePiece->getPosition(), kPieceFlightEnd));
    EXPECT_EQ(c->cakePiece->getScale(), 0);
    const auto mark = game.mark();
    tap(kPieceFlightEnd);
    EXPECT_EQ(played(mark, kClick), 0u);
}

TEST_F(CakeSceneTest, TheBackKeyAsksToLeaveAndTheCookingGoesOn) {
    CakeScene* c = scene();
    pourAll();
    game.seconds(kRunSeconds + 6);
    ASSERT_TRUE(c->cookingStarted);
    const float needle = c->needleSprite->getRotation();
    game.key(6);
    EXPECT_EQ(game.host().callCount("showExitDialogue"), 1u);
    game.seconds(1);
    EXPECT_GT(c->needleSprite->getRotation(), needle);
    game.seconds(kCookingSeconds);
    EXPECT_TRUE(c->cakeBase->isVisible());
}

// A finger (or the mouse, held down past the window) can report points beyond the screen: what
// it drags stops at the edge, where it can be taken again.
TEST_F(CakeSceneTest, AFruitOrTheKnifeDraggedPastTheScreensEdgeStaysOnIt) {
    CakeScene* c = scene();
    bake();
    const Vec2 beyond[] = {{-300, 200}, {1500, 300}, {400, -200}, {300, 1000}, {2000, 2000}};
    for (const Vec2 far : beyond) {
        const Vec2 from = fruit(1).getPosition();
        drag(from, far, 4);
        const Vec2 at = fruit(1).getPosition();
        EXPECT_TRUE(onScreen(at)) << far.x << ", " << far.y;
        EXPECT_TRUE(fruit(1).getBoundingBox().containsPoint(at));
    }
    drag(fruit(1).getPosition(), kOnTheCake);
    EXPECT_EQ(c->fruitsPlaced, 1);
    drag(kFruitHomes[1], kOnTheCake);
    drag(kFruitHomes[2], kOnTheCake);
    ASSERT_TRUE(c->knifeSprite->isVisible());
    for (const Vec2 far : beyond) {
        drag(c->knifeSprite->getPosition(), far, 4);
        EXPECT_TRUE(onScreen(c->knifeSprite->getPosition())) << far.x << ", " << far.y;
    }
    drag(c->knifeSprite->getPosition(), kOnTheCream);
    EXPECT_TRUE(c->cutDone);
    EXPECT_TRUE(c->cakePiece->isVisible());
}

// A careless child: random taps and drags with one and two fingers, points past the screen's
// edges and cancelled touches, through every step of the level. Afterwards the level is
// still finished by looking where things are and moving them.
TEST(CakeScene, ACarelessChildCanStillFinishTheLevel) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameHarness game;
        game.start("CakeScene");
        auto* c = dynamic_cast<CakeScene*>(game.layer());
        // The scene may be left early, by a random tap on the served piece.
        const auto keep = c->shared_from_this();
        std::mt19937 random(seed);
        auto coordinate = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        auto scramble = [&](int touches) {
            for (int i = 0; i < touches; ++i) {
                const int finger = static_cast<int>(random() % 2);
                const Vec2 from{coordinate(-50, 1010), coordinate(-50, 690)};
                const Vec2 to{coordinate(-400, 1400), coordinate(-300, 1000)};
                game.down(from.x, from.y, finger);
                for (int step = 1; step <= 6; ++step) {
                    const float f = static_cast<float>(step) / 6;
                    game.move(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, finger);
                }
                if (random() % 4 == 0)
                    game.cancel(to.x, to.y, finger);
                else
                    game.up(to.x, to.y, finger);
                if (random() % 5 == 0)
                    game.key(6);
            }
        };
        scramble(40);
        for (int k = 1; k <= CakeScene::kToolCount; ++k)
            if (c->tableTools[static_cast<std::size_t>(k - 1)]->isVisible() &&
                !c->toolStarted[static_cast<std::size_t>(k - 1)])
                game.tap(kToolTaps[k - 1].x, kToolTaps[k - 1].y);
        scramble(20);
        game.seconds(kRunSeconds + kCookingSeconds + 1);
        ASSERT_TRUE(c->cakeBase->isVisible());
        scramble(40);
        for (const auto& f : c->cakeFruits) {
            EXPECT_TRUE(onScreen(f->getPosition()));
            if (f->isVisible())
                game.drag(f->getPosition().x, f->getPosition().y, kOnTheCake.x, kOnTheCake.y, 10);
        }
        EXPECT_EQ(c->fruitsPlaced, CakeScene::kFruitCount);
        scramble(20);
        if (!c->cutDone) {
            EXPECT_TRUE(onScreen(c->knifeSprite->getPosition()));
            game.drag(c->knifeSprite->getPosition().x, c->knifeSprite->getPosition().y, kOnTheCream.x, kOnTheCream.y,
                      12);
        }
        ASSERT_TRUE(c->cakePiece->isVisible());
        game.tap(c->cakePiece->getPosition().x, c->cakePiece->getPosition().y);
        game.seconds(5.5);
        EXPECT_EQ(game.runningClass(), "SelectionScene");
        EXPECT_EQ(SelectionScene::level, openedByTheKitchen());
    }
}

// The knife at its place keeps at least 12 points from the cream it cuts (the fruits are in
// the pick margin table); the hint hand bobs above the piece, and the ingredients, which are
// tapped, do not overlap one another even at the top of their pulses.
TEST_F(CakeSceneTest, TheKnifeStartsClearOfTheCreamAndTheIngredientsApart) {
    CakeScene* c = scene();
    EXPECT_GE(gapBetween(c->knifeSprite->getWorldBoundingBox(), c->cakeTopping->getWorldBoundingBox()), 12.0f);
    EXPECT_GE(gapBetween(c->cakePiece->getBoundingBox(), c->hintHand.getIndicator()->getBoundingBox()), 0.0f);

    game.seconds(1);
    for (int a = 1; a <= CakeScene::kToolCount; ++a)
        for (int b = a + 1; b <= CakeScene::kToolCount; ++b)
            EXPECT_FALSE(tool(a).getBoundingBox().intersectsRect(tool(b).getBoundingBox())) << a << " and " << b;
}

} // namespace
