#include "ProgramRunner.h"
#include "VirtualDisplay.h"

#include "GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = QUILLMERE_PROGRAM;

std::vector<std::string> sceneClasses() { return programSceneClasses(kProgram); }

// A copy of the generated assets in which the test may damage files. The copy's files are
// hard links where the disk allows: a damaged file is removed and written anew, never
// changed in place.
class DamagedAssets {
public:
    explicit DamagedAssets(const std::string& name) : root_(fs::path(tempDir()) / ("assets-" + name)) {
        fs::remove_all(root_);
        std::error_code ec;
        fs::copy(GameHarness::assetDir(), root_, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
        if (ec) {
            fs::remove_all(root_);
            fs::copy(GameHarness::assetDir(), root_, fs::copy_options::recursive);
        }
        outside_ = root_.string() + "-outside";
        fs::create_directories(outside_);
        std::ofstream(outside_ / "secret.txt") << "not for the game";
    }
    ~DamagedAssets() {
        fs::remove_all(root_);
        fs::remove_all(outside_);
    }

    const fs::path& root() const { return root_; }
    const fs::path& outside() const { return outside_; }

    // Every file whose name ends so, as the game names it.
    std::vector<std::string> files(const std::string& extension) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.is_regular_file() && entry.path().extension() == extension)
                out.push_back(fs::relative(entry.path(), root_).string());
        return out;
    }

    // Replaces the file (removed first, so its hard-linked original stays whole).
    void replace(const std::string& name, const std::function<void(const fs::path&)>& make) {
        const fs::path file = root_ / name;
        std::string original;
        {
            std::ifstream in(file, std::ios::binary);
            original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        fs::remove(file);
        originals_[name] = original;
        make(file);
    }
    const std::string& original(const std::string& name) { return originals_[name]; }

private:
    fs::path root_;
    fs::path outside_;
    std::map<std::string, std::string> originals_;
};

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (auto& c : out)
        c = static_cast<char>(random() & 0xff);
    return out;
}

std::string pngHeader(std::uint32_t w, std::uint32_t h) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>((v >> shift) & 0xff));
    return png + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

