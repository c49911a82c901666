#include "Program.h"

#include "GameSession.h"
#include "LevelTable.h"
#include "ProgramBackends.h"
#include "ProgramOptions.h"
#include "SdlWindowPort.h"
#include "WindowLoop.h"
#include "automation/ScriptRunner.h"
#include "desktop/Identity.h"
#include "desktop/KeptProgress.h"
#include "desktop/KeptWindow.h"
#include "desktop/UserFolders.h"
#include "director/Director.h"
#include "sdl/SdlImageCodec.h"
#include "util/PrintableText.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* kIconPicture = "Desktop/icon.png";

// The link names the real program file even when it was started through the search path or a
// symbolic link. Where it cannot be read, argv0 is taken relative to the current folder.
fs::path executableFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    return fs::absolute(argv0, ec).parent_path();
}

// The pictures and sounds beside the program (where the build puts them), else where the
// install put them, found from the program's own place so an installed tree can move.
fs::path defaultAssetFolder(const fs::path& programFolder) {
    const fs::path beside = programFolder / "assets";
    std::error_code ec;
    if (fs::is_directory(beside, ec))
        return beside;
    const fs::path installed = (programFolder / desktop::kAssetsFromProgram).lexically_normal();
    // When neither folder exists the one beside the program is returned, so the warning in
    // runProgram names that place.
    return fs::is_directory(installed, ec) ? installed : beside;
}

// The window's picture on the desktop: the icon of the asset pipeline.
std::optional<engine::Image> windowIcon(const fs::path& assets) {
    const fs::path file = assets / kIconPicture;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's state alone, so this still
    // tells whether the file opened. Any failure ends as a message and a window without an icon.
    std::string error = in ? "" : "cannot read it";
    std::optional<engine::Image> picture;
    if (error.empty())
        picture = platform::SdlImageCodec().decode(bytes, error);
    if (!picture)
        std::cerr << "quillmere: the window has no icon (" << file.string() << ": " << error << ")\n";
    return picture;
}

// SDL for the length of the run: quits after everything that uses it has gone.
class SdlLibrary {
public:
    // SDL_Init(0) starts no subsystem; those are left to the code that needs them.
    SdlLibrary() : started_(SDL_Init(0) == 0) {}
    ~SdlLibrary() { SDL_Quit(); }
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    bool started() const { return started_; }

private:
    bool started_;
};

// A named pipe that no program reads holds the program in open() until one does: it says so
// first. The descriptor it tried with is kept open while the trace opens, since closing the
// only writer would end a reader's input.
class PipeReaderCheck {
public:
    explicit PipeReaderCheck(const std::string& name) {
        struct stat info {};
        if (::stat(name.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode))
            return;
        fd_ = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0 && errno == ENXIO)
            std::cerr << "quillmere: waiting for a program to read the trace from " << name << "\n";
    }
    ~PipeReaderCheck() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PipeReaderCheck(const PipeReaderCheck&) = delete;
    PipeReaderCheck& operator=(const PipeReaderCheck&) = delete;

private:
    int fd_ = -1;
};

// Where the trace goes: nowhere, standard output ("-") or a file.
class TraceOutput {
public:
    bool open(const std::string& name) {
        if (name == "-") {
            out_ = &std::cout;
        } else if (!name.empty()) {
            const PipeReaderCheck reader(name);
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
        // The script runs up to its next frame before the time is checked, so commands due at the
        // limit are still carried out although the frame is not.
        while (session.runner().next(true) == engine::ScriptRunner::Next::Frame && !session.overTime())
            director.runFrame();
    } else {
        // GameSession gives an unscripted headless run a 60 second limit when the options name
        // none, and that is what stops this loop.
        while (!session.overTime())
            director.runFrame();
    }
}

// Real time in the window, until the player leaves, the script ends or the time is up.
void runWindow(GameSession& session, ProgramBackends& backends, desktop::KeptWindow* kept) {
    platform::SdlWindow& window = *backends.window();
    WindowLoop::Run run;
    run.scripted = session.scripted();
    run.step = [&session] { return session.step(); };
    run.quitRequested = [&session] { return session.quitRequested(); };
    run.muted = kept && kept->settings().muted;
    run.soundSwitched = [&session](bool muted) { session.showSoundState(muted); };
    const WindowLoop* running = nullptr;
    if (kept)
        run.settingsChanged = [&] { kept->save(window, running->muted()); };
    SdlWindowPort port(window, backends.renderer(), backends.mixer(), [&backends] { backends.firstFrameShown(); });
    WindowLoop loop(port, session.director(), session.target(), std::move(run));
    running = &loop;
    loop.run();
    if (kept)
        kept->save(window, loop.muted());
}

} // namespace

