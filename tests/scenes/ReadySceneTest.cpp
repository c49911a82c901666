#include "GameHarness.h"
#include "HandOverChecks.h"

#include "scenes/menus/SelectionScene.h"
#include "scenes/trip/ReadyScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using engine::Vec2;

// Where each thing waits and whose suitcase takes it (0 dad's, 1 the kid's, 2 mom's), and
// where its packed picture lies.
struct Thing {
    Vec2 home;
    int owner;
    Vec2 packed;
    int packedZ;
};

const Thing kThings[9] = {
    {{893.80286f, 210.00002f}, 0, {302.25354f, 76.00003f}, 7}, {{850, 236}, 2, {695.2112f, 57.000015f}, 6},
    {{667.324f, 254.99998f}, 0, {310.1408f, 87}, 6},           {{576.90137f, 294}, 1, {465.3524f, 105.000015f}, 6},
    {{399.4366f, 229.00002f}, 1, {519.4369f, 80.000046f}, 6},  {{376.61972f, 189.00003f}, 2, {735.7748f, 94.00003f}, 6},
    {{277.7465f, 290}, 1, {475.49298f, 70.999985f}, 6},        {{159.43665f, 290}, 2, {767.04224f, 82.00003f}, 6},
    {{65.63382f, 242.00002f}, 0, {221.97194f, 62.000107f}, 6},
};

const Vec2 kSuitcaseCentres[3] = {{257.4648f, 92.999985f}, {504.22516f, 97}, {746.1971f, 95.00003f}};
const Vec2 kBursts[3] = {{302.25354f, 76.00003f}, {465.3524f, 105.000015f}, {695.2112f, 57.000015f}};

std::string packedPicture(int n) { return "ReadyScene/suitcase/SuitcaseItems/" + std::to_string(n) + ".png"; }

class ReadySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.start("ReadyScene");
        ASSERT_NE(scene(), nullptr);
    }
    ReadyScene* scene() { return dynamic_cast<ReadyScene*>(game.layer()); }
    engine::Sprite& item(int n) { return *scene()->looseItems[static_cast<std::size_t>(n - 1)]; }
    // Picks thing n at home and drops it straight onto its owner's suitcase.
    void pack(int n) {
        const Thing& t = kThings[n - 1];
        game.down(t.home.x, t.home.y);
        game.move(kSuitcaseCentres[t.owner].x, kSuitcaseCentres[t.owner].y);
        game.up(kSuitcaseCentres[t.owner].x, kSuitcaseCentres[t.owner].y);
    }
    std::size_t sparklesSince(std::size_t mark) {
        std::size_t count = 0;
        for (const auto& e : game.eventsSince(mark, "effect"))
            count += e["op"] == "play" && e["file"] == "Sounds/sparkle.mp3";
        return count;
    }

    GameHarness game;
};

// Each thing goes only into its owner's suitcase: held over the other two it keeps following
// the finger and goes home when let go; over its owner's it drops at once, with the finger
// still down, and the later release changes nothing.
TEST_F(ReadySceneTest, EachThingIsTakenOnlyByItsOwnersSuitcase) {
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE("thing " + std::to_string(n));
        const Thing& t = kThings[n - 1];
        for (int s = 0; s < 3; ++s) {
            if (s == t.owner)
                continue;
            const std::size_t mark = game.mark();
            game.down(t.home.x, t.home.y);
            game.move(kSuitcaseCentres[s].x, kSuitcaseCentres[s].y);
            EXPECT_TRUE(item(n).isVisible()) << "suitcase " << s;
            EXPECT_EQ(item(n).getPosition(), kSuitcaseCentres[s]) << "it follows the finger";
            game.up(kSuitcaseCentres[s].x, kSuitcaseCentres[s].y);
            EXPECT_EQ(item(n).getPosition(), t.home) << "let go over suitcase " << s;
            EXPECT_EQ(item(n).getLocalZOrder(), 6);
            EXPECT_EQ(sparklesSince(mark), 0u);
            EXPECT_EQ(scene()->packedCount, n - 1);
        }
        if (n == 9)
            break; // the ninth drop ends the level: TheNinthDropEndsTheLevelAtOnceWithLevelFour
        const std::size_t mark = game.mark();
        game.down(t.home.x, t.home.y);
        game.move(kSuitcaseCentres[t.owner].x, kSuitcaseCentres[t.owner].y);
        EXPECT_FALSE(item(n).isVisible());
        EXPECT_EQ(scene()->packedCount, n);
        EXPECT_EQ(scene()->selectedItem, nullptr);
        EXPECT_FALSE(scene()->isHolding);
        EXPECT_EQ(sparklesSince(mark), 1u);
        EXPECT_EQ(scene()->starParticle->getPosition(), kBursts[t.owner]);
        EXPECT_TRUE(scene()->starParticle->isActive());
        engine::Node* packed = game.findByAsset(packedPicture(n));
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(packed->getPosition(), t.packed);
        EXPECT_EQ(packed->getLocalZOrder(), t.packedZ);
        game.up(kSuitcaseCentres[t.owner].x, kSuitcaseCentres[t.owner].y);
        EXPECT_EQ(item(n).getPosition(), kSuitcaseCentres[t.owner]) << "the release after a drop does nothing";
        EXPECT_FALSE(item(n).isVisible());
        EXPECT_EQ(scene()->packedCount, n);
    }
}

