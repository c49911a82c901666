#include "Program.h"

#include "Autoplay.h"
#include "GameApp.h"
#include "automation/Dump.h"
#include "automation/Script.h"
#include "automation/ScriptRunner.h"
#include "director/Director.h"
#include "host/DesktopHost.h"
#include "host/RecordingHost.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlMixerAudio.h"
#include "sdl/SdlRenderBackend.h"
#include "sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr double kDefaultHeadlessSeconds = 60;
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;

const char* const kUsage =
    "usage: quillmere [--headless] [--assets DIR] [--seed N] [--script FILE|-] [--trace FILE|-]\n"
    "                 [--shots DIR] [--autoplay] [--max-seconds S] [--start CLASS] [--level N]\n"
    "                 [--ads=on|off]\n";

struct Options {
    bool headless = false;
    std::string assets;
    std::optional<std::uint64_t> seed;
    std::string script;
    std::string trace;
    std::string shots;
    bool autoplay = false;
    std::optional<double> maxSeconds;
    std::string start;
    std::optional<int> level;
    bool ads = true;
};

bool parseWhole(const std::string& text, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// Fills options; on a bad command line returns false with the reason.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--ads=off" || arg == "--ads=on") {
            o.ads = arg == "--ads=on";
        } else if (arg == "--assets") {
            if (!value(o.assets))
                return false;
        } else if (arg == "--script") {
            if (!value(o.script))
                return false;
        } else if (arg == "--trace") {
            if (!value(o.trace))
                return false;
        } else if (arg == "--shots") {
            if (!value(o.shots))
                return false;
        } else if (arg == "--start") {
            if (!value(o.start))
                return false;
        } else if (arg == "--seed") {
            long long n = 0;
            if (!value(v))
                return false;
            if (!parseWhole(v, n) || n < 0) {
                error = "--seed needs a whole number, 0 or more";
                return false;
            }
            o.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--level") {
            long long n = 0;
            if (!value(v))
                return false;
            if (!parseWhole(v, n) || n < INT32_MIN || n > INT32_MAX) {
                error = "--level needs a whole number";
                return false;
            }
            o.level = static_cast<int>(n);
        } else if (arg == "--max-seconds") {
            if (!value(v))
                return false;
            char* end = nullptr;
            const double s = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(s >= 0) || s > 1e7) {
                error = "--max-seconds needs a number of seconds, 0 or more";
                return false;
            }
            o.maxSeconds = s;
        } else if (arg == "--help" || arg == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.autoplay && !o.script.empty()) {
        error = "--autoplay and --script cannot be used together";
        return false;
    }
    if (o.autoplay && !o.start.empty()) {
        error = "--autoplay plays from the title screen; it cannot be used with --start";
        return false;
    }
    return true;
}

fs::path executableFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return self.parent_path();
    return fs::absolute(argv0, ec).parent_path();
}

// Lines of a script read from standard input by a thread of their own, so that a window keeps
// drawing while it waits.
class StdinLines {
public:
    StdinLines() {
        reader_ = std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
                ready_.notify_one();
            }
            std::lock_guard lock(mutex_);
            closed_ = true;
            ready_.notify_one();
        });
        reader_.detach();
    }
    std::optional<std::string> next(bool wait) {
        std::unique_lock lock(mutex_);
        if (wait)
            ready_.wait(lock, [this] { return !lines_.empty() || closed_; });
        if (!lines_.empty()) {
            std::string line = lines_.front();
            lines_.pop_front();
            // An empty line means "nothing yet" to the runner: hand over a blank comment instead.
            return line.empty() ? std::string("#") : line;
        }
        if (closed_)
            return std::nullopt;
        return std::string();
    }

private:
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool closed_ = false;
};

// What a script reaches of the running program.
class ProgramTarget : public engine::AutomationTarget {
public:
    ProgramTarget(GameApp& app, host::RecordingHost* recording, engine::ImageCodec& codec, fs::path shots)
        : app_(app), recording_(recording), codec_(codec), shots_(std::move(shots)) {}

    void queueInput(const engine::InputEvent& event) override { engine::Director::get().queueInput(event); }
    void setHostAnswer(const std::string& method, bool answer) override {
        if (recording_)
            recording_->setAnswer(method, answer);
    }
    void setHostMethodPresent(const std::string& method, bool present) override {
        if (recording_)
            recording_->setPresent(method, present);
    }
    void enterBackground() override {
        background_ = true;
        app_.applicationDidEnterBackground();
    }
    void enterForeground() override {
        background_ = false;
        app_.applicationWillEnterForeground();
    }
    bool inBackground() const override { return background_; }

