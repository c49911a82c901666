// The level table against the walkthroughs it names: --autoplay plays the first of each row
// after tapping the level's button, and scripts/level-pictures shoots it.
#include "common/Levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The scene a walkthrough starts in (its "# start:" line), or nothing.
std::string startOf(const fs::path& file) {
    std::ifstream in(file);
    const std::string key = "# start:";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0)
            continue;
        const auto first = line.find_first_not_of(' ', key.size());
        const auto last = line.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    }
    return {};
}

TEST(LevelTable, ItsWalkthroughsExistAndTheFirstStartsInTheLevelsScene) {
    const fs::path folder = fs::path(QUILLMERE_SOURCE_DIR) / "tests" / "walkthroughs";
    for (const LevelRow& row : levels::all()) {
        SCOPED_TRACE("level " + std::to_string(row.number));
        ASSERT_NE(row.walkthroughs[0], nullptr);
        for (const char* name : row.walkthroughs) {
            if (name) {
                EXPECT_TRUE(fs::is_regular_file(folder / (std::string(name) + ".script"))) << name;
            }
        }
        EXPECT_EQ(startOf(folder / (std::string(row.walkthroughs[0]) + ".script")), row.scene.className);
    }
}

} // namespace
