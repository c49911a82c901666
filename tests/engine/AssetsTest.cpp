#include "assets/AssetPaths.h"
#include "assets/TextureCache.h"
#include "director/Director.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "particles/ParticleSystem.h"
#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct PathCase {
    const char* name;
    bool allowed;
};

TEST(AssetPaths, RelativeNamesUnderTheRootOnly) {
    const PathCase cases[] = {
        {"MainPage/bg.png", true},
        {"ReadyScene/reaaraning  items/1.png", true},
        {"loading scene/bg/3.png", true},
        {"a/./b.png", true},
        {"..png", true},
        {"/etc/passwd", false},
        {"\\windows\\x.png", false},
        {"C:/x.png", false},
        {"../secret.png", false},
        {"a/../../b.png", false},
        {"a/..", false},
        {"a\\..\\..\\b", false},
        {"", false},
    };
    AssetPaths paths;
    paths.setRoot("/assets");
    for (const auto& c : cases) {
        std::string reason;
        const auto resolved = paths.resolve(c.name, reason);
        EXPECT_EQ(resolved.has_value(), c.allowed) << c.name << " " << reason;
        if (resolved)
            EXPECT_EQ(resolved->string(), std::string("/assets/") + c.name);
        else
            EXPECT_FALSE(reason.empty());
    }
}

// A folder of real and broken asset files.
class BrokenAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("quillmere-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "pics");
        Image red;
        red.width = 3;
        red.height = 2;
        red.rgba.assign(24, 0);
        for (std::size_t i = 0; i < 24; i += 4)
            red.rgba[i] = red.rgba[i + 3] = 255;
        std::string error;
        codec.writePng(red, (root / "pics/good.png").string(), error);
        std::ofstream(root / "pics/corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
        std::ofstream(root / "bad.plist") << "<plist><dict><key>maxParticles</key>";
        std::ofstream(root / "nokeys.plist") << "<plist><dict><key>duration</key><real>1</real></dict></plist>";
        std::ofstream(root / "good.plist")
            << "<plist><dict><key>textureFileName</key><string>pics/good.png</string>"
               "<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>"
               "<key>particleLifespan</key><real>1</real><key>emissionRate</key><real>60</real></dict></plist>";
        Director::Services services;
        services.images = &codec;
        auto& director = Director::create(services, root.string());
        director.setLogToStderr(false);
        director.trace().setOutput(&trace, false);
        scene = Scene::create("Assets");
        director.runWithScene(scene);
    }
    void TearDown() override {
        Director::destroy();
        fs::remove_all(root);
    }
    int logLines() {
        int n = 0;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);)
            n += line.find("\"ev\":\"log\"") != std::string::npos;
        return n;
    }

    fs::path root;
    platform::SdlImageCodec codec;
    std::ostringstream trace;
    std::shared_ptr<Scene> scene;
};

TEST_F(BrokenAssets, MissingOrCorruptPicturesBecomePlaceholdersWithOneLogLine) {
    auto good = Sprite::create("pics/good.png");
    EXPECT_FALSE(good->getTexture()->isPlaceholder());
    EXPECT_EQ(good->getContentSize(), Size(3, 2));
    EXPECT_EQ(logLines(), 0);

    for (const char* name : {"pics/missing.png", "pics/corrupt.png", "../outside.png", "/abs.png"}) {
        const int before = logLines();
        auto s = Sprite::create(name);
        auto again = Sprite::create(name);
        EXPECT_TRUE(s->getTexture()->isPlaceholder()) << name;
        EXPECT_EQ(s->assetName(), name) << "a placeholder keeps the name asked for";
        EXPECT_EQ(logLines() - before, 1) << name << ": one line, not one per use";
        EXPECT_NE(trace.str().find(name), std::string::npos) << "the line names the picture";
    }
}

TEST_F(BrokenAssets, PurgeDropsOnlyPicturesNoNodeUses) {
    auto kept = Sprite::create("pics/good.png");
    { auto dropped = Sprite::create("pics/missing.png"); }
    auto& cache = Director::get().textureCache();
    cache.purge();
    EXPECT_TRUE(cache.isCached("pics/good.png"));
    EXPECT_FALSE(cache.isCached("pics/missing.png"));
}

TEST_F(BrokenAssets, BrokenParticleFilesGiveEmptyEmitters) {
    for (const char* name : {"bad.plist", "nokeys.plist", "missing.plist"}) {
        const int before = logLines();
        auto system = ParticleSystem::create(name);
        scene->addChild(system);
        for (int i = 0; i < 30; ++i)
            Director::get().runFrame();
        EXPECT_TRUE(system->isEmpty()) << name;
        EXPECT_EQ(system->particleCount(), 0u);
        EXPECT_EQ(logLines() - before, 1) << name;
        system->resetSystem();
        system->stopSystem();
    }
}

TEST_F(BrokenAssets, EmitterStopsAndRestarts) {
    auto system = ParticleSystem::create("good.plist");
    scene->addChild(system);
    ASSERT_FALSE(system->isEmpty());
    system->stopSystem();
    for (int i = 0; i < 30; ++i)
        Director::get().runFrame();
    EXPECT_EQ(system->particleCount(), 0u) << "a stopped emitter shows nothing";
    system->resetSystem();
    for (int i = 0; i < 30; ++i)
        Director::get().runFrame();
    EXPECT_GT(system->particleCount(), 0u);
    system->stopSystem();
    for (int i = 0; i < 120; ++i)
        Director::get().runFrame();
    EXPECT_EQ(system->particleCount(), 0u) << "live particles finish after a stop";
}

TEST_F(BrokenAssets, MissingSoundsLeaveTheGameSilentAndGoingOn) {
    auto& audio = Director::get().audio();
    const unsigned a = audio.playEffect("Sounds/none.mp3");
    const unsigned b = audio.playEffect("../x.wav", true);
    audio.playBackgroundMusic("Sounds/none.wav", true);
    audio.stopEffect(a);
    audio.stopAllEffects();
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_EQ(logLines(), 3);
}

} // namespace
