#pragma once

#include "automation/Script.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Exit statuses of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The usage lines printed with every complaint about the command line.
extern const char* const kProgramUsage;

// What the command line asks for.
struct ProgramOptions {
    bool headless = false;
    std::string assets;
    std::optional<std::uint64_t> seed;
    std::string script; // "-": read line by line from standard input
    std::string trace;  // "-": standard output
    std::string shots;
    bool autoplay = false;
    std::optional<double> maxSeconds;
    std::string start;
    std::optional<int> level;
    // The advert stand-ins (to check the advert path); a player sees none.
    bool ads = false;
    // Random events, then the running level played to its end (a robustness check).
    std::optional<long long> monkey;
    // Forget the kept progress: the next child starts at level 1.
    bool newPlayer = false;
    bool help = false;
    bool version = false;
    // Print the level table and exit.
    bool listLevels = false;

    bool liveScript() const { return script == "-"; }
    // A script file or the autoplay decides when the run ends.
    bool scripted() const { return !script.empty() || autoplay || monkey.has_value(); }
    std::string startClass() const { return start.empty() ? std::string("MainScene") : start; }
    // Only a window game that a child plays by hand reads and writes the player's files (the
    // window settings and the kept progress); every checked run starts from the same state.
    bool keepsPlayerFiles() const { return !headless && !scripted(); }
};

// What --help prints: the usage, a line per flag, the window's keys and where the settings
// and the progress are kept.
std::string programHelp(const std::string& settingsFile, const std::string& progressFile);

// The options of a command line; nothing, with the reason in error, when it is bad.
std::optional<ProgramOptions> parseProgramOptions(int argc, char** argv, std::string& error);

// The commands of the script file the options name (none for a live script or none at all),
// read and checked whole before anything runs; false with the reason when they cannot be had.
bool loadScriptCommands(const ProgramOptions& options, std::vector<engine::ScriptCommand>& commands,
                        std::string& error);
