#include "GameHarness.h"
#include "HandOverChecks.h"

#include "nodes/Sprite.h"
#include "scenes/menus/SelectionScene.h"
#include "scenes/tractor/TruckRunningScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

TruckRunningScene* drive(GameHarness& game) { return dynamic_cast<TruckRunningScene*>(game.layer()); }

// Every node of the running scene as a line: what it shows, where, how turned and how opaque.
std::vector<std::string> looks(engine::Node& node) {
    std::vector<std::string> out;
    std::ostringstream line;
    line << node.assetName() << " " << node.getPositionX() << "," << node.getPositionY() << " r" << node.getRotation()
         << " o" << static_cast<int>(node.getOpacity()) << " v" << node.isVisible();
    out.push_back(line.str());
    for (engine::Node* child : node.sortedChildren())
        for (auto& l : looks(*child))
            out.push_back(std::move(l));
    return out;
}

// The drive ends by itself 6 s after it starts and writes level 6, whatever level was open:
// a first visit or a replay after later levels.
TEST(TruckRunningSceneTest, WithNoTouchTheLevelMapComesSixSecondsLaterWithLevelSix) {
    for (int before : {5, 8}) {
        GameHarness game;
        game.start("TruckRunningScene");
        SelectionScene::level = before;
        std::shared_ptr<engine::Node> keep = game.layer()->shared_from_this();
        game.seconds(5.9);
        EXPECT_TRUE(game.events("replace").size() == 1u) << "only the start so far";
        EXPECT_EQ(SelectionScene::level, before);
        const std::size_t mark = game.mark();
        game.seconds(0.2);
        SCOPED_TRACE(before);
        expectOneFadeTo(game, mark, "SelectionScene", *keep);
        EXPECT_EQ(SelectionScene::level, 6);
        const auto music = game.eventsSince(mark, "music");
        ASSERT_FALSE(music.empty());
        EXPECT_EQ(music[0]["op"], "stop");
        game.seconds(2.1);
        EXPECT_EQ(game.runningClass(), "SelectionScene");
    }
}

TEST(TruckRunningSceneTest, ItsSetUpShowsTheBannerAndStartsItsTuneWithoutStars) {
    GameHarness game;
    game.start("TruckRunningScene");
    const auto music = game.events("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["file"], "Sounds/mainmusic.wav");
    EXPECT_EQ(music[0]["loop"], true);
    bool banner = false;
    for (const auto& e : game.events("host"))
        banner = banner || e["method"] == "showAddBanner";
    EXPECT_TRUE(banner);
    EXPECT_EQ(drive(game)->starParticle, nullptr);
}

// Where things are along the drive: the clouds drift over 6 s, the birds and the cart drift
// over 4 s and then stay (still flapping and walking), the dog trots 100 every 1.8 s for good,
// and the tractor crosses at 200 a second.
TEST(TruckRunningSceneTest, TheCountrysideMovesAlongAsTheTractorDrives) {
    GameHarness game;
    game.start("TruckRunningScene");
    TruckRunningScene& d = *drive(game);
    struct Sample {
        double at;
        const char* what;
        engine::Sprite* node;
        Vec2 where;
        const char* shows;
    };
    const Vec2 cloud1{170.7042f, 550}, bird1{767.8873f, 528}, cart{690, 372};
    const Sample samples[] = {
        {0.9, "bird 1", d.birds[0].get(), {bird1.x + 22.5f, bird1.y}, "RoruravEdu/tracter ok scene/bg/bird/2.png"},
        {1.5, "bird 1", d.birds[0].get(), {bird1.x + 37.5f, bird1.y}, "RoruravEdu/tracter ok scene/bg/bird/3.png"},
        {1.6, "cart", d.buffaloCart.get(), {cart.x + 40, cart.y}, "RoruravEdu/tracter ok scene/bg/BUFFALO/4.png"},
        {1.8, "dog", d.dogSprite.get(), {100, 222}, nullptr},
        {3.0, "cloud 1", d.clouds[0].get(), {cloud1.x + 50, cloud1.y}, nullptr},
        {3.0, "tractor", d.tractorSprite.get(), {600, 206}, nullptr},
        {3.6, "dog", d.dogSprite.get(), {200, 222}, nullptr},
        {3.75, "cart", d.buffaloCart.get(), {cart.x + 93.75f, cart.y}, "RoruravEdu/tracter ok scene/bg/BUFFALO/6.png"},
        {4.6, "bird 1", d.birds[0].get(), {bird1.x + 100, bird1.y}, "RoruravEdu/tracter ok scene/bg/bird/2.png"},
        {4.6, "cart", d.buffaloCart.get(), {cart.x + 100, cart.y}, "RoruravEdu/tracter ok scene/bg/BUFFALO/2.png"},
        {5.5, "cloud 1", d.clouds[0].get(), {cloud1.x + 91.6667f, cloud1.y}, nullptr},
    };
    int frame = 0;
    for (const auto& s : samples) {
        const int until = static_cast<int>(std::lround(s.at * 60));
        game.frames(until - frame);
        frame = until;
        EXPECT_NEAR(s.node->getPositionX(), s.where.x, 0.6) << s.what << " at " << s.at;
        EXPECT_FLOAT_EQ(s.node->getPositionY(), s.where.y) << s.what << " at " << s.at;
        if (s.shows) {
            EXPECT_EQ(s.node->assetName(), s.shows) << s.what << " at " << s.at;
        }
    }
    EXPECT_NEAR(std::fmod(d.frontWheel->getRotation(), 360.0f), 180, 1) << "the wheels turn once a second";
    EXPECT_NEAR(std::fmod(d.cartWheel->getRotation(), 360.0f), 180, 1);
}

// Taps, drags and the back key change nothing on the drive: it looks the same as one left
// alone, and it still ends on time.
TEST(TruckRunningSceneTest, TouchesAndTheBackKeyChangeNothing) {
    std::vector<std::string> untouched;
    {
        GameHarness game;
        game.start("TruckRunningScene");
        game.seconds(3);
        untouched = looks(*game.layer());
    }
    GameHarness game;
    game.start("TruckRunningScene");
    const auto started = game.director().frameNumber();
    game.tap(100, 300);
    game.drag(0, 206, 500, 206, 30);
    game.tap(400, 250, 1);
    game.key(6);
    game.frames(180 - static_cast<int>(game.director().frameNumber() - started));
    EXPECT_EQ(looks(*game.layer()), untouched);
    bool dialog = false;
    for (const auto& e : game.events("host"))
        dialog = dialog || e["method"] == "showExitDialogue";
    EXPECT_TRUE(dialog);
    game.seconds(3.1);
    EXPECT_EQ(SelectionScene::level, 6);
}

} // namespace
