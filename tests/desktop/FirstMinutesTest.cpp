// The first minutes of a family with the game, in a real window under a window manager: no
// advert stand-ins and a short way from Play to the level map, a window that comes back where
// it was left (or centred when it was left out of sight), and the sound key's state seen on the
// screen.
#include "sdl/SdlImageCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

// Last: X's headers define names (None) that others use.
#include "WatchedWindow.h"

namespace fs = std::filesystem;

namespace {

using Place = XWindows::Place;

engine::Image picture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto image = platform::SdlImageCodec().decode(bytes, error);
    EXPECT_TRUE(image) << file << ": " << error;
    return image.value_or(engine::Image{});
}

// How far, on average over the picture's opaque pixels, the frame at (left, top) differs from
// it (0: the picture is there, as drawn).
double differenceFrom(const engine::Image& frame, const engine::Image& mark, int left, int top) {
    double total = 0;
    int counted = 0;
    for (int y = 0; y < mark.height; ++y)
        for (int x = 0; x < mark.width; ++x) {
            const auto* m = &mark.rgba[static_cast<std::size_t>(y * mark.width + x) * 4];
            const int fx = left + x, fy = top + y;
            if (m[3] != 255 || fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height)
                continue;
            const auto* f = &frame.rgba[static_cast<std::size_t>(fy * frame.width + fx) * 4];
            total += std::abs(f[0] - m[0]) + std::abs(f[1] - m[1]) + std::abs(f[2] - m[2]);
            counted += 3;
        }
    return counted ? total / counted : 255;
}

// The share of pixels in a box of two frames of one size that differ by more than a little.
double differingShare(const engine::Image& a, const engine::Image& b, int left, int top, int width, int height) {
    if (a.width != b.width || a.height != b.height)
        return 1;
    int differing = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const auto i = static_cast<std::size_t>(y * a.width + x) * 4;
            for (int k = 0; k < 3; ++k)
                if (std::abs(a.rgba[i + k] - b.rgba[i + k]) > 8) {
                    ++differing;
                    break;
                }
        }
    return static_cast<double>(differing) / (width * height);
}

// The game time of the first event of that kind whose class is the given one; -1 when none.
double timeOf(const ProgramRun& run, const std::string& kind, const std::string& className) {
    for (const auto& event : run.events(kind))
        if (event["class"] == className)
            return event["t"].get<double>();
    return -1;
}

class FirstMinutes : public ProgramUnderAWindowManager {
protected:
    void keep(const std::string& settingsText) const { std::ofstream(settingsFile()) << settingsText; }
    std::string kept(const char* key) const {
        std::istringstream lines(settings());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(std::string(key) + " ", 0) == 0)
                return line.substr(std::strlen(key) + 1);
        return "";
    }
    // Where a run of a few seconds opened its frame and its window.
    struct Opened {
        Place frame, window;
    };
    Opened opened() {
        Opened seen;
        const auto run = play({"--max-seconds", "3"}, [&](XWindows& x, Window w) {
            // Placed by the window manager once mapped.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            seen = {x.framePlace(w), x.place(w)};
        });
        EXPECT_EQ(run.status, 0) << run.errors;
        return seen;
    }
};

