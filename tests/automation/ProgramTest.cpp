#include "ProgramRunner.h"
#include "common/Levels.h"

#include "desktop/Identity.h"
#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgram = QUILLMERE_TEST_PROGRAM;

std::vector<std::string> headless(std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    return args;
}

TEST(Program, BadScriptsAreRejectedBeforeAnythingRuns) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 1\ntap 10\n", ":2: usage: tap X Y [ID]"},
        {"echo ok\n\n# nothing\nfly away\n", ":4: unknown command 'fly'"},
        {"drag 1 2 3 4 5 99\n", ":1: touch id must be"},
    };
    for (const auto& c : cases) {
        const std::string path = writeTempScript("bad.script", c.script);
        const auto run = runProgramBinary(kProgram, headless({"--script", path}));
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.errors.find(path + c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(run.trace.empty()) << "nothing ran: " << run.traceText;
    }
    // Not a script at all: missing, a folder, an endless device. Each is refused by name.
    const struct {
        std::string path;
        const char* message;
    } notScripts[] = {{"/nonexistent/none.script", ":0: cannot read the script"},
                      {tempDir(), ":0: is a folder"},
                      {"/dev/zero", ":0: is not a script file"}};
    for (const auto& c : notScripts) {
        const auto run = runProgramBinary(kProgram, headless({"--script", c.path}));
        EXPECT_EQ(run.status, 2) << c.path;
        EXPECT_NE(run.errors.find(c.path + c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(run.trace.empty()) << c.path;
    }
}

// A script saved with a byte-order mark runs from its first command.
TEST(Program, AScriptWithAByteOrderMarkRuns) {
    const std::string path = writeTempScript("bom.script", "\xef\xbb\xbf"
                                                           "echo first\nwait 0.1\n");
    const auto run = runProgramBinary(kProgram, headless({"--script", path}));
    EXPECT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.events("echo").empty());
    EXPECT_EQ(run.events("echo")[0]["text"], "first");
}

// A trace that cannot be written is a failure, not a silent success.
TEST(Program, ATraceThatCannotBeWrittenEndsWithOne) {
    const std::string path = writeTempScript("full.script", "echo lost\nwait 1\n");
    const auto run = runProgramBinary(kProgram, headless({"--script", path, "--trace", "/dev/full"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("trace could not be written"), std::string::npos) << run.errors;
}

TEST(Program, BadArgumentsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "many"},      {"--level"},
        {"--frobnicate"},        {"--start", "NoSuchScene"},
        {"--max-seconds", "-3"}, {"--autoplay", "--script", "x.script"},
        {"--level", "99"},       {"--level=-5"},
    };
    for (const auto& args : cases) {
        const auto run = runProgramBinary(kProgram, headless(args));
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.errors.find("usage"), std::string::npos) << run.errors;
    }
}

