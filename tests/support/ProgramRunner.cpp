/*
 * Starts a program as a child process with its three standard streams tied to files, waits for it,
 * and turns what it left behind into a ProgramRun. The launch's changes are merged into a copy of
 * this process's environment, and the trace, one JSON value a line, is read from a file of its own
 * or from standard output. Files go into one folder per test process under numbered names, which
 * keeps runs apart. The number is a plain static counter, so launches have to come from one thread
 * at a time.
 */
#include "ProgramRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

std::string tempDir() {
    // Emptied and created on the first call only; later calls return the same path and leave the
    // files of earlier runs in place.
    static const std::string dir = [] {
        // A process id is used again after its process is gone: what an earlier process of the
        // same id left here must not pass for this run's output.
        const fs::path p = fs::temp_directory_path() / ("quillmere-tests-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p.string();
    }();
    return dir;
}

std::string writeTempScript(const std::string& name, const std::string& text) {
    const fs::path p = fs::path(tempDir()) / name;
    // The unnamed stream closes at the end of this statement, so the text is on file before the
    // path is handed out.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

std::vector<nlohmann::json> ProgramRun::events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    // The events are const here, so the lookup relies on every one of them having an "ev" key.
    for (const auto& e : trace)
        if (e["ev"] == kind)
            out.push_back(e);
    return out;
}

namespace {

// This process's environment with the launch's changes.
std::vector<std::string> environmentFor(const ProgramLaunch& launch) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        // A changed name is dropped here and added back below if it has a value, so it never
        // stands twice: A=1 with the change A to 2 ends as A=2 alone.
        for (const auto& [key, value] : launch.environment)
            changed = changed || key == name;
        if (!changed)
            out.push_back(entry);
    }
    for (const auto& [key, value] : launch.environment)
        if (value)
            out.push_back(key + "=" + *value);
    return out;
}

// The exit status (128 + signal when killed by one); kills the program at the deadline.
int waitFor(pid_t pid, double killAfterSeconds, bool& killed) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(killAfterSeconds);
    int status = 0;
    // waitpid gives 0 while the child runs; anything else ends the loop, with the status already
    // collected.
    while (killAfterSeconds > 0 && waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            killed = true;
            ::kill(pid, SIGKILL);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child that ended in the loop is already reaped, so only one without a deadline or just
    // killed is waited for here. A killed one reports 128 + 9 = 137.
    if (killAfterSeconds <= 0 || killed)
        waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

ProgramRun runProgramBinary(const std::string& binary, std::vector<std::string> args, const std::string& stdinText,
                            const ProgramLaunch& launch) {
    static int counter = 0;
    const std::string stem = tempDir() + "/run" + std::to_string(++counter);
    const std::string tracePath = stem + ".trace";
    const std::string errorPath = stem + ".err";
    const std::string outputPath = stem + ".out";
    const std::string inputPath = stem + ".in";
    std::ofstream(inputPath, std::ios::binary) << stdinText;
    fs::remove(tracePath);
    fs::remove(errorPath);
    bool wantsTrace = false;
    bool traceToOutput = false;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        wantsTrace = wantsTrace || args[i] == "--trace";
        traceToOutput = traceToOutput || (args[i] == "--trace" && args[i + 1] == "-");
    }
    if (!wantsTrace && launch.traced) {
        args.push_back("--trace");
        args.push_back(tracePath);
    }

    // These pointers lead into binary and args, so arguments must be added before this point:
    // growing the vector later would leave them dangling.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 0, launch.stdinFile.empty() ? inputPath.c_str() : launch.stdinFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> environment = environmentFor(launch);
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    // If the start fails, the status stays -1 and whileRunning is not called. The deadline counts
    // from the moment whileRunning returns.
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        if (launch.whileRunning)
            launch.whileRunning(errorPath);
        run.status = waitFor(pid, launch.killAfterSeconds, run.killed);
    }
    posix_spawn_file_actions_destroy(&actions);

    // A file that was never created reads as empty text.
    auto readWhole = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.errors = readWhole(errorPath);
    run.output = readWhole(outputPath);
    // When the arguments name a trace file of their own, neither branch applies and the trace
    // stays empty.
    if (traceToOutput)
        run.traceText = run.output;
    else if (!wantsTrace && launch.traced)
        run.traceText = readWhole(tracePath);
    std::istringstream lines(run.traceText);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            run.trace.push_back(nlohmann::json::parse(line));
    return run;
}

std::vector<std::string> programSceneClasses(const std::string& binary) {
    const auto run = runProgramBinary(binary, {"--headless", "--start", "NoSuchScene"});
    const auto known = run.errors.find("known:");
    std::vector<std::string> names;
    if (known == std::string::npos)
        return names;
    const auto end = run.errors.find('\n', known);
    // The marker is 6 characters long: in "known: A B" with the line break at 10, this takes 4
    // characters from position 6, and the loop splits them at the blanks.
    std::istringstream in(run.errors.substr(known + 6, end == std::string::npos ? std::string::npos : end - known - 6));
    for (std::string name; in >> name;)
        names.push_back(name);
    return names;
}
