#include "EngineFixture.h"
#include "assets/AssetPaths.h"
#include "assets/PictureDecoder.h"
#include "assets/TextureCache.h"
#include "audio/Audio.h"
#include "director/Director.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "particles/ParticleSystem.h"
#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <set>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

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
        fs::remove_all(outside());
    }
    // A folder beside the asset folder, whose files the game must never read.
    fs::path outside() const { return root.string() + "-outside"; }
    std::vector<std::string> logTexts() {
        std::vector<std::string> out;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);)
            if (line.find("\"ev\":\"log\"") != std::string::npos)
                out.push_back(line);
        return out;
    }
    // A good picture of 40 x 30 pixels as pics/whole.png; its file's bytes (none when it could
    // not be written).
    std::string writeWholePicture() {
        Image wide;
        wide.width = 40;
        wide.height = 30;
        wide.rgba.assign(40 * 30 * 4, 255);
        std::string error;
        if (!codec.writePng(wide, (root / "pics/whole.png").string(), error))
            return {};
        std::ifstream in(root / "pics/whole.png", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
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

// A file whose header is sound but whose pixels are not (cut short) is found broken only once
// decoded, on a worker thread. The sprite keeps the size the header declares, and the line is
// logged at one fixed frame, whether the game asked about the picture at once or not at all.
TEST_F(BrokenAssets, APictureBrokenPastItsHeaderIsReportedAtOneFixedFrame) {
    Image wide;
    wide.width = 40;
    wide.height = 30;
    wide.rgba.assign(40 * 30 * 4, 0);
    for (std::size_t i = 0; i < wide.rgba.size(); i += 4) {
        wide.rgba[i] = static_cast<std::uint8_t>(i * 7);
        wide.rgba[i + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(codec.writePng(wide, (root / "pics/whole.png").string(), error)) << error;
    std::ifstream in(root / "pics/whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const bool askedAtOnce : {false, true}) {
        SCOPED_TRACE(askedAtOnce ? "asked at once" : "never asked");
        // A file of its own each time: a broken file is reported once in a run.
        const std::string name = askedAtOnce ? "pics/cut-asked.png" : "pics/cut.png";
        write(root / name, bytes.substr(0, bytes.size() / 2));
        const int before = logLines();
        auto sprite = Sprite::create(name);
        EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
        if (askedAtOnce) {
            EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
        }
        std::uint64_t frames = 0;
        while (logLines() == before && frames < 100) {
            Director::get().runFrame();
            ++frames;
        }
        EXPECT_EQ(frames, TextureCache::kFramesToDecode);
        EXPECT_EQ(logLines() - before, 1);
        EXPECT_NE(logTexts().back().find(name), std::string::npos);
        EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
        EXPECT_FALSE(Sprite::create("pics/whole.png")->getTexture()->isPlaceholder()) << "the whole file is fine";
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

// A picture that comes back after purges (the level map between levels) is kept aside and
// taken back without reading or decoding it again, unless its file changed meanwhile; what was
// loaded once, or is missing or broken, is let go as before, and the purge still empties the
// cache of every picture no node uses.
TEST_F(BrokenAssets, PicturesThatComeBackAreKeptThroughPurgesWhileTheirFileStaysTheSame) {
    auto& cache = Director::get().textureCache();
    auto loadAndSettle = [](const std::string& name) {
        auto texture = Sprite::create(name)->getTexture();
        texture->isPlaceholder();
        return texture;
    };
    std::weak_ptr<Texture> once = loadAndSettle("pics/good.png");
    loadAndSettle("pics/corrupt.png");
    cache.purge();
    EXPECT_TRUE(once.expired()) << "a picture loaded once is not kept";
    EXPECT_FALSE(cache.isKept("pics/good.png"));

    const Texture* second = loadAndSettle("pics/good.png").get();
    loadAndSettle("pics/corrupt.png");
    cache.purge();
    EXPECT_FALSE(cache.isCached("pics/good.png")) << "the purge still drops it from the cache";
    EXPECT_TRUE(cache.isKept("pics/good.png")) << "loaded twice: kept aside";
    EXPECT_FALSE(cache.isKept("pics/corrupt.png")) << "a broken picture is never kept";
    EXPECT_EQ(cache.keptBytes(), 3u * 2u * 4u);
    EXPECT_EQ(loadAndSettle("pics/good.png").get(), second) << "taken back, not read again";
    EXPECT_FALSE(cache.isKept("pics/good.png"));
    EXPECT_EQ(cache.keptBytes(), 0u);

    // The file is written anew (another size): the next load reads it.
    cache.purge();
    ASSERT_TRUE(cache.isKept("pics/good.png"));
    Image wider;
    wider.width = 5;
    wider.height = 2;
    wider.rgba.assign(5 * 2 * 4, 255);
    std::string error;
    ASSERT_TRUE(codec.writePng(wider, (root / "pics/good.png").string(), error)) << error;
    auto fresh = loadAndSettle("pics/good.png");
    EXPECT_NE(fresh.get(), second);
    EXPECT_EQ(fresh->width(), 5);
    EXPECT_FALSE(fresh->isPlaceholder());
}

// The pictures kept aside never hold more pixels than their budget: the ones loaded most often
// stay, and among equals the ones kept last.
TEST_F(BrokenAssets, KeptPicturesStayWithinTheirBudgetMostLoadedFirst) {
    auto& cache = Director::get().textureCache();
    std::string error;
    for (const char* name : {"pics/a.png", "pics/b.png", "pics/c.png"}) {
        Image picture;
        picture.width = picture.height = 4; // 64 bytes of pixels
        picture.rgba.assign(64, 128);
        ASSERT_TRUE(codec.writePng(picture, (root / name).string(), error)) << error;
    }
    cache.setKeptBytes(128); // two of them
    auto loadAll = [](std::initializer_list<const char*> names) {
        for (const char* name : names)
            Sprite::create(name)->getTexture()->isPlaceholder();
    };
    loadAll({"pics/a.png", "pics/b.png", "pics/c.png"});
    cache.purge();
    loadAll({"pics/a.png", "pics/b.png", "pics/c.png", "pics/a.png"});
    cache.purge();
    loadAll({"pics/a.png"});
    cache.purge();
    // a, loaded most, stays; of b and c (loaded twice each) the one kept last stays.
    EXPECT_EQ(cache.keptBytes(), 128u);
    EXPECT_TRUE(cache.isKept("pics/a.png"));
    EXPECT_FALSE(cache.isKept("pics/b.png"));
    EXPECT_TRUE(cache.isKept("pics/c.png"));
    cache.setKeptBytes(100);
    EXPECT_TRUE(cache.isKept("pics/a.png"));
    EXPECT_FALSE(cache.isKept("pics/c.png")) << "a smaller budget lets go of the least loaded";
    Image big;
    big.width = big.height = 8; // 256 bytes
    big.rgba.assign(256, 128);
    ASSERT_TRUE(codec.writePng(big, (root / "pics/big.png").string(), error)) << error;
    for (int round = 0; round < 4; ++round) {
        loadAll({"pics/big.png"});
        cache.purge();
    }
    EXPECT_FALSE(cache.isKept("pics/big.png")) << "one bigger than the whole budget is not kept";
    EXPECT_TRUE(cache.isKept("pics/a.png")) << "nor does it push out what was kept";
    EXPECT_EQ(cache.keptBytes(), 64u);
}

// A scene that hands over keeps what it shows through the fade; the purge made at the hand-over
// lets go of those pictures once the scene has gone, not one hand-over later. What the new
// scene loaded meanwhile stays.
TEST_F(BrokenAssets, APurgeAtAHandOverLetsGoOfTheLeavingScenesPicturesWhenItHasGone) {
    auto& director = Director::get();
    auto& cache = director.textureCache();
    auto shown = Sprite::create("pics/good.png");
    scene->addChild(shown);
    shown->getTexture()->isPlaceholder();
    cache.purge();
    auto next = Scene::create("Next");
    std::weak_ptr<Texture> laterUnused = Sprite::create("pics/corrupt.png")->getTexture();
    director.replaceScene(next, TransitionKind::Fade, 0.5);
    scene.reset();
    shown.reset();
    EXPECT_TRUE(cache.isCached("pics/good.png")) << "the leaving scene still shows it";
    for (int i = 0; i < 40 && director.getRunningScene() != next.get(); ++i)
        director.runFrame();
    ASSERT_EQ(director.getRunningScene(), next.get());
    EXPECT_FALSE(cache.isCached("pics/good.png"));
    EXPECT_TRUE(cache.isCached("pics/corrupt.png")) << "loaded after the purge: the next purge decides";
    EXPECT_FALSE(laterUnused.expired());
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

// Links inside the asset folder may point anywhere inside it; one that leads out (a picture, a
// particle file, a sound, or a whole folder) is refused with one line, and nothing of the
// file behind it is read.
TEST_F(BrokenAssets, LinksLeadingOutOfTheAssetFolderAreRefused) {
    write(outside() / "secret.png", "");
    std::string error;
    Image blue;
    blue.width = blue.height = 2;
    blue.rgba.assign(16, 255);
    ASSERT_TRUE(codec.writePng(blue, (outside() / "secret.png").string(), error));
    write(outside() / "secret.plist", "<plist><dict><key>textureFileName</key><string>pics/good.png</string>"
                                      "<key>maxParticles</key><integer>5</integer><key>duration</key><real>-1</real>"
                                      "<key>particleLifespan</key><real>1</real></dict></plist>");
    write(outside() / "secret.wav", "RIFF");
    fs::create_symlink(outside() / "secret.png", root / "pics/out.png");
    fs::create_symlink(outside() / "secret.plist", root / "out.plist");
    fs::create_symlink(outside() / "secret.wav", root / "out.wav");
    fs::create_symlink(outside(), root / "elsewhere");
    fs::create_symlink(root / "pics/good.png", root / "pics/same.png");
    fs::create_symlink(root / "pics", root / "alias");

    const struct {
        const char* name;
        const char* kind;
    } refused[] = {{"pics/out.png", "picture"},
                   {"elsewhere/secret.png", "picture"},
                   {"out.plist", "particles"},
                   {"elsewhere/secret.plist", "particles"},
                   {"out.wav", "sound"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const auto before = logTexts().size();
        if (std::string(r.kind) == "picture") {
            EXPECT_TRUE(Sprite::create(r.name)->getTexture()->isPlaceholder());
        } else if (std::string(r.kind) == "particles") {
            EXPECT_TRUE(ParticleSystem::create(r.name)->isEmpty());
        } else {
            Director::get().audio().playEffect(r.name);
        }
        const auto lines = logTexts();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find("outside the asset folder"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(r.name), std::string::npos) << lines.back();
    }
    const auto before = logTexts().size();
    EXPECT_FALSE(Sprite::create("pics/same.png")->getTexture()->isPlaceholder());
    EXPECT_FALSE(Sprite::create("alias/good.png")->getTexture()->isPlaceholder());
    EXPECT_EQ(logTexts().size(), before) << "links that stay inside are fine";
}

// A tiny file can declare a huge picture: it is refused from its header, before any decoding,
// as is one wider than the renderer can hold, and one whose header is not a PNG's.
TEST_F(BrokenAssets, PicturesDeclaringMoreThanTheGameDrawsAreRefusedFromTheirHeader) {
    auto header = [](std::uint32_t w, std::uint32_t h) {
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8)
                png.push_back(static_cast<char>((v >> shift) & 0xff));
        png += std::string("\x08\x06\0\0\0", 5) + std::string(40, '\0'); // depth, colour, crc, rubbish
        return png;
    };
    // A sound 2 x 2 bitmap of another format: its header is not read, so it is not decoded
    // either (one of the same 70 bytes may declare 30000 x 30000).
    auto bitmap = [] {
        // File header (size, reserved, where the pixels start), then the info header (its size,
        // 2 x 2, one plane, 24 bits, no compression, 16 bytes of pixels, 72 dpi, no palette).
        const std::pair<std::uint32_t, int> fields[] = {{70, 4}, {0, 4}, {54, 4}, {40, 4},   {2, 4},    {2, 4}, {1, 2},
                                                        {24, 2}, {0, 4}, {16, 4}, {2835, 4}, {2835, 4}, {0, 4}, {0, 4}};
        std::string bmp = "BM";
        for (const auto& [value, bytes] : fields)
            for (int i = 0; i < bytes; ++i)
                bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        return bmp + std::string(16, '\x7f');
    };
    write(root / "pics/huge.png", header(45000, 45000));
    write(root / "pics/wide.png", header(20000, 100));
    write(root / "pics/bitmap.png", bitmap());
    write(root / "pics/empty.png", "");
    Director::get().textureCache().setMaxSide(16384);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"pics/huge.png", "45000 x 45000"},
                 {"pics/wide.png", "at most 16384 a side"},
                 {"pics/bitmap.png", "not a PNG file"},
                 {"pics/empty.png", "empty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = logTexts().size();
        EXPECT_TRUE(Sprite::create(c.name)->getTexture()->isPlaceholder());
        const auto lines = logTexts();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(c.says), std::string::npos) << lines.back();
    }
    const std::string bmp = bitmap();
    std::string error;
    EXPECT_FALSE(codec.decode(std::vector<std::uint8_t>(bmp.begin(), bmp.end()), error))
        << "the codec decodes nothing but PNG files either";
    EXPECT_NE(error.find("not a PNG file"), std::string::npos) << error;
}

// Values no emitter can honour are brought into range, each with a line naming the file and
// the key; a frame never does unbounded work (a rate of a billion a second used to hang the
// game), and numbers too big for a whole number are refused rather than converted.
TEST_F(BrokenAssets, ParticleValuesOutOfRangeAreClampedOrRefused) {
    const struct {
        const char* keys;
        const char* logged; // in the line; empty: the file is refused
        bool loads;
    } cases[] = {
        {"<key>emissionRate</key><real>1e9</real><key>particleLifespan</key><real>1</real>", "'emissionRate'", true},
        {"<key>particleLifespan</key><real>1e-30</real>", "'particleLifespan'", true},
        {"<key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>1e9</real>", "'startParticleSize'",
         true},
        {"<key>particleLifespan</key><real>1</real><key>angle</key><real>-1e12</real>", "'angle'", true},
        {"<key>particleLifespan</key><real>1</real><key>maxParticles</key><real>1e10</real>", "maxParticles", false},
        {"<key>particleLifespan</key><real>1</real><key>emitterType</key><real>1e20</real>", "emitterType", false},
        {"<key>particleLifespan</key><real>1</real><key>emitterType</key><real>-3e9</real>", "emitterType", false},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string name = "range" + std::to_string(++file) + ".plist";
        // maxParticles and duration come first, so a later maxParticles key overrides the first.
        write(root / name, std::string("<plist><dict><key>textureFileName</key><string>pics/good.png</string>"
                                       "<key>maxParticles</key><integer>3000</integer>"
                                       "<key>duration</key><real>-1</real>") +
                               c.keys + "</dict></plist>");
        const auto before = logTexts().size();
        auto system = ParticleSystem::create(name);
        scene->addChild(system);
        system->resetSystem();
        for (int i = 0; i < 10; ++i)
            Director::get().runFrame();
        EXPECT_EQ(!system->isEmpty(), c.loads);
        EXPECT_LE(system->particleCount(), 3000u);
        const auto lines = logTexts();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find(name), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        system->removeFromParent();
    }
}

// A sound that is missing, or that the device cannot read, is reported once in the game's own
// log however often it is played.
TEST_F(BrokenAssets, BrokenSoundsAreReportedOncePerFile) {
    struct RefusingDevice : AudioBackend {
        bool playMusic(const fs::path&, bool, std::string& error) override {
            error = "not a readable sound";
            return false;
        }
        void stopMusic() override {}
        bool playEffect(unsigned, const fs::path& file, bool, float, float, float, std::string& error) override {
            if (file.filename() != "corrupt.mp3")
                return true;
            error = "not a readable sound";
            return false;
        }
        void stopEffect(unsigned) override {}
        void stopAllEffects() override {}
    } device;
    write(root / "Sounds/corrupt.mp3", "ID3 garbage");
    write(root / "Sounds/fine.mp3", "ID3 fine");
    auto& audio = Director::get().audio();
    audio.setBackend(&device);
    for (int i = 0; i < 20; ++i) {
        audio.playEffect("Sounds/corrupt.mp3");
        audio.playEffect("Sounds/fine.mp3");
        audio.playEffect("Sounds/missing.mp3");
    }
    audio.playBackgroundMusic("Sounds/corrupt.mp3", true);
    audio.setBackend(nullptr);
    const auto lines = logTexts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Sounds/corrupt.mp3"), std::string::npos);
    EXPECT_NE(lines[0].find("not a readable sound"), std::string::npos);
    EXPECT_NE(lines[1].find("Sounds/missing.mp3"), std::string::npos);
}

} // namespace

namespace {

// A renderer that counts the textures it is given.
class CountingBackend : public RecordingBackend {
public:
    engine::TextureId createTexture(int width, int height, const std::uint8_t* rgba) override {
        ++uploads;
        return RecordingBackend::createTexture(width, height, rgba);
    }
    int uploads = 0;
};

// The pictures a scene opens while it waits behind a fade reach the renderer over the frames
// drawn meanwhile, before anything shows them, so the frame that first shows them does not
// upload them all at once.
TEST_F(BrokenAssets, PicturesOpenedAheadReachTheRendererBeforeTheyAreShown) {
    // Outlives the director, which gives the pictures back to it when it goes.
    static CountingBackend backend;
    Director::get().setRenderer(&backend);
    std::vector<std::shared_ptr<Sprite>> waiting;
    for (const char* name : {"pics/good.png", "pics/corrupt.png"})
        waiting.push_back(Sprite::create(name));
    // Decoded on the workers by now.
    for (auto& sprite : waiting)
        sprite->getTexture()->isPlaceholder();
    const int before = backend.uploads;
    Director::get().drawFrame(); // none of them is in the scene
    EXPECT_EQ(backend.uploads - before, 1)
        << "the decoded picture, not the broken one (its placeholder comes when drawn)";
    Director::get().drawFrame();
    EXPECT_EQ(backend.uploads - before, 1) << "once";
}

// A decoder for a program without threads (a web page): pictures wait to be decoded until the
// frames drawn behind a fade have time for them, or until they are asked about.
class BetweenFramesCodec : public platform::SdlImageCodec {
public:
    std::optional<Image> decode(const std::vector<std::uint8_t>& bytes, std::string& error) override {
        ++decodes;
        return SdlImageCodec::decode(bytes, error);
    }
    bool decodesInParallel() const override { return false; }
    bool decodesBetweenFrames() const override { return true; }
    int decodes = 0;
};

// Without threads, the pictures a scene opens are not decoded in the frame that creates it but
// in the time each drawn frame leaves for uploads (none: none decoded), or where the game asks;
// a broken one is still reported at the same frame as with workers, so the trace is the same.
TEST_F(BrokenAssets, WithoutThreadsPicturesAreDecodedInTheTimeFramesLeave) {
    Director::destroy();
    static BetweenFramesCodec betweenFrames;
    static CountingBackend backend;
    Director::Services services;
    services.images = &betweenFrames;
    services.renderer = &backend;
    auto& director = Director::create(services, root.string());
    director.setLogToStderr(false);
    director.trace().setOutput(&trace, false);
    director.runWithScene(Scene::create("Assets"));
    const std::string bytes = writeWholePicture();
    ASSERT_FALSE(bytes.empty());
    write(root / "pics/cut.png", bytes.substr(0, bytes.size() / 2));

    const std::vector<std::shared_ptr<Sprite>> opened{Sprite::create("pics/good.png"), Sprite::create("pics/cut.png")};
    EXPECT_EQ(betweenFrames.decodes, 0) << "nothing decoded in the frame that opens them";
    EXPECT_EQ(opened[0]->getContentSize(), Size(3, 2));
    EXPECT_EQ(opened[1]->getContentSize(), Size(40, 30)) << "the size comes from the header";

    const int before = logLines();
    director.textureCache().uploadAhead(backend, 0);
    EXPECT_EQ(betweenFrames.decodes, 0) << "no time left, nothing decoded";
    director.textureCache().uploadAhead(backend, 60);
    EXPECT_EQ(betweenFrames.decodes, 2);
    EXPECT_FALSE(opened[0]->getTexture()->isPlaceholder());
    EXPECT_EQ(logLines(), before) << "the broken one waits for its frame";

    std::uint64_t frames = 0;
    while (logLines() == before && frames < 100) {
        director.runFrame();
        ++frames;
    }
    EXPECT_EQ(frames, TextureCache::kFramesToDecode);
    EXPECT_NE(logTexts().back().find("pics/cut.png"), std::string::npos);
    EXPECT_TRUE(opened[1]->getTexture()->isPlaceholder());

    // Asked about at once, a picture is decoded then.
    auto asked = Sprite::create("pics/good.png");
    director.purgeCachedData();
    const int decodes = betweenFrames.decodes;
    write(root / "pics/cut-too.png", bytes.substr(0, bytes.size() / 2));
    auto again = Sprite::create("pics/cut-too.png");
    EXPECT_TRUE(again->getTexture()->isPlaceholder());
    EXPECT_EQ(betweenFrames.decodes, decodes + 1);
}

// A page still fetching the pictures: a picture opened while only its header is there takes
// the header's size at once, and the cache says it waits for the file (whoever runs the frames
// holds them meanwhile); nothing decodes it before the file is whole, and then it is the whole
// file's picture. One nobody uses any longer is not waited for; one whose pixels are asked for
// while its file is still on its way is the placeholder, with one line.
TEST_F(BrokenAssets, APictureOnItsWayTakesItsHeadersSizeAndItsPixelsOnceItHasArrived) {
    const std::string whole = writeWholePicture();
    ASSERT_FALSE(whole.empty());
    const std::string header = whole.substr(0, 33);
    std::set<std::string> coming{"pics/a.png", "pics/b.png", "pics/c.png"};
    for (const std::string& name : coming)
        write(root / name, header);
    auto& director = Director::get();
    director.assetPaths().setOnItsWay([&coming](const std::string& name) { return coming.count(name) != 0; });
    auto& cache = director.textureCache();
    static CountingBackend backend;
    const int before = logLines();

    auto a = Sprite::create("pics/a.png");
    EXPECT_EQ(a->getContentSize(), Size(40, 30)) << "the size comes from the header";
    EXPECT_TRUE(cache.awaitsFiles());
    cache.uploadAhead(backend, 60);
    EXPECT_FALSE(a->getTexture()->decodeFinished()) << "nothing decodes a picture whose file is not whole";
    write(root / "pics/a.png", whole);
    coming.erase("pics/a.png");
    EXPECT_FALSE(cache.awaitsFiles());
    EXPECT_FALSE(a->getTexture()->isPlaceholder());

    auto b = Sprite::create("pics/b.png");
    EXPECT_TRUE(cache.awaitsFiles());
    b.reset();
    director.purgeCachedData();
    EXPECT_FALSE(cache.awaitsFiles()) << "nobody uses it any longer";

    auto c = Sprite::create("pics/c.png");
    EXPECT_TRUE(c->getTexture()->isPlaceholder()) << "asked for while only its header is there";
    for (std::uint64_t frame = 0; frame < TextureCache::kFramesToDecode; ++frame)
        director.runFrame();
    EXPECT_EQ(logLines(), before + 1) << "its line, at its decode's frame";
    EXPECT_NE(logTexts().back().find("pics/c.png"), std::string::npos);
}

// A codec that holds its first decode until let go, and notes the order of the pictures it
// decodes (each picture's bytes are one byte: its name).
class OrderNotingCodec : public ImageCodec {
public:
    std::optional<Image> decode(const std::vector<std::uint8_t>& bytes, std::string&) override {
        std::unique_lock lock(mutex);
        order.push_back(static_cast<char>(bytes.at(0)));
        started.notify_all();
        letGo.wait(lock, [this] { return released; });
        Image image;
        image.width = image.height = 1;
        image.rgba.assign(4, 255);
        return image;
    }
    bool writePng(const Image&, const std::string&, std::string&) override { return false; }
    std::mutex mutex;
    std::condition_variable started;
    std::condition_variable letGo;
    bool released = false;
    std::string order;
};

// Pictures that are not needed soon (a host's hidden dialogs) wait until the worker has taken
// every picture that is: the first scene's pictures are not held up behind them.
TEST(PictureDecoder, PicturesNotNeededSoonWaitForTheOthers) {
    OrderNotingCodec codec;
    std::vector<std::future<DecodedPicture>> done;
    {
        PictureDecoder decoder(codec, 1);
        done.push_back(decoder.decode({'a'}));
        {
            std::unique_lock lock(codec.mutex);
            codec.started.wait(lock, [&] { return !codec.order.empty(); });
        }
        done.push_back(decoder.decode({'x'}, false));
        done.push_back(decoder.decode({'b'}));
        done.push_back(decoder.decode({'y'}, false));
        done.push_back(decoder.decode({'c'}));
        {
            std::lock_guard lock(codec.mutex);
            codec.released = true;
        }
        codec.letGo.notify_all();
        for (auto& picture : done)
            EXPECT_TRUE(picture.get().image.has_value());
    }
    EXPECT_EQ(codec.order, "abcxy");
}

// A thread that waits for a picture no worker has started decodes it itself (two cores: the
// frame's thread and one busy worker), instead of waiting for the worker to come to it.
TEST(PictureDecoder, AThreadWaitingForAQueuedPictureDecodesItItself) {
    OrderNotingCodec codec;
    PictureDecoder decoder(codec, 1);
    auto busy = decoder.decode({'a'});
    {
        std::unique_lock lock(codec.mutex);
        codec.started.wait(lock, [&] { return !codec.order.empty(); });
    }
    auto queued = decoder.decode({'b'});
    // The codec holds every decode until let go: the waiting thread is let go at once here.
    auto helped = std::async(std::launch::async, [&] {
        {
            std::unique_lock lock(codec.mutex);
            codec.started.wait(lock, [&] { return codec.order.size() == 2; });
        }
        return true;
    });
    auto waiting = std::async(std::launch::async, [&] { decoder.helpUntilReady(queued); });
    EXPECT_EQ(helped.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the queued picture was not started while the worker was busy";
    {
        std::lock_guard lock(codec.mutex);
        codec.released = true;
    }
    codec.letGo.notify_all();
    waiting.get();
    EXPECT_TRUE(queued.get().image.has_value());
    EXPECT_TRUE(busy.get().image.has_value());
}

// A renderer that cannot make textures wider than 100 pixels.
class NarrowBackend : public RecordingBackend {
public:
    engine::TextureId createTexture(int width, int height, const std::uint8_t* rgba) override {
        if (width > 100)
            return 0;
        return RecordingBackend::createTexture(width, height, rgba);
    }
};

// What the renderer refuses to hold is drawn as the placeholder, with one line naming it,
// rather than as nothing or a white box.
TEST(Textures, APictureTheRendererCannotHoldShowsThePlaceholder) {
    NarrowBackend backend;
    Director::Services services;
    services.renderer = &backend;
    auto& director = Director::create(services, "/nonexistent-assets");
    director.setLogToStderr(false);
    std::ostringstream trace;
    director.trace().setOutput(&trace, false);
    Image wide;
    wide.width = 300;
    wide.height = 10;
    wide.rgba.assign(300 * 10 * 4, 200);
    auto texture = std::make_shared<Texture>("pics/wide.png", std::move(wide), false);
    const TextureId id = texture->handle(backend);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(texture->isPlaceholder());
    EXPECT_EQ(texture->width(), 300) << "the sprite keeps its size";
    EXPECT_EQ(texture->handle(backend), id);
    const std::string text = trace.str();
    EXPECT_NE(text.find("pics/wide.png"), std::string::npos);
    EXPECT_EQ(text.find("pics/wide.png"), text.rfind("pics/wide.png")) << "one line";
    Director::destroy();
}

} // namespace
