#include "GameSession.h"

#include "ProgramBackends.h"
#include "director/Director.h"
#include "nodes/Scene.h"

#include <functional>
#include <iostream>

#include <SDL2/SDL.h>

namespace fs = std::filesystem;

namespace {

constexpr double kDefaultHeadlessSeconds = 60;

std::uint64_t seedFor(const ProgramOptions& options) {
    if (options.seed)
        return *options.seed;
    // Repeatable where something checks the run; a new game each time a child plays.
    if (options.headless || !options.script.empty())
        return 1;
    return static_cast<std::uint64_t>(SDL_GetPerformanceCounter());
}

// Reports every change of the progress values in the trace, and each new open level to
// levelChanged.
void addProgressHook(std::function<void(int)> levelChanged) {
    auto last = std::make_shared<ProgressValues>(readProgress());
    engine::Director::get().addEndOfFrameHook([last, levelChanged = std::move(levelChanged)] {
        const ProgressValues now = readProgress();
        if (now.level != last->level || now.sceneNum != last->sceneNum) {
            const bool newLevel = now.level != last->level;
            *last = now;
            engine::Director::get().trace().write(
                engine::TraceEvent("progress").add("level", now.level).add("sceneNum", now.sceneNum));
            if (newLevel)
                levelChanged(now.level);
        }
    });
}

} // namespace

GameSession::GameSession(const ProgramOptions& options, const fs::path& assets, ProgramBackends& backends,
                         std::ostream* traceOut, const std::optional<fs::path>& progressFile)
    : options_(options), backends_(backends) {
    if (progressFile)
        keptProgress_.emplace(*progressFile);
    engine::Director::Services services;
    services.renderer = &backends.renderer();
    services.images = &backends.images();
    services.audio = backends.audio();
    auto& director = engine::Director::create(services, assets.string());
    director.trace().setOutput(traceOut, options.trace == "-");
    director.setLogToStderr(!options.headless);
    director.seed(seedFor(options));
    engine::HostMethods* hostMethods = &recordingHost_;
    if (backends.window()) {
        director.setView(engine::View::create("Quillmere", true));
        // Autoplay plays as a child would with the ads switched off: nobody is there to
        // close an advert.
        desktopHost_ =
            std::make_unique<host::DesktopHost>(options.ads && !options.autoplay, [this] { quitRequested_ = true; });
        hostMethods = desktopHost_.get();
    }
    director.setHost(hostMethods);
    if (options.level)
        setOpenLevel(*options.level);
    else if (keptProgress_)
        startFromKeptProgress();
    if (options.maxSeconds)
        timeLimit_ = *options.maxSeconds;
    else if (options.headless && !options.scripted())
        timeLimit_ = kDefaultHeadlessSeconds;
}

GameSession::~GameSession() {
    if (desktopHost_)
        desktopHost_->detach();
    engine::Director::destroy();
}

bool GameSession::launch(const SceneRegistry::Factory& firstScene, std::vector<engine::ScriptCommand> commands) {
    auto& director = engine::Director::get();
    addProgressHook([this](int level) { keepProgress(level); });
    if (desktopHost_)
        desktopHost_->attach(director);
    if (!app_.applicationDidFinishLaunching(firstScene))
        return false;

    // The recording host answers as the script says; the desktop host answers for itself.
    target_ = std::make_unique<ProgramTarget>(app_, backends_.window() ? nullptr : &recordingHost_, backends_.images(),
                                              options_.shots.empty() ? fs::path(".") : fs::path(options_.shots));
    runner_ = std::make_unique<engine::ScriptRunner>(*target_, director.trace(), director.getAnimationInterval());
    if (options_.liveScript()) {
        stdinLines_ = std::make_unique<StdinLines>();
        runner_->setLineSource([this](bool wait) { return stdinLines_->next(wait); }, "-");
    } else if (options_.autoplay) {
        runner_->setLineSource([this](bool) { return autoplay_.nextLine(); }, "autoplay");
    } else if (options_.monkey) {
        monkey_ = std::make_unique<Monkey>(*options_.monkey, options_.seed.value_or(1));
        runner_->setLineSource([this](bool) { return monkey_->nextLine(); }, "monkey");
    } else {
        runner_->setCommands(std::move(commands));
    }
    return true;
}

void GameSession::startFromKeptProgress() {
    if (options_.newPlayer) {
        keepProgress(1);
        setOpenLevel(1);
        return;
    }
    const auto loaded = keptProgress_->load();
    if (!loaded.note.empty())
        std::cerr << "quillmere: " << loaded.note << "\n";
    setOpenLevel(loaded.level);
}

void GameSession::keepProgress(int level) {
    std::string error;
    if (keptProgress_ && !keptProgress_->keep(level, error))
        std::cerr << "quillmere: the progress is not kept: " << error << "\n";
}

bool GameSession::overTime() const {
    return timeLimit_ >= 0 && engine::Director::get().gameTime() + 1e-9 >= timeLimit_;
}

int GameSession::finish() {
    auto& director = engine::Director::get();
    // A broken picture opened in the last frames is still reported.
    director.textureCache().settleAll();
    const ProgressValues progress = readProgress();
    engine::Scene* scene = director.getRunningScene();
    director.trace().write(engine::TraceEvent("end")
                               .add("class", scene ? scene->className() : std::string())
                               .add("level", progress.level)
                               .add("sceneNum", progress.sceneNum));
    director.trace().flush();
    if (director.trace().failed()) {
        std::cerr << "quillmere: the trace could not be written in full (" << options_.trace << ")\n";
        return kExitFailure;
    }
    if (runner_ && runner_->badLines() > 0)
        return kExitUsage;
    if (monkey_ && !monkey_->finished()) {
        std::cerr << "quillmere: monkey: " << monkey_->report() << "\n";
        return kExitFailure;
    }
    return runner_ && runner_->failures().empty() ? kExitOk : kExitFailure;
}