// --help is the usage and a line for each of its flags, on standard output; --version is the
// version. Either exits 0 at once, whatever else the line says.
TEST(Program, HelpAndVersionArePrintedOnStandardOutput) {
    ProgramLaunch launch;
    launch.environment = {{"XDG_CONFIG_HOME", "/kept/config"}, {"XDG_DATA_HOME", "/kept/data"}};
    const auto help = runProgramBinary(kProgram, {"--help", "--autoplay", "--start", "X"}, {}, launch);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.errors, "");
    const auto usageEnd = help.output.find("\n\n", help.output.find("usage: quillmere"));
    ASSERT_NE(usageEnd, std::string::npos) << help.output;
    std::istringstream usage(help.output.substr(0, usageEnd));
    int flags = 0;
    for (std::string word; usage >> word;) {
        const auto start = word.find("--");
        if (start == std::string::npos)
            continue;
        const std::string flag = word.substr(start, word.find_first_of(" ]", start) - start);
        ++flags;
        EXPECT_NE(help.output.find("\n  " + flag), std::string::npos) << flag << " has no line of its own";
    }
    EXPECT_GE(flags, 15);
    EXPECT_NE(help.output.find("/kept/config/quillmere/settings"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("/kept/data/quillmere/progress"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("F11"), std::string::npos);

    const auto version = runProgramBinary(kProgram, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("quillmere ") + desktop::kVersion + "\n");
}

TEST(Program, AnUnknownFlagIsNamedWithAPointerToHelp) {
    const auto run = runProgramBinary(kProgram, {"--fullscreen"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("unknown option '--fullscreen'"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("--help"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
}

// An argument reaches a terminal in the complaint about it: its control bytes are shown escaped,
// never sent raw, and a long one is cut.
TEST(Program, ABadArgumentIsShownEscapedAndCut) {
    const std::string raw = "\x1b]0;owned\x07\x1b[2J" + std::string(60000, 'A');
    const struct {
        std::vector<std::string> args;
        const char* shows;
    } cases[] = {
        {{"--start", raw}, "no scene class '\\x1b]0;owned\\x07\\x1b[2JAAA"},
        {{"--" + raw}, "unknown option '--\\x1b]0;owned\\x07\\x1b[2JAAA"},
    };
    for (const auto& c : cases) {
        const auto run = runProgramBinary(kProgram, headless(c.args));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.errors.find(c.shows), std::string::npos) << run.errors.substr(0, 300);
        EXPECT_NE(run.errors.find("... (" + std::to_string(c.args.back().size()) + " bytes)"), std::string::npos)
            << run.errors.substr(0, 300);
        EXPECT_LT(run.errors.size(), 2000u);
        EXPECT_EQ(run.errors.find('\x1b'), std::string::npos) << "no escape byte reaches the terminal";
        EXPECT_EQ(run.errors.find('\x07'), std::string::npos);
    }
}

// Starting over is for a child at the window; where the kept progress is never used it is refused.
TEST(Program, NewPlayerIsRefusedWhereNothingIsKept) {
    const std::vector<std::vector<std::string>> cases = {
        {"--new-player", "--headless"},
        {"--new-player", "--autoplay"},
        {"--new-player", "--level", "3"},
    };
    for (const auto& args : cases) {
        const auto run = runProgramBinary(kProgram, args);
        EXPECT_EQ(run.status, 2) << args[1];
        EXPECT_NE(run.errors.find("--new-player"), std::string::npos) << run.errors;
    }
}

// The small test scene, played through the program: its set-up, a celebration, the hand-over
// to the second scene and the way back.
TEST(Program, TraceOfTheHandOverBetweenTwoScenes) {
    const std::string path = writeTempScript("frame.script", "wait 0.5\ntap 100 100\ntap 200 200\nwait 4\n");
    const auto run = runProgramBinary(kProgram, headless({"--start", "FrameTestSceneA", "--script", path}));
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> story;
    for (const auto& e : run.trace) {
        std::string line = e["ev"].get<std::string>();
        for (const char* field : {"class", "method", "op", "file", "transition", "type"})
            if (e.contains(field))
                line.append(" ").append(e[field].get<std::string>());
        if (e["ev"] == "progress")
            line.append(" ")
                .append(std::to_string(e["level"].get<int>()))
                .append("/")
                .append(std::to_string(e["sceneNum"].get<int>()));
        story.push_back(line);
    }
    const std::vector<std::string> expected = {
        "create FrameTestSceneA",
        "host showAddBanner",
        "music play Sounds/mainmenu.mp3",
        "replace FrameTestSceneA none",
        "running FrameTestSceneA",
        "input down",
        "input up",
        "effect play Sounds/sparkle.mp3",
        "input down",
        "input up",
        "music stop Sounds/mainmenu.mp3",
        "effect stopAll",
        "create FrameTestSceneB",
        "host hideAddBanner",
        "replace FrameTestSceneB fade",
        "progress 7/1",
        "running FrameTestSceneB",
        "music play Sounds/TruckCleaningSceneMusic.wav",
        "create FrameTestSceneA",
        "host showAddBanner",
        "music play Sounds/mainmenu.mp3",
        "replace FrameTestSceneA jumpzoom",
        "progress 7/3",
        "end FrameTestSceneB",
    };
    EXPECT_EQ(story, expected);
    // Timing: the fade lasts 2 s from the second tap's release; B leaves 3 s after its set-up,
    // the frame of the set-up (during input delivery, before the timers run) counting as the first.
    const auto replaces = run.events("replace");
    const auto running = run.events("running");
    ASSERT_EQ(replaces.size(), 3u);
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[1]["f"].get<int>() - replaces[1]["f"].get<int>(), 120);
    EXPECT_EQ(replaces[2]["f"].get<int>() - replaces[1]["f"].get<int>(), 179);
    EXPECT_EQ(replaces[1]["duration"], 2);
}

TEST(Program, SameScriptAndSeedGiveTheSameTraceByteForByte) {
    const std::string path =
        writeTempScript("same.script", "wait 4.2\ntap 791 177\nwait 3\ndump\ntap 400 300\nkey 6\nwait 0.5\ndump\n");
    const auto a = runProgramBinary(kProgram, headless({"--seed", "42", "--script", path}));
    const auto b = runProgramBinary(kProgram, headless({"--seed", "42", "--script", path}));
    ASSERT_EQ(a.status, 0) << a.errors;
    EXPECT_GT(a.trace.size(), 100u);
    EXPECT_EQ(a.traceText, b.traceText);
}

TEST(Program, LiveScriptFromStandardInput) {
    const auto run =
        runProgramBinary(kProgram, headless({"--script", "-", "--trace", "-", "--start", "FrameTestSceneB"}),
                         "echo one\nbogus line\nframes 2\necho two\n");
    // The bad line is reported as it comes and the run goes on, but it ends as a bad script does.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("-:2: unknown command 'bogus'"), std::string::npos) << run.errors;
}

// A screenshot shows what the dump says: pixels inside the play button's box are the button's,
// a corner of the sky is the background picture's own pixel.
TEST(Program, ScreenshotPixelsMatchTheDump) {
    const std::string shots = tempDir() + "/shots";
    const std::string path = writeTempScript("shot.script", "wait 4.5\nshot title\ndump\n");
    const auto run = runProgramBinary(kProgram, headless({"--script", path, "--shots", shots}));
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.events("shot").size(), 1u);
    const std::string file = run.events("shot")[0]["file"];
    EXPECT_EQ(file, shots + "/title.png");

    platform::SdlImageCodec codec;
    auto read = [&](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto image = codec.decode(bytes, error);
        EXPECT_TRUE(image) << p << ": " << error;
        return image.value_or(engine::Image{});
    };
    const engine::Image shot = read(file);
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 640);
    auto pixel = [](const engine::Image& img, int x, int y) {
        const auto* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };

    // Find the play button in the dump.
    nlohmann::json button;
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& nodes) {
        for (const auto& n : nodes) {
            if (n["asset"] == "MainPage/play-button.png")
                button = n;
            find(n["children"]);
        }
    };
    find(run.events("dump")[0]["nodes"]);
    ASSERT_FALSE(button.is_null());
    const auto box = button["box"];
    const int cx = static_cast<int>(box[0].get<float>() + box[2].get<float>() / 2);
    const int cy = 640 - static_cast<int>(box[1].get<float>() + box[3].get<float>() / 2);
    const engine::Image picture = read(std::string(QUILLMERE_ASSET_DIR) + "/MainPage/play-button.png");
    const auto expected = pixel(picture, picture.width / 2, picture.height / 2);
    const auto seen = pixel(shot, cx, cy);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(seen[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 40)
            << "channel " << i << " at the button's centre";

    const engine::Image background = read(std::string(QUILLMERE_ASSET_DIR) + "/MainPage/bg.png");
    EXPECT_EQ(pixel(shot, 950, 630), pixel(background, 950, 630)) << "the background at scale 1, untouched";
}

} // namespace

