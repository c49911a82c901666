#include "GameHarness.h"
#include "scenes/CarelessChild.h"

#include "nodes/Sprite.h"
#include "scenes/menus/SelectionScene.h"
#include "scenes/tractor/ShopScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

using engine::Vec2;

// Good n at index n - 1: where it stands on the shelves and where it lies in the cart.
struct Good {
    Vec2 home;
    Vec2 inCart;
};
const Good kGoods[6] = {
    {{367.3237f, 406}, {213.52084f, 185}}, {{440, 190}, {249.85915f, 179}},       {{575, 188}, {279.4366f, 172}},
    {{700, 176}, {155.21118f, 197}},       {{494.92957f, 373}, {225.3521f, 161}}, {{626.76044f, 373}, {167.8872f, 152}},
};
const Vec2 kCart{204.22534f, 149};
const Vec2 kHands[6] = {{407, 506}, {535, 440}, {667, 440}, {480, 270}, {615, 266}, {735, 242}};

class ShopSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.start("ShopScene");
        ASSERT_NE(shop(), nullptr);
    }
    ShopScene* shop() { return dynamic_cast<ShopScene*>(game.layer()); }
    engine::Sprite& good(int n) { return *shop()->shopItems[static_cast<std::size_t>(n - 1)]; }
    void at(Vec2 p, int id = 0) { game.move(p.x, p.y, id); }
    // Takes good n where it stands and drags it, point by point, towards the cart.
    void carry(int n, int id = 0) {
        const Vec2 from = good(n).getPosition();
        game.down(from.x, from.y, id);
        for (int k = 1; k <= 20; ++k) {
            const float f = static_cast<float>(k) / 20;
            at({from.x + (kCart.x - from.x) * f, from.y + (kCart.y - from.y) * f}, id);
        }
    }
    void putInCart(int n) {
        carry(n);
        game.up(kCart.x, kCart.y);
    }
    std::size_t plays(std::size_t mark, const char* file) {
        return GameHarness::countEffects(game.eventsSince(mark, "effect"), file);
    }

    GameHarness game;
};

// A good drops into its own place in the cart the moment it touches the cart's front, with a
// burst where the finger is; the rest of that drag leaves it there.
TEST_F(ShopSceneTest, EachGoodDropsIntoItsPlaceTheMomentItTouchesTheCart) {
    for (int n = 1; n <= 6; ++n) {
        const Vec2 from = good(n).getPosition();
        const std::size_t mark = game.mark();
        game.down(from.x, from.y);
        EXPECT_EQ(plays(mark, "Sounds/click.mp3"), 1u) << n;
        EXPECT_EQ(shop()->selectedItem.get(), &good(n));
        Vec2 dropAt{};
        for (int k = 1; k <= 40 && shop()->placedCount < n; ++k) {
            const float f = static_cast<float>(k) / 40;
            dropAt = {from.x + (kCart.x - from.x) * f, from.y + (kCart.y - from.y) * f};
            at(dropAt);
        }
        ASSERT_EQ(shop()->placedCount, n);
        EXPECT_EQ(good(n).getPosition(), kGoods[n - 1].inCart) << n;
        EXPECT_EQ(shop()->starParticle->getPosition(), dropAt) << n;
        EXPECT_TRUE(shop()->starParticle->isActive());
        EXPECT_EQ(plays(mark, "Sounds/sparkle.mp3"), 1u) << n;
        EXPECT_FALSE(shop()->isDragging);
        at({600, 500});
        EXPECT_EQ(good(n).getPosition(), kGoods[n - 1].inCart) << "the rest of the drag does not move it";
        if (n < 6) {
            game.up(600, 500);
            EXPECT_EQ(shop()->selectedItem, nullptr);
        }
    }
}