int runProgram(int argc, char** argv, const std::function<void(SceneRegistry&)>& extraScenes) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string error;
    const std::optional<ProgramOptions> parsed = parseProgramOptions(argc, argv, error);
    if (!parsed) {
        std::cerr << "quillmere: " << error << "\n" << kProgramUsage;
        return kExitUsage;
    }
    const ProgramOptions& options = *parsed;
    const desktop::UserFolders folders = desktop::UserFolders::fromProcess();
    if (options.help) {
        // Under the home folder a place is written from ~, as the manual page has it too.
        const char* home = std::getenv("HOME");
        std::string homeFolder = home && *home == '/' ? fs::path(home).lexically_normal().string() : "";
        if (!homeFolder.empty() && homeFolder.back() != '/')
            homeFolder += '/';
        const auto shown = [&homeFolder](const std::optional<fs::path>& folder, const char* file) {
            if (!folder)
                return std::string("(nowhere: $HOME is not set)");
            const std::string place = (*folder / file).string();
            return !homeFolder.empty() && place.rfind(homeFolder, 0) == 0 ? "~/" + place.substr(homeFolder.size())
                                                                          : place;
        };
        std::cout << programHelp(shown(folders.config(), desktop::WindowSettingsFile::kFileName),
                                 shown(folders.data(), desktop::KeptProgress::kFileName));
        return kExitOk;
    }
    if (options.version) {
        std::cout << "quillmere " << desktop::kVersion << "\n";
        return kExitOk;
    }
    if (options.listLevels) {
        printLevelTable(std::cout);
        return kExitOk;
    }

    auto& registry = SceneRegistry::instance();
    registerGameScenes(registry);
    if (extraScenes)
        extraScenes(registry);
    const std::string startClass = options.startClass();
    const SceneRegistry::Factory firstScene = registry.find(startClass);
    if (!firstScene) {
        std::cerr << "quillmere: no scene class '" << engine::printable(startClass) << "'; known:";
        for (const auto& name : registry.names())
            std::cerr << " " << name;
        std::cerr << "\n" << kProgramUsage;
        return kExitUsage;
    }

    std::vector<engine::ScriptCommand> commands;
    if (!loadScriptCommands(options, commands, error)) {
        std::cerr << error << "\n";
        return kExitUsage;
    }

    TraceOutput trace;
    if (!trace.open(options.trace)) {
        std::cerr << "quillmere: cannot write the trace to " << options.trace << "\n";
        return kExitFailure;
    }

    const fs::path assets =
        options.assets.empty() ? defaultAssetFolder(executableFolder(argv[0])) : fs::path(options.assets);
    if (!fs::is_directory(assets))
        std::cerr << "quillmere: no asset folder at " << assets.string()
                  << "; pictures will show as placeholders and the game is silent\n";

    // Torn down in reverse: the session (host, director), the backends, SDL.
    SdlLibrary sdl;
    if (!sdl.started()) {
        std::cerr << "quillmere: cannot start SDL: " << SDL_GetError() << "\n";
        return kExitFailure;
    }
    std::optional<desktop::KeptWindow> keptWindow;
    if (options.keepsPlayerFiles()) {
        for (const auto& folder : {folders.config(), folders.data()})
            if (const std::string note = folder ? desktop::othersMayWriteNote(*folder) : ""; !note.empty())
                std::cerr << "quillmere: " << note << "\n";
        keptWindow.emplace(folders.config());
    }
    const std::optional<engine::Image> icon = options.headless ? std::nullopt : windowIcon(assets);
    // The window's GL driver takes long to start: the first scene is set up first, so that its
    // pictures decode on the workers meanwhile.
    std::unique_ptr<ProgramBackends> backends = ProgramBackends::open(
        options.headless, keptWindow ? keptWindow->settings().placement : platform::WindowPlacement{},
        icon ? &*icon : nullptr, error, true);
    if (!backends) {
        std::cerr << error << "\n";
        return kExitFailure;
    }
    std::unique_ptr<desktop::KeptText> progressFile;
    if (options.keepsPlayerFiles()) {
        if (const auto folder = folders.data())
            progressFile = std::make_unique<desktop::SavedFile>(*folder / desktop::KeptProgress::kFileName);
        else
            std::cerr << "quillmere: no folder to keep the progress in (neither $XDG_DATA_HOME nor $HOME is set)\n";
    }
    GameSession session(options, assets, backends->services(), trace.stream(), std::move(progressFile));
    if (!session.launch(firstScene, std::move(commands))) {
        std::cerr << "quillmere: the first scene could not be set up\n";
        return kExitFailure;
    }
    if (!backends->openRenderer(error)) {
        std::cerr << error << "\n";
        return kExitFailure;
    }
    session.director().setRenderer(&backends->renderer());
    if (options.headless)
        runHeadless(session);
    else
        runWindow(session, *backends, keptWindow ? &*keptWindow : nullptr);
    return session.finish();
}
