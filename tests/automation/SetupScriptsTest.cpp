// What the scripts install on a fresh machine: scripts/play only what building and playing need,
// the whole setup everything the page and the tests need besides. Played on a copy of the
// scripts with stand-ins for dpkg-query (nothing is installed), apt-get (it writes down what it
// is asked for), id (root) and the build.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

void writeProgram(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n" << text;
    fs::permissions(file, fs::perms::owner_all);
}

class FreshMachine : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(tempDir()) / "fresh-machine";
        fs::remove_all(root);
        fs::create_directories(root / "scripts");
        for (const char* script : {"play", "setup"})
            fs::copy_file(fs::path(QUILLMERE_SOURCE_DIR) / "scripts" / script, root / "scripts" / script);
        writeProgram(root / "scripts" / "build", "echo \"$@\" >> \"$(dirname \"$0\")/../built\"\n");
        writeProgram(root / "build" / "quillmere", "exit 0\n");
        writeProgram(root / "bin" / "dpkg-query", "exit 1\n");
        writeProgram(root / "bin" / "id", "echo 0\n");
        writeProgram(root / "bin" / "apt-get", "echo \"$@\" >> \"" + (root / "apt-get.log").string() + "\"\n");
    }
    // Runs one of the copied scripts on the fresh machine; the packages apt-get was asked to install.
    std::set<std::string> installedBy(const std::string& script, const std::vector<std::string>& args) {
        ProgramLaunch launch;
        launch.traced = false;
        launch.killAfterSeconds = 60;
        const char* path = std::getenv("PATH");
        launch.environment = {{"PATH", (root / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")}};
        const auto run = runProgramBinary((root / "scripts" / script).string(), args, {}, launch);
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        std::ifstream log(root / "apt-get.log");
        std::set<std::string> packages;
        for (std::string line; std::getline(log, line);) {
            std::istringstream words(line);
            std::vector<std::string> all;
            for (std::string word; words >> word;)
                all.push_back(word);
            if (!all.empty() && std::find(all.begin(), all.end(), "install") != all.end())
                for (const auto& word : all)
                    if (word[0] != '-' && word != "install")
                        packages.insert(word);
        }
        return packages;
    }

    fs::path root;
};

TEST_F(FreshMachine, PlayInstallsOnlyWhatBuildingAndPlayingNeed) {
    const auto packages = installedBy("play", {"--headless"});
    for (const char* needed :
         {"cmake", "libsdl2-dev", "libsdl2-mixer-dev", "librsvg2-dev", "fonts-sil-andika", "help2man", "xdg-utils"})
        EXPECT_TRUE(packages.count(needed)) << needed;
    for (const char* other : {"emscripten", "nodejs", "npm", "chromium", "libgtest-dev", "xvfb", "openbox"})
        EXPECT_FALSE(packages.count(other)) << other << " is not needed to play";
    std::ifstream built(root / "built");
    const std::string targets((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    EXPECT_EQ(targets, "quillmere\n") << "and builds only the game";
}

TEST_F(FreshMachine, TheWholeSetupInstallsWhatThePageAndTheTestsNeedToo) {
    const auto play = installedBy("play", {"--headless"});
    fs::remove(root / "apt-get.log");
    const auto all = installedBy("setup", {});
    for (const char* needed : {"emscripten", "nodejs", "chromium", "libgtest-dev", "xvfb", "openbox", "xdotool",
                               "appstream", "libglib2.0-bin", "desktop-file-utils"})
        EXPECT_TRUE(all.count(needed)) << needed;
    for (const auto& p : play)
        EXPECT_TRUE(all.count(p)) << p;
}

} // namespace