void write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The log lines of a run that name one asset: each damaged file is reported once, however
// often the game asks for it.
std::map<std::string, int> reportsPerFile(const ProgramRun& run, const std::string& extension) {
    std::map<std::string, int> count;
    for (const auto& e : run.events("log")) {
        const std::string text = e["text"];
        const auto open = text.find('"');
        const auto close = text.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::string name = text.substr(open + 1, close - open - 1);
        if (name.size() >= extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            ++count[name];
    }
    return count;
}

struct PictureDamage {
    const char* kind;
    const char* says; // in every line about a damaged picture
    std::function<void(DamagedAssets&, const std::string&)> apply;
};

// Every picture of the game damaged in one way at a time; every scene class started on it,
// played a little and drawn: the game goes on, shows placeholders and says once per picture
// what is wrong, and nothing outside the asset folder is read.
TEST(FaultTable, DamagedPicturesInEverySceneAreReportedOnceAndNeverStopTheGame) {
    const std::vector<PictureDamage> damages = {
        {"missing", "file not found", [](DamagedAssets&, const std::string&) {}},
        {"truncated", "not a readable picture",
         [](DamagedAssets& a, const std::string& n) {
             write(a.root() / n, a.original(n).substr(0, std::min<std::size_t>(40, a.original(n).size())));
         }},
        {"random bytes", "not a readable picture",
         [](DamagedAssets& a, const std::string& n) { write(a.root() / n, randomBytes(300, 7)); }},
        {"huge header", "more than the game draws",
         [](DamagedAssets& a, const std::string& n) { write(a.root() / n, pngHeader(45000, 45000)); }},
        {"a folder", "folder", [](DamagedAssets& a, const std::string& n) { fs::create_directories(a.root() / n); }},
        {"a link out", "outside the asset folder",
         [](DamagedAssets& a, const std::string& n) { fs::create_symlink(a.outside() / "secret.txt", a.root() / n); }},
    };
    const auto classes = sceneClasses();
    ASSERT_GE(classes.size(), 7u);
    const std::string script = writeTempScript("damaged.script", "wait 2\ntap 480 320\ndrag 100 100 800 500 10\n"
                                                                 "tap 791 177\nwait 1\nshot damaged\ndump\n");
    for (const auto& damage : damages) {
        DamagedAssets assets(std::string("pictures-") + damage.kind);
        for (const auto& name : assets.files(".png"))
            assets.replace(name, [&](const fs::path&) { damage.apply(assets, name); });
        for (const auto& scene : classes) {
            SCOPED_TRACE(std::string(damage.kind) + " in " + scene);
            const auto run = runProgramBinary(kProgram, {"--headless", "--assets", assets.root().string(), "--start",
                                                         scene, "--script", script, "--shots", tempDir()});
            ASSERT_EQ(run.status, 0) << run.errors;
            const auto reports = reportsPerFile(run, ".png");
            EXPECT_FALSE(reports.empty()) << "the damage is said";
            for (const auto& [name, times] : reports)
                EXPECT_EQ(times, 1) << name;
            for (const auto& e : run.events("log")) {
                const std::string text = e["text"];
                if (text.find(".png\"") != std::string::npos) {
                    EXPECT_NE(text.find(damage.says), std::string::npos) << text;
                }
                EXPECT_EQ(text.find("not for the game"), std::string::npos);
            }
        }
    }
}

// Broken particle files and sounds leave every picture where it was: the whole story still
// plays through, by the same touches, with the damage said once per file.
TEST(FaultTable, BrokenParticlesAndSoundsLeaveTheStoryPlayable) {
    const struct {
        const char* kind;
        std::function<void(DamagedAssets&, const std::string&)> particles;
        std::function<void(DamagedAssets&, const std::string&)> sounds;
    } damages[] = {
        {"missing", [](DamagedAssets&, const std::string&) {}, [](DamagedAssets&, const std::string&) {}},
        {"truncated or random",
         [](DamagedAssets& a, const std::string& n) { write(a.root() / n, a.original(n).substr(0, 60)); },
         [](DamagedAssets& a, const std::string& n) { write(a.root() / n, randomBytes(500, 3)); }},
        {"not XML, links out", [](DamagedAssets& a, const std::string& n) { write(a.root() / n, randomBytes(200, 5)); },
         [](DamagedAssets& a, const std::string& n) { fs::create_symlink(a.outside() / "secret.txt", a.root() / n); }},
        {"out of range, links out",
         [](DamagedAssets& a, const std::string& n) {
             std::string text = a.original(n);
             const auto dict = text.find("<dict>");
             text.insert(dict + 6,
                         "<key>emissionRate</key><real>1e12</real><key>startParticleSize</key><real>1e9</real>");
             write(a.root() / n, text);
         },
         [](DamagedAssets& a, const std::string& n) { write(a.root() / n, ""); }},
    };
    const auto healthy = runProgramBinary(kProgram, {"--headless", "--autoplay"});
    ASSERT_FALSE(healthy.events("end").empty());
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.kind);
        DamagedAssets assets(std::string("sounds-") + damage.kind);
        for (const auto& name : assets.files(".plist"))
            assets.replace(name, [&](const fs::path&) { damage.particles(assets, name); });
        for (const char* extension : {".mp3", ".wav"})
            for (const auto& name : assets.files(extension))
                assets.replace(name, [&](const fs::path&) { damage.sounds(assets, name); });
        const auto run = runProgramBinary(kProgram, {"--headless", "--autoplay", "--assets", assets.root().string()});
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_FALSE(run.events("end").empty());
        EXPECT_EQ(run.events("echo").back()["text"], "story played");
        EXPECT_EQ(run.events("end")[0]["level"], healthy.events("end")[0]["level"]) << "as far as the story goes";
        for (const char* extension : {".plist", ".mp3", ".wav"})
            for (const auto& [name, times] : reportsPerFile(run, extension))
                EXPECT_EQ(times, 1) << name;
    }
}

