#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Runs the built program (or its test build, or another program by its full path) as a
// separate process, without a shell, and collects its exit status, output and trace.
struct ProgramRun {
    int status = -1;
    std::string errors;
    // Standard output (which is the trace itself with --trace -).
    std::string output;
    std::vector<nlohmann::json> trace;
    std::string traceText;
    // It outlived its deadline and was killed.
    bool killed = false;

    std::vector<nlohmann::json> events(const std::string& kind) const;
};

// How the program is started: changes to the environment (nothing unsets the variable) and a
// deadline after which it is killed (0: none).
struct ProgramLaunch {
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    double killAfterSeconds = 0;
    // The game's trace is asked for (into a file) unless the arguments name one; off for other programs.
    bool traced = true;
    // Standard input from this file (a device too) instead of the text given.
    std::string stdinFile;
    // Runs once the program has started, before it is waited for; given the file that
    // collects its standard error.
    std::function<void(const std::string& errorFile)> whileRunning;
};

ProgramRun runProgramBinary(const std::string& binary, std::vector<std::string> args, const std::string& stdinText = {},
                            const ProgramLaunch& launch = {});
// A script written to a temporary file; the path.
std::string writeTempScript(const std::string& name, const std::string& text);
std::string tempDir();
// Every scene class the program can start in, as it lists them when asked for one it lacks.
std::vector<std::string> programSceneClasses(const std::string& binary);
