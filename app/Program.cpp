#include "Program.h"

#include "GameSession.h"
#include "ProgramBackends.h"
#include "ProgramOptions.h"
#include "WindowLoop.h"
#include "automation/Script.h"
#include "automation/ScriptRunner.h"
#include "director/Director.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path executableFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    return fs::absolute(argv0, ec).parent_path();
}

// SDL for the length of the run: quits after everything that uses it has gone.
class SdlLibrary {
public:
    SdlLibrary() : started_(SDL_Init(0) == 0) {}
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    bool started() const { return started_; }

private:
    bool started_;
};

// The commands of a script file, read and checked whole before anything runs; false, with the
// reason printed, when they cannot be had.
bool loadCommands(const ProgramOptions& options, std::vector<engine::ScriptCommand>& commands) {
    std::string error;
    if (!options.script.empty() && !options.liveScript()) {
        std::string text;
        if (!engine::ScriptParser::readFile(options.script, text, error)) {
            std::cerr << error << "\n";
            return false;
        }
        if (!engine::ScriptParser::parse(text, options.script, commands, error)) {
            std::cerr << error << "\n";
            return false;
        }
    }
    return true;
}

// Where the trace goes: nowhere, standard output ("-") or a file.
class TraceOutput {
public:
    bool open(const std::string& name) {
        if (name == "-") {
            out_ = &std::cout;
        } else if (!name.empty()) {
            file_.open(name, std::ios::binary | std::ios::trunc);
            if (!file_)
                return false;
            out_ = &file_;
        }
        return true;
    }
    std::ostream* stream() const { return out_; }

private:
    std::ofstream file_;
    std::ostream* out_ = nullptr;
};

// Fixed steps as fast as the machine allows, until the script ends or the time is up.
void runHeadless(GameSession& session) {
    auto& director = session.director();
    if (session.scripted()) {
        while (session.runner().next(true) == engine::ScriptRunner::Next::Frame && !session.overTime())
            director.runFrame();
    } else {
        while (!session.overTime())
            director.runFrame();
    }
}

// Real time in the window, until the player leaves, the script ends or the time is up.
void runWindow(GameSession& session, ProgramBackends& backends) {
    WindowLoop::Run run;
    run.scripted = session.scripted();
    run.step = [&session] {
        if (session.scripted() && session.runner().next(false) == engine::ScriptRunner::Next::End)
            return false;
        session.director().runFrame();
        return !session.overTime();
    };
    run.quitRequested = [&session] { return session.quitRequested(); };
    SdlWindowPort port(*backends.window(), backends.renderer());
    WindowLoop(port, session.director(), session.target(), std::move(run)).run();
}

} // namespace

int runProgram(int argc, char** argv, const std::function<void(SceneRegistry&)>& extraScenes) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    const std::optional<ProgramOptions> parsed = parseProgramOptions(argc, argv, error);
    if (!parsed) {
        if (!error.empty())
            std::cerr << "quillmere: " << error << "\n";
        std::cerr << kProgramUsage;
        return error.empty() ? kExitOk : kExitUsage;
    }
    const ProgramOptions& options = *parsed;

    auto& registry = SceneRegistry::instance();
    registerGameScenes(registry);
    if (extraScenes)
        extraScenes(registry);
    const std::string startClass = options.startClass();
    const SceneRegistry::Factory firstScene = registry.find(startClass);
    if (!firstScene) {
        std::cerr << "quillmere: no scene class '" << startClass << "'; known:";
        for (const auto& name : registry.names())
            std::cerr << " " << name;
        std::cerr << "\n" << kProgramUsage;
        return kExitUsage;
    }

    std::vector<engine::ScriptCommand> commands;
    if (!loadCommands(options, commands))
        return kExitUsage;

    TraceOutput trace;
    if (!trace.open(options.trace)) {
        std::cerr << "quillmere: cannot write the trace to " << options.trace << "\n";
        return kExitFailure;
    }

    const fs::path assets = options.assets.empty() ? executableFolder(argv[0]) / "assets" : fs::path(options.assets);
    if (!fs::is_directory(assets))
        std::cerr << "quillmere: no asset folder at " << assets.string()
                  << "; pictures will show as placeholders and the game is silent\n";

    // Torn down in reverse: the session (host, director), the backends, SDL.
    SdlLibrary sdl;
    if (!sdl.started()) {
        std::cerr << "quillmere: cannot start SDL: " << SDL_GetError() << "\n";
        return kExitFailure;
    }
    std::unique_ptr<ProgramBackends> backends = ProgramBackends::open(options.headless, error);
    if (!backends) {
        std::cerr << error << "\n";
        return kExitFailure;
    }
    GameSession session(options, assets, *backends, trace.stream());
    if (!session.launch(firstScene, std::move(commands))) {
        std::cerr << "quillmere: the first scene could not be set up\n";
        return kExitFailure;
    }
    if (options.headless)
        runHeadless(session);
    else
        runWindow(session, *backends);
    return session.finish();
}