// Let go short of the cart, a good stays where it was let go and can be taken from there;
// a finger that slides off the screen leaves it on the screen's edge.
TEST_F(ShopSceneTest, AGoodLetGoOutsideTheCartStaysThereAndCanBeTakenAgain) {
    game.drag(440, 190, 700, 100, 10);
    EXPECT_EQ(good(2).getPosition(), Vec2(700, 100));
    EXPECT_EQ(shop()->placedCount, 0);
    game.drag(700, 100, 1100, -40, 10);
    EXPECT_EQ(good(2).getPosition(), Vec2(960, 0));
    game.drag(950, 10, kCart.x, kCart.y, 30);
    EXPECT_EQ(shop()->placedCount, 1);
    EXPECT_EQ(good(2).getPosition(), kGoods[1].inCart);
}

// Goods in the cart lie over one another: a touch there clicks for each good under it and
// takes the last in list order. Taken again, a good drops again and counts again: six drops
// end the level, whichever goods they were.
TEST_F(ShopSceneTest, GoodsTakenFromTheCartCountAgainAndSixDropsEndTheLevel) {
    SelectionScene::level = 9;
    putInCart(1);
    putInCart(5);
    const Vec2 both{218, 175}; // inside the boxes of goods 1 and 5 in the cart
    ASSERT_TRUE(good(1).getBoundingBox().containsPoint(both));
    ASSERT_TRUE(good(5).getBoundingBox().containsPoint(both));
    const std::size_t mark = game.mark();
    game.down(both.x, both.y);
    EXPECT_EQ(plays(mark, "Sounds/click.mp3"), 2u);
    EXPECT_EQ(shop()->selectedItem.get(), &good(5));
    at({both.x + 3, both.y});
    EXPECT_EQ(shop()->placedCount, 3) << "still on the cart's front: it drops again at once";
    game.up(both.x, both.y);
    for (int k = 0; k < 2; ++k) {
        game.tap(both.x, both.y);
        game.down(both.x, both.y);
        at({both.x, both.y + 2});
        game.up(both.x, both.y + 2);
    }
    EXPECT_EQ(shop()->placedCount, 5);
    EXPECT_EQ(SelectionScene::level, 9);
    const std::size_t last = game.mark();
    game.down(both.x, both.y);
    at({both.x, both.y + 2});
    EXPECT_TRUE(game.eventsSince(last, "replace").empty()) << "the level ends at the release";
    game.up(both.x, both.y);
    const auto replaces = game.eventsSince(last, "replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0]["class"], "SelectionScene");
    EXPECT_EQ(replaces[0]["transition"], "fade");
    EXPECT_EQ(replaces[0]["duration"], 2);
    EXPECT_EQ(SelectionScene::level, 7);
    EXPECT_TRUE(good(2).isVisible()) << "goods left on the shelves do not matter";
}

// A drop made during a touch that is cancelled is counted with no release after it: the next
// release ends the level, even when it follows a seventh drop.
TEST_F(ShopSceneTest, ADropInACancelledTouchStillLetsTheLevelEnd) {
    for (bool seventh : {false, true}) {
        GameHarness fresh;
        fresh.start("ShopScene");
        auto* s = dynamic_cast<ShopScene*>(fresh.layer());
        auto carryIn = [&](int n) {
            const Vec2 from = s->shopItems[static_cast<std::size_t>(n - 1)]->getPosition();
            fresh.down(from.x, from.y);
            fresh.move(kCart.x, kCart.y);
        };
        for (int n = 1; n <= 5; ++n) {
            carryIn(n);
            fresh.up(kCart.x, kCart.y);
        }
        carryIn(6);
        fresh.cancel(kCart.x, kCart.y);
        EXPECT_EQ(s->placedCount, 6);
        EXPECT_TRUE(fresh.events("replace").size() == 1u) << "no release yet";
        if (seventh) {
            const Vec2 in = s->shopItems[0]->getPosition();
            fresh.down(in.x, in.y);
            fresh.move(in.x + 2, in.y);
            EXPECT_EQ(s->placedCount, 7);
            fresh.up(in.x + 2, in.y);
        } else {
            fresh.tap(800, 560);
        }
        const auto replaces = fresh.events("replace");
        ASSERT_EQ(replaces.size(), 2u) << seventh;
        EXPECT_EQ(replaces[1]["class"], "SelectionScene");
        EXPECT_EQ(SelectionScene::level, 7);
        const std::size_t after = fresh.mark();
        fresh.tap(kGoods[2].home.x, kGoods[2].home.y);
        EXPECT_TRUE(fresh.eventsSince(after, "effect").empty()) << "touches during the hand-over reach nothing";
        EXPECT_TRUE(fresh.eventsSince(after, "replace").empty());
    }
}

// A cancelled drag keeps its good taken: the next finger's moves carry it, wherever they are.
TEST_F(ShopSceneTest, AGoodWhoseTouchIsCancelledComesWithTheNextFinger) {
    game.down(kGoods[3].home.x, kGoods[3].home.y, 0);
    at({600, 200}, 0);
    game.cancel(600, 200, 0);
    game.down(800, 500, 1);
    at({780, 480}, 1);
    EXPECT_EQ(good(4).getPosition(), Vec2(780, 480));
    at(kCart, 1);
    EXPECT_EQ(shop()->placedCount, 1);
    EXPECT_EQ(good(4).getPosition(), kGoods[3].inCart);
}

// A touch that starts on no good moves nothing, even after a release without a drop.
TEST_F(ShopSceneTest, ATouchOnNoGoodMovesNothing) {
    game.drag(kGoods[0].home.x, kGoods[0].home.y, 600, 560, 5);
    EXPECT_TRUE(shop()->isDragging) << "let go without a drop";
    for (const Vec2 hand : kHands) {
        game.drag(hand.x + 40, hand.y + 40, 700, 560, 5); // the hands are not touchable
        EXPECT_EQ(good(1).getPosition(), Vec2(600, 560));
    }
    EXPECT_EQ(shop()->placedCount, 0);
}

TEST_F(ShopSceneTest, TheHandsPointAtTheGoodsWaveTwiceAndFade) {
    ASSERT_EQ(shop()->hintHands.size(), 6u);
    game.frames(1);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(shop()->hintHands[i]->getRotation(), 45) << i;
        EXPECT_EQ(shop()->hintHands[i]->getOpacity(), 255);
    }
    game.frames(59);
    EXPECT_NEAR(shop()->hintHands[0]->getPositionX(), kHands[0].x + 50, 0.01);
    game.frames(60);
    EXPECT_NEAR(shop()->hintHands[0]->getPositionX(), kHands[0].x - 50, 0.01);
    game.frames(120);
    EXPECT_NEAR(shop()->hintHands[0]->getPositionX(), kHands[0].x - 50, 0.01);
    game.frames(90);
    EXPECT_NEAR(shop()->hintHands[5]->getOpacity(), 128, 6) << "half faded at 5.5 s";
    game.frames(31);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(shop()->hintHands[i]->getOpacity(), 0) << i;
        EXPECT_NEAR(shop()->hintHands[i]->getPositionX(), kHands[i].x - 50, 0.01) << i;
    }
}