// A finger pulls the centre of the thing it picks to itself. Wherever a thing is picked, that
// first pull must not already land it in its own suitcase (the child has to drag it there).
TEST_F(ReadySceneTest, NoThingDropsAtTheTouchThatPicksIt) {
    constexpr int kSteps = 6;
    for (int n = 1; n <= 9; ++n) {
        const engine::Rect box = item(n).getBoundingBox();
        for (int gx = 0; gx <= kSteps; ++gx) {
            for (int gy = 0; gy <= kSteps; ++gy) {
                const Vec2 p{box.minX() + box.size.width * static_cast<float>(gx) / kSteps,
                             box.minY() + box.size.height * static_cast<float>(gy) / kSteps};
                game.down(p.x, p.y);
                if (scene()->selectedItem.get() != &item(n)) {
                    game.up(p.x, p.y); // a lower-numbered thing lies here
                    continue;
                }
                game.move(p.x, p.y);
                EXPECT_EQ(scene()->packedCount, 0) << "thing " << n << " picked at " << p.x << ", " << p.y;
                game.up(p.x, p.y);
                if (scene()->packedCount != 0)
                    return;
            }
        }
    }
}

TEST_F(ReadySceneTest, WhereThingsOverlapTheLowerNumberedOneIsPicked) {
    const struct {
        Vec2 point;
        int lower;
        int upper;
    } cases[] = {
        {{880, 230}, 1, 2}, // dad's tie lies on mom's hat
        {{400, 204}, 5, 6}, // the beach ball's box meets the tops of mom's sunglasses
        {{617, 260}, 3, 4}, // dad's shirt touches the teddy's box
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(item(c.lower).getBoundingBox().containsPoint(c.point));
        ASSERT_TRUE(item(c.upper).getBoundingBox().containsPoint(c.point));
        game.down(c.point.x, c.point.y);
        EXPECT_EQ(scene()->selectedItem.get(), &item(c.lower)) << c.lower << " over " << c.upper;
        game.up(c.point.x, c.point.y);
    }
}

TEST_F(ReadySceneTest, TheHatLiesUnderTheTieUntilItHasOnceBeenLetGo) {
    EXPECT_EQ(item(2).getLocalZOrder(), 5);
    game.down(820, 236);
    game.move(600, 400);
    game.up(600, 400);
    EXPECT_EQ(item(2).getPosition(), kThings[1].home);
    EXPECT_EQ(item(2).getLocalZOrder(), 6);
}

// While one finger holds a thing, a second finger picks nothing, but its touch is taken: its
// moves carry the held thing and its release sends it home.
TEST_F(ReadySceneTest, ASecondFingerMovesTheHeldThingInsteadOfPickingAnother) {
    game.down(277, 290, 0); // the toy car
    game.move(300, 400, 0);
    game.down(159, 290, 1); // on mom's dress
    EXPECT_EQ(scene()->selectedItem.get(), &item(7));
    game.move(600, 450, 1);
    EXPECT_EQ(item(7).getPosition(), Vec2(600, 450));
    EXPECT_EQ(item(8).getPosition(), kThings[7].home);
    game.up(600, 450, 1);
    EXPECT_EQ(item(7).getPosition(), kThings[6].home);
    EXPECT_FALSE(scene()->isHolding);
    game.move(320, 420, 0);
    EXPECT_EQ(item(7).getPosition(), kThings[6].home) << "the first finger holds nothing any more";
    game.up(320, 420, 0);
    game.down(159, 290, 1);
    EXPECT_EQ(scene()->selectedItem.get(), &item(8)) << "picking works again";
}

