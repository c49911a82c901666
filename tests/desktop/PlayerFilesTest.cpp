// The player's own files: where they live, how they are written so that nothing is lost, and
// how a damaged one is read.
#include "ProgramRunner.h"

#include "app/desktop/KeptProgress.h"
#include "app/desktop/SavedFile.h"
#include "app/desktop/UserFolders.h"
#include "app/desktop/WindowSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace desktop;

namespace {

// Clears what an earlier run left under the same name, so that a test can count entries or rely on
// a file being missing. Each test passes a name of its own and so cannot wipe another's folder.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::path(tempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened reads as an empty string, so comparing with "" does not show that
// the file exists.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the next
// line already finds the text on disk. The parent folder has to exist, and a failed write is not
// reported.
void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// An absolute XDG folder wins over HOME, and each of the two folders is decided by itself: with
// only XDG_CONFIG_HOME set there is a config folder but no data folder.
TEST(UserFolders, TheBaseFoldersOfTheEnvironmentOrTheHomeFolder) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env environment;
        const char* config;
        const char* data;
    } cases[] = {
        {{{"HOME", "/home/ann"}}, "/home/ann/.config/quillmere", "/home/ann/.local/share/quillmere"},
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"}},
         "/cfg/quillmere",
         "/data/quillmere"},
        // Relative or empty base folders are to be ignored.
        {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "relative/cfg"}, {"XDG_DATA_HOME", ""}},
         "/home/ann/.config/quillmere",
         "/home/ann/.local/share/quillmere"},
        {{{"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/quillmere", ""},
        {{}, "", ""},
        {{{"HOME", "relative"}}, "", ""},
    };
    for (const auto& c : cases) {
        // The look-up reads the case's map instead of the process environment, so the machine
        // running the test has no influence. It keeps unset (nullopt) apart from set but empty,
        // which the third case needs for XDG_DATA_HOME.
        const UserFolders folders([&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
        // An empty string in the table stands for no folder at all.
        EXPECT_EQ(folders.config().value_or("").string(), c.config);
        EXPECT_EQ(folders.data().value_or("").string(), c.data);
    }
}

// Written over, the file has the new content whole, is private to the user, and nothing is left
// beside it; a file left half written by a crash (the ".new" one) neither counts nor stays.
TEST(SavedFile, AWriteReplacesTheContentWholeAndLeavesNothingBeside) {
    // Neither "made" nor "quillmere" exists yet, so the first write has to create both levels.
    const fs::path folder = freshFolder("saved") / "made" / "quillmere";
    const SavedFile file(folder / "progress");
    std::string error;
    ASSERT_TRUE(file.write("first\n", error)) << error;
    EXPECT_EQ(contentOf(file.path()), "first\n");
    // The leftover is longer than the next content (10 bytes against 7). Writing over it without
    // cutting it short would give "second" and then a stray "wri".
    put(file.path().string() + ".new", "half a wri");
    ASSERT_TRUE(file.write("second\n", error)) << error;
    EXPECT_EQ(contentOf(file.path()), "second\n");
    // The one entry is the progress file itself; a "progress.new" left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the user's alone";
    ASSERT_EQ(::stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A write that cannot finish fails, says why, and leaves the old content as it was.
TEST(SavedFile, AFailedWriteKeepsTheOldContent) {
    const fs::path folder = freshFolder("failing");
    const SavedFile file(folder / "progress");
    std::string error;
    ASSERT_TRUE(file.write("level 4\n", error));
    // A folder cannot be opened for writing even by root, whom permission bits would not stop, so
    // the write fails whoever runs the test.
    fs::create_directory(file.path().string() + ".new"); // the new file's place is taken
    EXPECT_FALSE(file.write("level 5\n", error));
    EXPECT_NE(error.find("progress.new"), std::string::npos) << error;
    EXPECT_EQ(contentOf(file.path()), "level 4\n");

    // The parent of this path is the plain file written above. The check after it shows that
    // trying to make the folder did not harm that file.
    const SavedFile underAFile(folder / "progress" / "settings");
    EXPECT_FALSE(underAFile.write("x", error)) << "its folder is a file";
    EXPECT_EQ(contentOf(file.path()), "level 4\n");
}

// Missing is kept apart from Failed: the first means nothing is there, the second that something
// is there but cannot be taken, and only then is a reason checked.
TEST(SavedFile, OnlyASmallPlainFileIsRead) {
    const fs::path folder = freshFolder("reading");
    // One byte past the limit, so the refusal is tested right at the edge and not with some far
    // larger file.
    put(folder / "long", std::string(SavedFile::kMostBytes + 1, 'x'));
    put(folder / "fine", "level 2\n");
    // Nothing ever opens the other end of this pipe, so an ordinary blocking open would hang the
    // test. In the same way /dev/zero never reaches an end, and a reader without a bound would not
    // return.
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path path;
        SavedFile::Read expected;
    } cases[] = {
        {folder / "fine", SavedFile::Read::Ok}, {folder / "missing", SavedFile::Read::Missing},
        {folder, SavedFile::Read::Failed},      {folder / "long", SavedFile::Read::Failed},
        {"/dev/zero", SavedFile::Read::Failed}, {fifo, SavedFile::Read::Failed},
    };
    for (const auto& c : cases) {
        std::string text;
        std::string error;
        EXPECT_EQ(SavedFile(c.path).read(text, error), c.expected) << c.path;
        if (c.expected == SavedFile::Read::Failed) {
            EXPECT_NE(error.find(c.path.string()), std::string::npos) << "the reason names the file: " << error;
        }
    }
}

// Levels run from 1 to 9. Blank lines, # lines, extra spaces and a carriage return are passed
// over, but trailing characters, an overflowing number or a second level line refuse the whole
// text.
TEST(KeptProgress, OnlyALevelOfTheGameIsTaken) {
    const struct {
        const char* text;
        int level; // 0: refused
    } cases[] = {
        {"level 5\n", 5},
        {"# Quillmere\n\nlevel 9\r\n", 9},
        {"  level   1  \n", 1},
        {"level 0\n", 0},
        {"level 10\n", 0},
        {"level -3\n", 0},
        {"level 5x\n", 0},
        {"level 99999999999999999999\n", 0},
        {"level\n", 0},
        {"", 0},
        {"lvl 3\n", 0},
        {"level 3\nlevel 4\n", 0},
        {"\x89PNG\r\n\x1a\n\0\0\0", 0},
    };
    for (const auto& c : cases) {
        std::string error;
        // The text is a C string, so the last case reaches the parser only up to its first zero
        // byte.
        const auto level = KeptProgress::parse(c.text, error);
        EXPECT_EQ(level.value_or(0), c.level) << c.text;
        if (!level) {
            EXPECT_FALSE(error.empty()) << c.text;
        } else {
            // What format writes must parse back to the same level, or a kept level would be lost
            // at the next launch.
            EXPECT_EQ(KeptProgress::parse(KeptProgress::format(*level), error), level) << "written as it is read";
        }
    }
}

// Whatever is wrong with the file, the game starts at level 1 with a line naming the file.
TEST(KeptProgress, ADamagedOrMissingFileStartsAtLevelOneAndSaysWhy) {
    const fs::path folder = freshFolder("kept");
    put(folder / "corrupt", "level seven\n");
    put(folder / "range", "level 12\n");
    // The good file must hold a level other than 1, because the loop takes an expected 1 as the
    // sign that a note is due.
    put(folder / "good", "level 7\n");
    fs::create_directory(folder / "folder");
    const struct {
        const char* name;
        int level;
    } cases[] = {{"good", 7}, {"missing", 1}, {"corrupt", 1}, {"range", 1}, {"folder", 1}};
    for (const auto& c : cases) {
        const auto loaded = KeptProgress(folder / c.name).load();
        EXPECT_EQ(loaded.level, c.level) << c.name;
        if (c.level == 1) {
            EXPECT_NE(loaded.note.find((folder / c.name).string()), std::string::npos) << loaded.note;
        } else {
            EXPECT_EQ(loaded.note, "");
        }
    }
    std::string error;
    EXPECT_FALSE(KeptProgress(folder / "none").keep(0, error)) << "never a level the game does not have";
    // The level is refused before anything is written, so not even an empty file appears.
    EXPECT_FALSE(fs::exists(folder / "none"));
}

TEST(WindowSettings, WhatIsWrittenIsReadBack) {
    WindowSettings placed;
    // The negative y has to survive the round trip, sign included.
    placed.placement = {120, -40, 1024, 700, true, false};
    placed.muted = true;
    // This one has no x or y, and reading it back must give no position again rather than 0, 0.
    WindowSettings centred;
    centred.placement.maximized = true;
    for (const auto& settings : {placed, centred, WindowSettings{}}) {
        std::string note;
        EXPECT_EQ(WindowSettingsFile::parse(WindowSettingsFile::format(settings), note), settings);
        EXPECT_EQ(note, "");
    }
}

// A setting that cannot be used keeps its first value and is named; the others still count.
TEST(WindowSettings, ASettingThatCannotBeUsedKeepsItsFirstValue) {
    const struct {
        const char* text;
        const char* named; // in the note; empty: no note
        WindowSettings expected;
    } cases[] = {
        {"width 800\nheight 500\nmuted yes\n", "", {{std::nullopt, std::nullopt, 800, 500, false, false}, true}},
        {"width 100\nheight 500\n", "width", {{std::nullopt, std::nullopt, 960, 500, false, false}, false}},
        {"width 99999\nmuted maybe\n", "width, muted", {}},
        {"x 10\nwidth 700\n", "", {{std::nullopt, std::nullopt, 700, 640, false, false}, false}},
        {"x 10\ny ten\n", "y", {}},
        {"fullscreen yes\nsomething-new 3\n", "", {{std::nullopt, std::nullopt, 960, 640, true, false}, false}},
        {"width\n", "line 1", {}},
        {"width 800\nwidth 900\n", "line 2", {}},
    };
    for (const auto& c : cases) {
        std::string note;
        EXPECT_EQ(WindowSettingsFile::parse(c.text, note), c.expected) << c.text;
        // Where a note is due only the named part is searched for, so its wording may change;
        // otherwise it must be exactly empty.
        if (*c.named) {
            EXPECT_NE(note.find(c.named), std::string::npos) << c.text << ": " << note;
        } else {
            EXPECT_EQ(note, "") << c.text;
        }
    }
}

} // namespace