// A waving hand points at its good from above; it never hides a good, not at any point of its
// wave: wherever a hand and a good are both drawn on one spot, the good is the one seen.
TEST(ShopScene, TheWavingHandsNeverHideAGood) {
    GameHarness game({.drawing = true});
    game.start("ShopScene");
    auto* shop = dynamic_cast<ShopScene*>(game.layer());
    ASSERT_NE(shop, nullptr);
    game.frames(1);
    // The wave's ends and middles: out (1 s), back (2 s), out (3 s), back (4 s).
    const int stepsToWatch[] = {0, 30, 30, 30, 30, 30, 30, 30, 30};
    for (const int frames : stepsToWatch) {
        game.frames(frames);
        for (std::size_t h = 0; h < shop->hintHands.size(); ++h) {
            engine::Node& hand = *shop->hintHands[h];
            for (std::size_t g = 0; g < shop->shopItems.size(); ++g) {
                engine::Node& good = *shop->shopItems[g];
                const engine::Rect a = hand.getBoundingBox();
                const engine::Rect b = good.getBoundingBox();
                if (!a.intersectsRect(b))
                    continue;
                const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
                const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
                std::vector<Vec2> points;
                constexpr int kSteps = 6;
                for (int j = 0; j < kSteps; ++j)
                    for (int i = 0; i < kSteps; ++i)
                        points.push_back({x0 + (x1 - x0) * (static_cast<float>(i) + 0.5f) / kSteps,
                                          y0 + (y1 - y0) * (static_cast<float>(j) + 0.5f) / kSteps});
                const auto handOpacity = hand.getOpacity();
                const auto drawn = [&](bool withHand, bool withGood) {
                    hand.setOpacity(withHand ? handOpacity : 0);
                    good.setVisible(withGood);
                    const auto rgba = game.pixelsAt(points);
                    hand.setOpacity(handOpacity);
                    good.setVisible(true);
                    return rgba;
                };
                const auto none = drawn(false, false);
                const auto onlyHand = drawn(true, false);
                const auto onlyGood = drawn(false, true);
                const auto both = drawn(true, true);
                int hidden = 0;
                for (std::size_t k = 0; k < points.size(); ++k)
                    if (onlyHand[k] != none[k] && onlyGood[k] != none[k] && both[k] == onlyHand[k])
                        ++hidden;
                EXPECT_EQ(hidden, 0) << "hand " << h + 1 << " over good " << g + 1 << " at x " << hand.getPositionX();
            }
        }
    }
}