    bool takeShot(const std::string& name, std::string& file, std::string& error) override {
        auto& director = engine::Director::get();
        engine::RenderBackend* backend = director.renderer();
        if (!backend) {
            error = "nothing to draw with";
            return false;
        }
        director.drawFrame();
        engine::Image image;
        if (!backend->readPixels(image.rgba, image.width, image.height)) {
            error = "cannot read the frame back";
            return false;
        }
        std::error_code ec;
        fs::create_directories(shots_, ec);
        const fs::path path = shots_ / (name + ".png");
        if (!codec_.writePng(image, path.string(), error))
            return false;
        file = path.string();
        return true;
    }

    void dump() override {
        auto& director = engine::Director::get();
        engine::Scene* scene = director.getRunningScene();
        engine::TraceEvent event("dump");
        event.add("class", scene ? scene->className() : std::string());
        event.addRaw("nodes", scene ? engine::dumpChildrenJson(*scene) : std::string("[]"));
        director.trace().write(event);
    }

private:
    GameApp& app_;
    host::RecordingHost* recording_;
    engine::ImageCodec& codec_;
    fs::path shots_;
    bool background_ = false;
};

void traceEnd() {
    auto& director = engine::Director::get();
    const ProgressValues progress = readProgress();
    engine::Scene* scene = director.getRunningScene();
    director.trace().write(engine::TraceEvent("end")
                               .add("class", scene ? scene->className() : std::string())
                               .add("level", progress.level)
                               .add("sceneNum", progress.sceneNum));
    director.trace().flush();
}

void addProgressHook() {
    auto last = std::make_shared<ProgressValues>(readProgress());
    engine::Director::get().addEndOfFrameHook([last] {
        const ProgressValues now = readProgress();
        if (now.level != last->level || now.sceneNum != last->sceneNum) {
            *last = now;
            engine::Director::get().trace().write(
                engine::TraceEvent("progress").add("level", now.level).add("sceneNum", now.sceneNum));
        }
    });
}

} // namespace

