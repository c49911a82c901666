#pragma once

#include "ProgramRunner.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The program in its window on a display of the test's own, with folders of the test's own for
// the settings ($XDG_CONFIG_HOME) and the progress ($XDG_DATA_HOME).
class ProgramOnADisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << display.error();
        home = std::filesystem::path(tempDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "config" / "quillmere");
        std::filesystem::create_directories(home / "data" / "quillmere");
    }
    ProgramLaunch launch() const {
        ProgramLaunch l;
        l.environment = {{"DISPLAY", display.name()},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"SDL_VIDEODRIVER", "x11"},
                         {"XDG_CONFIG_HOME", (home / "config").string()},
                         {"XDG_DATA_HOME", (home / "data").string()},
                         // Under the sanitizers, the window's system libraries (the session bus, X,
                         // the GL driver, some loaded and unloaded again) leave allocations at exit
                         // that are not the game's; the headless tests look for the game's leaks.
                         {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
        l.killAfterSeconds = 60;
        return l;
    }
    std::filesystem::path settingsFile() const { return home / "config" / "quillmere" / "settings"; }
    std::filesystem::path progressFile() const { return home / "data" / "quillmere" / "progress"; }
    static std::string contentOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    VirtualDisplay display;
    std::filesystem::path home;
};
