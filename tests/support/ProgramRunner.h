#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Runs the built program (or its test build) as a separate process, without a shell, and
// collects its exit status, standard error and trace.
struct ProgramRun {
    int status = -1;
    std::string errors;
    std::vector<nlohmann::json> trace;
    std::string traceText;

    std::vector<nlohmann::json> events(const std::string& kind) const;
};

ProgramRun runProgramBinary(const std::string& binary, std::vector<std::string> args,
                            const std::string& stdinText = {});
// A script written to a temporary file; the path.
std::string writeTempScript(const std::string& name, const std::string& text);
std::string tempDir();