// The holding finger's touch is cancelled off the screen's edge: the thing is not lost, the
// next finger's moves carry it, and it can still be packed.
TEST_F(ReadySceneTest, AThingWhoseTouchIsCancelledOffScreenComesBackWithTheNextFinger) {
    const Thing& t = kThings[0];
    game.down(t.home.x, t.home.y, 0);
    game.move(-60, 300, 0);
    game.cancel(-60, 300, 0);
    game.down(700, 400, 1);
    game.move(690, 410, 1);
    EXPECT_EQ(item(1).getPosition(), Vec2(690, 410));
    game.move(kSuitcaseCentres[t.owner].x, kSuitcaseCentres[t.owner].y, 1);
    game.up(kSuitcaseCentres[t.owner].x, kSuitcaseCentres[t.owner].y, 1);
    EXPECT_EQ(scene()->packedCount, 1);
    EXPECT_FALSE(item(1).isVisible());
}

TEST_F(ReadySceneTest, TheNinthDropEndsTheLevelAtOnceWithLevelFour) {
    SelectionScene::level = 7;
    std::shared_ptr<engine::Node> keep = game.layer()->shared_from_this();
    for (int n = 1; n <= 8; ++n)
        pack(n);
    EXPECT_EQ(scene()->packedCount, 8);
    EXPECT_EQ(SelectionScene::level, 7);
    const std::size_t mark = game.mark();
    const Thing& last = kThings[8];
    game.down(last.home.x, last.home.y);
    game.move(kSuitcaseCentres[last.owner].x, kSuitcaseCentres[last.owner].y);
    EXPECT_EQ(SelectionScene::level, 4) << "a plain write, lower than before";
    expectOneFadeTo(game, mark, "SelectionScene", *keep);
    const auto music = game.eventsSince(mark, "music");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[0]["file"], "Sounds/TruckCleaningSceneMusic.wav");
    EXPECT_EQ(music[0]["loop"], true);
    EXPECT_EQ(music[1]["file"], "Sounds/mainmenu.mp3");
    game.up(kSuitcaseCentres[last.owner].x, kSuitcaseCentres[last.owner].y);
    game.seconds(2.1);
    EXPECT_EQ(game.runningClass(), "SelectionScene");
}

TEST_F(ReadySceneTest, ItsTunePlaysOnceAtSetUp) {
    const auto music = game.events("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["file"], "Sounds/TruckCleaningSceneMusic.wav");
    EXPECT_EQ(music[0]["loop"], false);
}

std::set<int> fullyShownHints(ReadyScene& scene) {
    std::set<int> out;
    for (const auto& hint : scene.hintPictures)
        if (hint->getOpacity() == 255)
            out.insert(hint->getTag());
    return out;
}

// One bubble over each suitcase fades in every 3 s, in groups that follow the hint counter.
TEST_F(ReadySceneTest, HintGroupsComeInTurnEveryThreeSeconds) {
    for (const auto& hint : scene()->hintPictures)
        EXPECT_EQ(hint->getOpacity(), 0);
    const std::set<int> expected[] = {{3, 5, 7}, {6, 8, 9}, {1, 2, 4}, {3, 5, 7}};
    game.seconds(1.5);
    for (const auto& group : expected) {
        EXPECT_EQ(fullyShownHints(*scene()), group) << "at " << ReadyScene::i;
        game.seconds(3);
    }
    EXPECT_EQ(ReadyScene::i, 5);
}

TEST_F(ReadySceneTest, ASecondVisitCarriesOnWithTheHintCounter) {
    game.seconds(4);
    ASSERT_EQ(ReadyScene::i, 2);
    game.director().replaceScene(ReadyScene::createScene());
    game.frames(1);
    ASSERT_EQ(game.runningClass(), "ReadyScene");
    EXPECT_EQ(ReadyScene::i, 3);
    game.seconds(1.5);
    EXPECT_EQ(fullyShownHints(*scene()), (std::set<int>{1, 2, 4})) << "not the first visit's 3, 5, 7";
}

} // namespace
