// The same recipes must give the same bytes on every run: no clock, no unseeded noise, no
// encoder randomness. Builds the sounds twice from the sources into fresh folders and compares.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SoundBuild, SameRecipesGiveTheSameBytes) {
    const fs::path sources = QUILLMERE_ASSET_SOURCES;
    const fs::path work = fs::temp_directory_path() / ("quillmere-sound-determinism-" + std::to_string(::getpid()));
    fs::remove_all(work);
    // Only the sounds (and the palette the tool always loads), so the pictures stay out of it.
    fs::create_directories(work / "src");
    fs::copy(sources / "sounds", work / "src" / "sounds", fs::copy_options::recursive);
    fs::copy_file(sources / "palette.txt", work / "src" / "palette.txt");
    for (const char* run : {"a", "b"}) {
        const std::string command = std::string("\"") + ASSETGEN + "\" --force --src \"" + (work / "src").string() +
                                    "\" --out \"" + (work / run).string() + "\" > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(work / "a")) {
        if (!entry.is_regular_file() || entry.path().filename() == "manifest.txt")
            continue;
        const fs::path twin = work / "b" / fs::relative(entry.path(), work / "a");
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_EQ(bytesOf(entry.path()), bytesOf(twin)) << entry.path().filename() << " differs between runs";
        ++compared;
    }
    EXPECT_GT(compared, 0);
    fs::remove_all(work);
}

} // namespace