int runProgram(int argc, char** argv, const std::function<void(SceneRegistry&)>& extraScenes) {
    std::signal(SIGPIPE, SIG_IGN);
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        if (!error.empty())
            std::cerr << "quillmere: " << error << "\n";
        std::cerr << kUsage;
        return error.empty() ? kExitOk : kExitUsage;
    }

    auto& registry = SceneRegistry::instance();
    registerGameScenes(registry);
    if (extraScenes)
        extraScenes(registry);
    const std::string startClass = options.start.empty() ? std::string("MainScene") : options.start;
    const SceneRegistry::Factory firstScene = registry.find(startClass);
    if (!firstScene) {
        std::cerr << "quillmere: no scene class '" << startClass << "'; known:";
        for (const auto& name : registry.names())
            std::cerr << " " << name;
        std::cerr << "\n" << kUsage;
        return kExitUsage;
    }

    // A script file is read and checked whole before anything runs.
    std::vector<engine::ScriptCommand> commands;
    const bool liveScript = options.script == "-";
    if (!options.script.empty() && !liveScript) {
        std::ifstream in(options.script, std::ios::binary);
        if (!in) {
            std::cerr << options.script << ":0: cannot read the script\n";
            return kExitUsage;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!engine::ScriptParser::parse(text.str(), options.script, commands, error)) {
            std::cerr << error << "\n";
            return kExitUsage;
        }
    }

    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;
    if (options.trace == "-") {
        traceOut = &std::cout;
    } else if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "quillmere: cannot write the trace to " << options.trace << "\n";
            return kExitFailure;
        }
        traceOut = &traceFile;
    }

    const fs::path assets = options.assets.empty() ? executableFolder(argv[0]) / "assets" : fs::path(options.assets);
    if (!fs::is_directory(assets))
        std::cerr << "quillmere: no asset folder at " << assets.string()
                  << "; pictures will show as placeholders and the game is silent\n";

    if (SDL_Init(0) != 0) {
        std::cerr << "quillmere: cannot start SDL: " << SDL_GetError() << "\n";
        return kExitFailure;
    }
    int status = kExitOk;
    {
        platform::SdlImageCodec codec;
        std::unique_ptr<platform::SdlWindow> window;
        std::unique_ptr<platform::SoftwareCanvas> canvas;
        std::unique_ptr<platform::SdlMixerAudio> audio;
        SDL_Renderer* sdlRenderer = nullptr;
        if (options.headless) {
            canvas = platform::SoftwareCanvas::create(kWindowWidth, kWindowHeight, error);
            if (!canvas) {
                std::cerr << "quillmere: cannot make the offscreen frame: " << error << "\n";
                SDL_Quit();
                return kExitFailure;
            }
            sdlRenderer = canvas->renderer();
        } else {
            const auto attrs = GameApp::initGLContextAttrs();
            window = platform::SdlWindow::open(
                "Quillmere", kWindowWidth, kWindowHeight,
                {attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil}, error);
            if (!window) {
                std::cerr << "quillmere: cannot open a window (" << error
                          << "). Is there a display? Run with --headless to play without one.\n";
                SDL_Quit();
                return kExitFailure;
            }
            sdlRenderer = window->renderer();
            audio = std::make_unique<platform::SdlMixerAudio>();
            if (!audio->isOpen())
                std::cerr << "quillmere: no audio device (" << audio->error() << "); playing silent\n";
        }
        platform::SdlRenderBackend backend(sdlRenderer);

        host::RecordingHost recordingHost;
        std::unique_ptr<host::DesktopHost> desktopHost;
        bool quitRequested = false;
        engine::HostMethods* hostMethods = &recordingHost;

        engine::Director::Services services;
        services.renderer = &backend;
        services.images = &codec;
        services.audio = audio && audio->isOpen() ? audio.get() : nullptr;
        auto& director = engine::Director::create(services, assets.string());
        director.trace().setOutput(traceOut, options.trace == "-");
        director.setLogToStderr(!options.headless);
        director.seed(options.seed ? *options.seed
                                   : (options.headless || !options.script.empty()
                                          ? 1
                                          : static_cast<std::uint64_t>(SDL_GetPerformanceCounter())));
        if (window) {
            director.setView(engine::View::create("Quillmere", true));
            // Autoplay plays as a child would with the ads switched off: nobody is there to
            // close an advert.
            desktopHost = std::make_unique<host::DesktopHost>(options.ads && !options.autoplay,
                                                              [&quitRequested] { quitRequested = true; });
            hostMethods = desktopHost.get();
        }
        director.setHost(hostMethods);
        if (options.level)
            setOpenLevel(*options.level);

        GameApp app;
        addProgressHook();
        if (desktopHost)
            desktopHost->attach(director);
        if (!app.applicationDidFinishLaunching(firstScene)) {
            std::cerr << "quillmere: the first scene could not be set up\n";
            engine::Director::destroy();
            SDL_Quit();
            return kExitFailure;
        }

        ProgramTarget target(app, window ? nullptr : &recordingHost, codec,
                             options.shots.empty() ? fs::path(".") : fs::path(options.shots));
        engine::ScriptRunner runner(target, director.trace(), director.getAnimationInterval());
        std::unique_ptr<StdinLines> stdinLines;
        Autoplay autoplay;
        const bool scripted = !options.script.empty() || options.autoplay;
        if (liveScript) {
            stdinLines = std::make_unique<StdinLines>();
            runner.setLineSource([&](bool wait) { return stdinLines->next(wait); }, "-");
        } else if (options.autoplay) {
            runner.setLineSource([&](bool) { return autoplay.nextLine(); }, "autoplay");
        } else {
            runner.setCommands(commands);
        }
        const double limit =
            options.maxSeconds ? *options.maxSeconds : (options.headless && !scripted ? kDefaultHeadlessSeconds : -1);
        auto overTime = [&] { return limit >= 0 && director.gameTime() + 1e-9 >= limit; };

        if (options.headless) {
            if (scripted) {
                while (runner.next(true) == engine::ScriptRunner::Next::Frame && !overTime())
                    director.runFrame();
            } else {
                while (!overTime())
                    director.runFrame();
            }
        } else {
            const double step = director.getAnimationInterval();
            const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
            Uint64 last = SDL_GetPerformanceCounter();
            double pending = 0;
            bool running = true;
            while (running && !quitRequested) {
                const auto events = window->poll(director);
                if (events.quit)
                    break;
                if (events.background && !target.inBackground())
                    target.enterBackground();
                if (events.foreground && target.inBackground())
                    target.enterForeground();
                const Uint64 now = SDL_GetPerformanceCounter();
                pending = std::min(pending + static_cast<double>(now - last) / frequency, 0.25);
                last = now;
                while (pending >= step && running) {
                    pending -= step;
                    if (scripted) {
                        const auto next = runner.next(false);
                        if (next == engine::ScriptRunner::Next::End) {
                            running = false;
                            break;
                        }
                    }
                    director.runFrame();
                    if (overTime())
                        running = false;
                }
                director.drawFrame();
                backend.present();
                if (!director.isAnimating() || pending < step)
                    SDL_Delay(director.isAnimating() ? 1 : 16);
            }
        }
        if (!runner.failures().empty())
            status = kExitFailure;
        traceEnd();
        if (desktopHost)
            desktopHost->detach();
        engine::Director::destroy();
    }
    SDL_Quit();
    if (traceFile.is_open())
        traceFile.close();
    return status;
}
