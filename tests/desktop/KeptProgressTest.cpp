// A child playing in the window continues another day: the highest open level is kept between
// runs, read at launch as if given by --level. Checked runs (headless, scripted) never touch it.
#include "ProgramOnADisplay.h"

#include "app/desktop/KeptProgress.h"

namespace fs = std::filesystem;

namespace {

class KeptProgressRun : public ProgramOnADisplay {
protected:
    // A window run of the test program in that scene for a little game time: the level it
    // ended with.
    int endLevel(std::vector<std::string> args, double seconds = 0.3) {
        args.insert(args.end(), {"--max-seconds", std::to_string(seconds)});
        last = runProgramBinary(QUILLMERE_TEST_PROGRAM, args, {}, launch());
        EXPECT_EQ(last.status, 0) << last.errors;
        const auto end = last.events("end");
        return end.empty() ? -1 : end.back()["level"].get<int>();
    }
    void keep(const std::string& text) { std::ofstream(progressFile(), std::ios::binary) << text; }
    int linesNaming(const fs::path& file) const {
        int lines = 0;
        std::istringstream in(last.errors);
        for (std::string line; std::getline(in, line);)
            lines += line.find(file.string()) != std::string::npos;
        return lines;
    }

    ProgramRun last;
};

TEST_F(KeptProgressRun, TheHighestOpenLevelIsKeptAndReadAtTheNextLaunch) {
    EXPECT_EQ(endLevel({"--start", "LevelWriterTestScene"}, 0.8), 6);
    EXPECT_NE(contentOf(progressFile()).find("\nlevel 6\n"), std::string::npos) << "written when it changed";
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB"}), 6) << "read as if given by --level";
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB", "--level", "2"}), 2) << "an explicit --level wins";
    EXPECT_NE(contentOf(progressFile()).find("\nlevel 6\n"), std::string::npos);
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB", "--new-player"}), 1) << "the next child starts over";
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB"}), 1) << "and goes on from there";
}

// Replaying an earlier level lowers the open level of the running game only: the kept one is
// the highest ever reached, so the next start opens the level map that far again.
TEST_F(KeptProgressRun, AReplayNeverLowersTheKeptLevel) {
    keep("level 8\n");
    EXPECT_EQ(endLevel({"--start", "LevelWriterTestScene"}, 0.8), 6) << "the running game's level is lowered";
    std::string unused;
    EXPECT_EQ(desktop::KeptProgress::parse(contentOf(progressFile()), unused), 8);
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB"}), 8) << "the next start opens the map that far";
}

// Headless and scripted runs neither read nor write it, so that their traces stay the same.
TEST_F(KeptProgressRun, HeadlessAndScriptedRunsNeitherReadNorWriteIt) {
    keep("level 5\n");
    const std::string script = writeTempScript("short.script", "wait 0.8\n");
    const std::vector<std::vector<std::string>> checked = {{"--headless"}, {"--script", script}};
    for (const auto& how : checked) {
        SCOPED_TRACE(how[0]);
        auto args = how;
        args.insert(args.end(), {"--start", "FrameTestSceneB"});
        EXPECT_EQ(endLevel(args), 1) << "not read";
        args = how;
        args.insert(args.end(), {"--start", "LevelWriterTestScene"});
        EXPECT_EQ(endLevel(args, 0.8), 6);
        EXPECT_EQ(contentOf(progressFile()), "level 5\n") << "not written";
    }
}

// Whatever is wrong with the kept file, the game starts at level 1 and says so in one line.
TEST_F(KeptProgressRun, ADamagedKeptFileStartsAtLevelOneWithOneLine) {
    const char* damaged[] = {"level nine\n", "level 42\n", "\x89PNG\r\n\x1a\n\0\0garbage", "", "level 3\nlevel 4\n"};
    for (const char* text : damaged) {
        keep(text);
        EXPECT_EQ(endLevel({"--start", "FrameTestSceneB"}), 1) << text;
        EXPECT_EQ(linesNaming(progressFile()), 1) << last.errors;
    }
    fs::remove(progressFile());
    fs::create_directory(progressFile());
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB"}), 1) << "a folder in its place";
    EXPECT_EQ(linesNaming(progressFile()), 1) << last.errors;
}

// A kept folder that anyone may write into is said in one line, and the game plays on from it.
TEST_F(KeptProgressRun, AKeptFolderOthersMayWriteIsSaid) {
    keep("level 4\n");
    fs::permissions(home / "data" / "quillmere", fs::perms::all);
    EXPECT_EQ(endLevel({"--start", "FrameTestSceneB"}), 4);
    EXPECT_EQ(linesNaming(home / "data" / "quillmere"), 1) << last.errors;
    EXPECT_NE(last.errors.find("anyone may write into it (mode 0777)"), std::string::npos) << last.errors;
}

// Where the progress cannot be written the game plays on, and says so at each new level.
TEST_F(KeptProgressRun, AProgressThatCannotBeWrittenIsSaidAndTheGameGoesOn) {
    fs::remove_all(home / "data" / "quillmere");
    std::ofstream(home / "data" / "quillmere") << "a file where the folder goes";
    EXPECT_EQ(endLevel({"--start", "LevelWriterTestScene"}, 0.8), 6);
    int complaints = 0;
    std::istringstream in(last.errors);
    for (std::string line; std::getline(in, line);)
        complaints += line.find("the progress is not kept") != std::string::npos;
    EXPECT_EQ(complaints, 2) << "one for each new level: " << last.errors;
}

} // namespace