// Under a window manager the window's frame opens where it was left, start after start, and a
// window the player moved opens where the player left it; nothing creeps by the frame's border.
TEST_F(FirstMinutes, TheWindowComesBackExactlyWhereItWasLeft) {
    keep("x 100\ny 60\nwidth 800\nheight 500\n");
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const auto [frame, window] = opened();
        EXPECT_EQ(frame.x, 100);
        EXPECT_EQ(frame.y, 60);
        EXPECT_EQ(window.width, 800);
        EXPECT_EQ(window.height, 500);
        EXPECT_GT(window.y, frame.y) << "the window manager's frame is around it";
        EXPECT_EQ(kept("x"), "100");
        EXPECT_EQ(kept("y"), "60");
    }

    Place moved;
    const auto run = play({"--max-seconds", "5"}, [&](XWindows& x, Window w) {
        xdotool({"windowmove", std::to_string(w), "333", "222"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        moved = x.framePlace(w);
    });
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(moved.x == 100 && moved.y == 60) << "xdotool did not move the window";
    EXPECT_EQ(opened().frame, moved);
}

// A kept place that would leave the window wholly or mostly off the screen opens it centred,
// wholly on the screen, in the size that fits there.
TEST_F(FirstMinutes, AWindowKeptMostlyOffTheScreenOpensCentred) {
    const struct {
        const char* kept;
        int width;
        int height;
    } cases[] = {
        {"x -1700\ny 100\nwidth 1920\nheight 600\n", VirtualDisplay::kWidth, 600},
        {"x 1000\ny 100\nwidth 800\nheight 500\n", 800, 500},
        {"x 200\ny 650\nwidth 800\nheight 500\n", 800, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        keep(c.kept);
        const auto [frame, window] = opened();
        EXPECT_EQ(window.width, c.width);
        EXPECT_EQ(window.height, c.height);
        // On the screen, but for the frame's border of a window as wide as the screen.
        const int onScreen = (std::min(frame.x + frame.width, VirtualDisplay::kWidth) - std::max(frame.x, 0)) *
                             (std::min(frame.y + frame.height, VirtualDisplay::kHeight) - std::max(frame.y, 0));
        EXPECT_GE(onScreen, frame.width * frame.height * 99 / 100);
        EXPECT_GE(frame.y, 0) << "its title bar on the screen";
        EXPECT_LE(std::abs((frame.x + frame.width / 2) - VirtualDisplay::kWidth / 2), 2) << "centred";
    }
}

// Without --ads=on a player sees no banner mark and no full-screen stand-in: the loading screen
// hears at its first tick that no advert is showing and goes on, instead of after its 12 s
// countdown. With --ads=on the stand-ins are there to check the advert path.
TEST_F(FirstMinutes, NoAdvertStandInsAndPlayLeadsToTheLevelMapAtTheLoadingScreensFirstTick) {
    const std::string script =
        writeTempScript("play.script", "wait 1.5\nshot title\ntap 791 177\nwait 5\nshot after\n");
    const std::string headlessShots = tempDir() + "/title-headless";
    const auto headless =
        runProgramBinary(QUILLMERE_PROGRAM, {"--headless", "--script", script, "--shots", headlessShots});
    ASSERT_EQ(headless.status, 0) << headless.errors;
    const engine::Image plainTitle = picture(fs::path(headlessShots) / "title.png");

    const struct {
        const char* flag; // nullptr: none
        bool standIns;
    } cases[] = {{nullptr, false}, {"--ads=on", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag ? c.flag : "no flag");
        const std::string shots = tempDir() + "/play-" + std::to_string(c.standIns);
        std::vector<std::string> args = {"--script", script, "--shots", shots};
        if (c.flag)
            args.push_back(c.flag);
        const auto run = play(args, [](XWindows&, Window) {});
        ASSERT_EQ(run.status, 0) << run.errors;

        // The banner's place at the top of the title screen.
        const double bannerArea = differingShare(picture(fs::path(shots) / "title.png"), plainTitle, 320, 2, 320, 50);
        if (c.standIns) {
            EXPECT_GT(bannerArea, 0.3) << "the banner mark shows";
        } else {
            EXPECT_LT(bannerArea, 0.01) << "no banner mark";
        }
        const double left = timeOf(run, "replace", "LoadingScene");
        const double map = timeOf(run, "running", "SelectionScene");
        ASSERT_GT(left, 0);
        if (c.standIns) {
            EXPECT_LT(map, 0) << "the full-screen stand-in waits for its cross";
            continue;
        }
        // The loading screen goes on at its first tick, in the frame it was made in; its own
        // hand-over ends the title's fade at once (a scene replaced during a transition ends it),
        // and the level map's fade of 1 s follows.
        EXPECT_NEAR(map - left, 1.0, 0.05);
        const auto answers = run.events("host");
        const auto closed = std::find_if(answers.begin(), answers.end(),
                                         [](const auto& call) { return call["method"] == "isInterstialClosed"; });
        ASSERT_NE(closed, answers.end());
        EXPECT_EQ((*closed)["result"], true) << "no advert is showing at the first tick";
    }
}

// M switches the sound, and the screen says so for a moment (the title bar, which fullscreen
// hides, is not the only place): "Sound off", then "Sound on".
TEST_F(FirstMinutes, TheSoundKeyShowsTheSoundsStateOnTheScreen) {
    const fs::path assets = QUILLMERE_ASSET_DIR;
    const engine::Image off = picture(assets / "Host/sound-off.png");
    const engine::Image on = picture(assets / "Host/sound-on.png");
    // Where the mark stands in the 960 x 640 window, from its top-left corner.
    const int left = (960 - off.width) / 2;
    const int top = 130 - off.height / 2;
    struct Seen {
        double toOff = 255, toOn = 255;
    };
    std::vector<Seen> seen;
    const auto run = play({"--max-seconds", "8"}, [&](XWindows& x, Window w) {
        auto look = [&] {
            const engine::Image frame = x.picture(w);
            return Seen{differenceFrom(frame, off, left, top), differenceFrom(frame, on, left, top)};
        };
        // What it shows on the screen soon after the key, looked at a few times while it is there.
        auto after = [&](bool wantOff) {
            Seen best;
            for (int i = 0; i < 20; ++i) {
                const Seen now = look();
                best = wantOff ? (now.toOff < best.toOff ? now : best) : (now.toOn < best.toOn ? now : best);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return best;
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        seen.push_back(look());
        xdotool({"windowactivate", "--sync", std::to_string(w), "key", "m"});
        seen.push_back(after(true));
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        seen.push_back(look());
        xdotool({"windowactivate", "--sync", std::to_string(w), "key", "m"});
        seen.push_back(after(false));
    });
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(seen.size(), 4u);
    // The two marks share their pill and their first word: either one drawn there is 18 from
    // the other, the game's picture about 70 from both.
    const double drawn = 6, other = 12, none = 40;
    EXPECT_GT(seen[0].toOff, none) << "no mark before the key";
    EXPECT_GT(seen[0].toOn, none);
    EXPECT_LT(seen[1].toOff, drawn) << "'Sound off' after M";
    EXPECT_GT(seen[1].toOn, other);
    EXPECT_GT(seen[2].toOff, none) << "gone after a moment";
    EXPECT_GT(seen[2].toOn, none);
    EXPECT_LT(seen[3].toOn, drawn) << "'Sound on' after M again";
    EXPECT_GT(seen[3].toOff, other);
}

} // namespace