// Without the host's methods the game goes on as if each call had been made: the menus and every
// level's walkthrough still end where they do with the host in place.
TEST(FaultTable, EveryHostMethodMissingLeavesTheWalkthroughsPlayable) {
    const char* methods[] = {
        "showAddBanner",         "hideAddBanner",      "showExitDialogue", "requestNewInterstitial",
        "showAdmobInterstitial", "isInterstialClosed", "openURL"};
    std::string allMissing;
    for (const char* m : methods)
        allMissing += std::string("host ") + m + " missing\n";
    const struct {
        const char* start;
        const char* touches;
        const char* endClass;
    } runs[] = {
        {"MainScene", "wait 1\ntap 731 75\ntap 864 73\nkey 6\nwait 1\ntap 791 177\nwait 16\n", "SelectionScene"},
        {"LoadingScene", "key 3\nwait 2\n", "MainScene"},
        {"SelectionScene", "key 6\ntap 117 114\nwait 3\n", "ClassroomScene"},
    };
    for (const auto& r : runs) {
        for (const char* only : methods) {
            SCOPED_TRACE(std::string(r.start) + " without " + only);
            const std::string script =
                writeTempScript("nohost.script", std::string("host ") + only + " missing\n" + r.touches);
            const auto run = runProgramBinary(kProgram, {"--headless", "--start", r.start, "--script", script});
            ASSERT_EQ(run.status, 0) << run.errors;
            EXPECT_EQ(run.events("end")[0]["class"], r.endClass);
        }
        SCOPED_TRACE(std::string(r.start) + " without any host method");
        const std::string script = writeTempScript("nohost-all.script", allMissing + r.touches);
        const auto run = runProgramBinary(kProgram, {"--headless", "--start", r.start, "--script", script});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.events("end")[0]["class"], r.endClass);
        // (The first scene's own set-up calls come before the script's first line.)
        for (const auto& call : run.events("host"))
            if (call["f"].get<int>() > 0) {
                EXPECT_FALSE(call["found"].get<bool>()) << call;
            }
    }
}

// An empty or missing asset folder: every scene starts, draws placeholders and goes on silent.
TEST(FaultTable, AnEmptyOrMissingAssetFolderNeverStopsTheGame) {
    const fs::path empty = fs::path(tempDir()) / "empty-assets";
    fs::create_directories(empty);
    const std::string script = writeTempScript("empty.script", "wait 1\ntap 480 320\nshot empty\nwait 1\n");
    for (const auto& folder : {empty.string(), (fs::path(tempDir()) / "no-such-assets").string()}) {
        for (const auto& scene : sceneClasses()) {
            SCOPED_TRACE(scene + " on " + folder);
            const auto run = runProgramBinary(kProgram, {"--headless", "--assets", folder, "--start", scene, "--script",
                                                         script, "--shots", tempDir()});
            EXPECT_EQ(run.status, 0) << run.errors;
            EXPECT_FALSE(run.events("log").empty());
        }
    }
}

} // namespace

namespace {

// A window with no sound device: the game plays on, silent, and says so once.
TEST(FaultTable, NoAudioDeviceLeavesTheWindowGameSilentAndPlaying) {
    const VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.error();
    const std::string script = writeTempScript("silent.script", "wait 1\ntap 791 177\nwait 2\necho still here\n");
    ProgramLaunch launch;
    // Under the sanitizers, the window's system libraries (the session bus, X, the GL driver,
    // some loaded and unloaded again) leave allocations at exit that are not the game's.
    launch.environment = {{"SDL_AUDIODRIVER", "no-such-driver"},
                          {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                          {"DISPLAY", display.name()},
                          {"WAYLAND_DISPLAY", std::nullopt},
                          {"SDL_VIDEODRIVER", "x11"}};
    launch.killAfterSeconds = 120;
    const auto run = runProgramBinary(kProgram, {"--script", script}, {}, launch);
    EXPECT_FALSE(run.killed);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("no audio device"), std::string::npos) << run.errors;
    ASSERT_FALSE(run.events("echo").empty());
    EXPECT_EQ(run.events("echo").back()["text"], "still here");
    EXPECT_FALSE(run.events("music").empty()) << "the game still asks for its music";
}

} // namespace