// A finger is never quite still: wherever it picks a good, the first pull of the good's centre
// to the finger must not land it in the cart already (the margins at home are in the pick
// margin table).
TEST_F(ShopSceneTest, NoGoodDropsAtTheTouchThatPicksIt) {
    for (int n = 1; n <= 6; ++n) {
        const engine::Rect box = good(n).getBoundingBox();
        constexpr int kSteps = 6;
        for (int gx = 0; gx <= kSteps; ++gx) {
            for (int gy = 0; gy <= kSteps; ++gy) {
                const Vec2 p{box.minX() + box.size.width * static_cast<float>(gx) / kSteps,
                             box.minY() + box.size.height * static_cast<float>(gy) / kSteps};
                game.down(p.x, p.y);
                ASSERT_EQ(shop()->selectedItem.get(), &good(n)) << n << " at " << p.x << ", " << p.y;
                at(p);
                EXPECT_EQ(shop()->placedCount, 0) << "good " << n << " picked at " << p.x << ", " << p.y;
                game.up(p.x, p.y);
                good(n).setPosition(kGoods[n - 1].home);
            }
        }
    }
}

} // namespace

namespace {

// A careless child's touches on the goods and anywhere else: every good stays within reach and
// the level can still be finished.
TEST(ShopSceneCareless, ACarelessChildCanStillFinishTheShop) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        GameHarness game;
        game.start("ShopScene");
        auto* shop = dynamic_cast<ShopScene*>(game.layer());
        std::shared_ptr<engine::Node> keep = game.layer()->shared_from_this();
        playCarelessly(
            game, seed, 300, [](std::mt19937& rnd) { return rnd() % 2 == 0 ? kGoods[rnd() % 6].home : anywhere(rnd); },
            [&] { return keep->getChildren().empty(); });
        if (!keep->getChildren().empty()) {
            for (const auto& g : shop->shopItems) {
                const engine::Rect box = g->getBoundingBox();
                EXPECT_TRUE(box.maxX() >= 0 && box.minX() <= 960) << "seed " << seed;
                EXPECT_TRUE(box.maxY() >= 0 && box.minY() <= 640) << "seed " << seed;
            }
            game.up(600, 600, 0);
            game.up(600, 600, 1);
            game.up(600, 600, 2);
        }
        // Carry the goods still on the shelves or the floor to the cart, one by one.
        for (int n = 1; n <= 6 && !keep->getChildren().empty(); ++n) {
            const Vec2 from = shop->shopItems[static_cast<std::size_t>(n - 1)]->getPosition();
            game.drag(from.x, from.y, kCart.x, kCart.y, 20);
        }
        EXPECT_TRUE(keep->getChildren().empty()) << "seed " << seed << ": the level did not end";
        EXPECT_EQ(SelectionScene::level, 7) << "seed " << seed;
        EXPECT_EQ(game.events("replace").size(), 2u) << "seed " << seed;
    }
}

} // namespace
