#include "ProgramRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

std::string tempDir() {
    static const std::string dir = [] {
        const fs::path p = fs::temp_directory_path() / ("quillmere-tests-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p.string();
    }();
    return dir;
}

std::string writeTempScript(const std::string& name, const std::string& text) {
    const fs::path p = fs::path(tempDir()) / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

std::vector<nlohmann::json> ProgramRun::events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
        if (e["ev"] == kind)
            out.push_back(e);
    return out;
}

ProgramRun runProgramBinary(const std::string& binary, std::vector<std::string> args, const std::string& stdinText) {
    static int counter = 0;
    const std::string stem = tempDir() + "/run" + std::to_string(++counter);
    const std::string tracePath = stem + ".trace";
    const std::string errorPath = stem + ".err";
    const std::string inputPath = stem + ".in";
    std::ofstream(inputPath, std::ios::binary) << stdinText;
    bool wantsTrace = false;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        wantsTrace = wantsTrace || args[i] == "--trace";
    if (!wantsTrace) {
        args.push_back("--trace");
        args.push_back(tracePath);
    }

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);

    std::ifstream errors(errorPath);
    std::ostringstream e;
    e << errors.rdbuf();
    run.errors = e.str();
    std::ifstream trace(wantsTrace ? std::string() : tracePath);
    std::ostringstream t;
    t << trace.rdbuf();
    run.traceText = t.str();
    std::istringstream lines(run.traceText);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            run.trace.push_back(nlohmann::json::parse(line));
    return run;
}
