// The player's own files: where they live, how they are written so that nothing is lost, and
// how a damaged one is read.
#include "ProgramRunner.h"

#include "app/desktop/KeptProgress.h"
#include "app/desktop/SavedFile.h"
#include "app/desktop/UserFolders.h"
#include "app/desktop/WindowSettings.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <set>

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
// beside it; new files that writers gone since left half written (a crash before the rename)
// neither count nor stay, while one a live writer is still writing is left to it.
TEST(SavedFile, AWriteReplacesTheContentWholeAndLeavesNothingBeside) {
    const fs::path folder = freshFolder("saved") / "made" / "quillmere";
    const SavedFile file(folder / "progress");
    std::string error;
    ASSERT_TRUE(file.write("first\n", error)) << error;
    EXPECT_EQ(contentOf(file.path()), "first\n");
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string live = file.path().string() + "." + std::to_string(::getppid()) + "-0.new";
    for (const std::string& leftover :
         {file.path().string() + ".new", file.path().string() + "." + std::to_string(gone) + "-3.new", live})
        put(leftover, "half a wri");
    put(folder / "progress.notes", "not a new file of ours");
    ASSERT_TRUE(file.write("second\n", error)) << error;
    EXPECT_EQ(contentOf(file.path()), "second\n");
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"progress", "progress.notes", fs::path(live).filename().string()}));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the folder is the user's alone";
    ASSERT_EQ(::stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A write that cannot finish (here: files may not grow, as on a full disk) fails, says why,
// leaves the old content as it was and nothing beside it.
TEST(SavedFile, AFailedWriteKeepsTheOldContent) {
    const fs::path folder = freshFolder("failing");
    const SavedFile file(folder / "progress");
    std::string error;
    ASSERT_TRUE(file.write("level 4\n", error));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit none = before;
    none.rlim_cur = 0;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool written = file.write("level 5\n", error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find((folder / "progress").string()), std::string::npos) << error;
    EXPECT_EQ(contentOf(file.path()), "level 4\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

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

// Two programs writing the file at once: a reader always finds one text or the other whole,
// never an empty or missing file, and neither writer reports a failure.
TEST(SavedFile, TwoProgramsWritingAtOnceLeaveAWholeFileAndBothSucceed) {
    const fs::path folder = freshFolder("two-writers");
    const SavedFile file(folder / "progress");
    std::string error;
    ASSERT_TRUE(file.write("level 1\n", error));
    constexpr int kWrites = 300;
    std::vector<pid_t> writers;
    for (const char* text : {"level 2\n", "level 3\n"}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::string failure;
            int failed = 0;
            for (int i = 0; i < kWrites; ++i)
                failed += !file.write(text, failure);
            ::_exit(failed == 0 ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        writers.push_back(pid);
    }
    std::map<std::string, int> seen;
    std::map<pid_t, int> ended;
    while (ended.size() < writers.size()) {
        std::string text;
        const auto read = file.read(text, error);
        seen[read == SavedFile::Read::Ok ? text : read == SavedFile::Read::Missing ? "(missing)" : error] += 1;
        for (const pid_t pid : writers)
            if (int status = 0; !ended.count(pid) && ::waitpid(pid, &status, WNOHANG) == pid)
                ended[pid] = status;
    }
    for (const auto& [text, times] : seen)
        EXPECT_TRUE(text == "level 1\n" || text == "level 2\n" || text == "level 3\n") << text << " (" << times << ")";
    for (const auto& [pid, status] : ended)
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failure";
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

// The kept level is the highest ever reached: a lower one (a replay) leaves it; a higher one,
// or one over nothing usable, replaces it; starting over keeps level 1.
TEST(KeptProgress, TheKeptLevelIsTheHighestEverReached) {
    const fs::path folder = freshFolder("highest");
    const struct {
        const char* before; // nullptr: no file
        int kept;
        int after;
    } cases[] = {
        {nullptr, 2, 2},
        {"level 6\n", 2, 6},
        {"level 6\n", 6, 6},
        {"level 6\n", 7, 7},
        {"level six\n", 3, 3},
        {"", 1, 1},
        {"\xef\xbb\xbflevel 6\n", 2, 6}, // an editor's byte-order mark is read past
    };
    for (const auto& c : cases) {
        const fs::path file = folder / "progress";
        fs::remove(file);
        if (c.before)
            put(file, c.before);
        std::string error;
        EXPECT_TRUE(KeptProgress(file).keep(c.kept, error)) << error;
        EXPECT_EQ(KeptProgress::parse(contentOf(file), error), c.after)
            << (c.before ? c.before : "(none)") << " kept " << c.kept << ": " << contentOf(file);
    }
    std::string error;
    ASSERT_TRUE(KeptProgress(folder / "progress").startOver(error)) << error;
    EXPECT_EQ(KeptProgress(folder / "progress").load().level, 1);
}

// Two programs keeping levels at once take their turns: one waits while the other holds the
// folder, so neither writes over a higher level the other has just kept.
TEST(KeptProgress, ProgramsKeepingTheLevelAtOnceTakeTurns) {
    const fs::path folder = freshFolder("turns");
    put(folder / "progress", "level 4\n");
    const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto keeping = std::async(std::launch::async, [&] {
        std::string error;
        return KeptProgress(folder / "progress").keep(5, error);
    });
    EXPECT_EQ(keeping.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "kept while another program held the folder";
    EXPECT_EQ(contentOf(folder / "progress"), "level 4\n");
    ::close(held);
    EXPECT_TRUE(keeping.get());
    EXPECT_EQ(KeptProgress(folder / "progress").load().level, 5);
}

// What a damaged file holds reaches a terminal in its messages: control bytes are shown
// escaped, never sent raw, and a long value is cut.
TEST(KeptProgress, WhatADamagedFileHoldsIsShownEscapedAndCut) {
    const std::string endless(60000, '7');
    const struct {
        std::string text;
        const char* shows;
    } cases[] = {
        {std::string("level 3\0\x1b[2J\x07\n", 14), "'3\\x00\\x1b[2J\\x07'"},
        {"level \x9b" + endless + "\n", "'\\x9b777"},
        {"level 2\n\x1b]0;owned\x07 1\n\x1b]0;owned\x07 2\n", "sets \\x1b]0;owned\\x07 again"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(KeptProgress::parse(c.text, error));
        EXPECT_NE(error.find(c.shows), std::string::npos) << error.substr(0, 200);
        EXPECT_LT(error.size(), 200u);
        for (const char byte : error)
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || static_cast<unsigned char>(byte) >= 0x7f)
                << "a raw byte " << static_cast<int>(static_cast<unsigned char>(byte));
    }
}

// A folder of the player's files that anyone may write into, or that is someone else's, is
// said: what is kept there may have been put there by another user.
TEST(SavedFile, AFolderOthersMayWriteIsSaid) {
    const struct {
        ::mode_t mode;
        ::uid_t owner;    // 0: the test's own
        const char* says; // empty: nothing to say
    } cases[] = {
        {0700, 0, ""},
        {0755, 0, ""},
        {0777, 0, "anyone may write into it (mode 0777)"},
        {01777, 0, "(mode 1777)"},
        {0700, 65534, "it belongs to user 65534"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.owner));
        const fs::path folder = freshFolder("shared-folder");
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.owner != 0 && ::chown(folder.c_str(), c.owner, static_cast<::gid_t>(-1)) != 0)
            continue; // only root can give a folder away
        const std::string note = othersMayWriteNote(folder);
        if (*c.says) {
            EXPECT_NE(note.find(c.says), std::string::npos) << note;
            EXPECT_NE(note.find(folder.string()), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
    EXPECT_EQ(othersMayWriteNote(fs::path(tempDir()) / "not-made-yet"), "");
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
        {"width 800\nmuted\n", "line 2 has no value", {}},
        {"width 800\nwidth 900\n", "line 2", {}},
        {"\xef\xbb\xbfwidth 800\nmuted yes\n", "", {{std::nullopt, std::nullopt, 800, 640, false, false}, true}},
    };
    for (const auto& c : cases) {
        std::string note;
        EXPECT_EQ(WindowSettingsFile::parse(c.text, note), c.expected) << c.text;
        if (*c.named) {
            EXPECT_NE(note.find(c.named), std::string::npos) << c.text << ": " << note;
        } else {
            EXPECT_EQ(note, "") << c.text;
        }
    }
}

} // namespace