namespace {

// The story played on its own: from the title screen through every level of the level table,
// each by its walkthrough's touches, back on the level map with the next level open each time.
TEST(Program, AutoplayPlaysTheStory) {
    const auto run = runProgramBinary(QUILLMERE_PROGRAM, {"--headless", "--autoplay"});
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const auto& log : run.events("log"))
        EXPECT_EQ(log["text"].get<std::string>().find("cannot "), std::string::npos) << log["text"];
    int levelsPlayed = 0;
    for (const auto& e : run.events("echo"))
        levelsPlayed += e["text"].get<std::string>().rfind("level ", 0) == 0 && e["text"] != "level map";
    const auto end = run.events("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["class"], "SelectionScene");
    EXPECT_EQ(levelsPlayed, levels::count());
    EXPECT_EQ(end[0]["level"].get<int>(), levels::find(levels::count())->opens);
    EXPECT_EQ(run.events("echo").back()["text"], "story played");
}

// --list-levels prints the level table as scripts read it: a line naming the fields, then a
// line a level, its seven fields separated by tabs, each scene one --start accepts.
TEST(Program, ListLevelsPrintsTheTableALineALevel) {
    const auto run = runProgramBinary(QUILLMERE_PROGRAM, {"--list-levels"});
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), '\n');
    const auto classes = programSceneClasses(QUILLMERE_PROGRAM);
    const auto known = [&](const std::string& name) {
        return std::find(classes.begin(), classes.end(), name) != classes.end();
    };
    std::istringstream in(run.output);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# number\tname\tscene\tsecond scene\tloading screen\topens\twalkthroughs");
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        SCOPED_TRACE(line);
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        ASSERT_EQ(fields.size(), 7u);
        const LevelRow* row = levels::find(n);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(fields[0], std::to_string(n));
        EXPECT_EQ(fields[1], row->name);
        EXPECT_EQ(fields[2], row->scene.className);
        EXPECT_TRUE(known(fields[2]));
        EXPECT_TRUE(fields[3] == "-" ? !row->nextScene.className : known(fields[3]));
        EXPECT_EQ(fields[4], std::to_string(row->sceneNum));
        EXPECT_EQ(fields[5], std::to_string(row->opens));
        EXPECT_EQ(fields[6].substr(0, fields[6].find(' ')), row->walkthroughs[0]);
    }
    EXPECT_EQ(n, levels::count());
}

} // namespace
