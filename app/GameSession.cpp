/*
 * Runs one game from setup to exit status. The constructor creates the global director, chooses
 * the host and sets the starting level; launch then runs the first scene and picks what feeds the
 * script runner. After that, step drives a shown game frame by frame, while finish writes the
 * closing trace event and works out the status. finish reads the director, so it has to come
 * before the destructor, which destroys it.
 */
#include "GameSession.h"

#include "director/Director.h"
#include "nodes/Scene.h"

#include <chrono>
#include <functional>
#include <iostream>

namespace fs = std::filesystem;

namespace {

constexpr double kDefaultHeadlessSeconds = 60;

// An explicit seed wins over everything. The director and the shown host each call this, so when
// the clock decides, their seeds may differ.
std::uint64_t seedFor(const ProgramOptions& options) {
    if (options.seed)
        return *options.seed;
    // Repeatable where something checks the run; a new game each time a child plays.
    if (options.headless || !options.script.empty())
        return 1;
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Reports every change of the progress values in the trace, and each new open level to
// levelChanged.
void addProgressHook(std::function<void(int)> levelChanged) {
    // Shared state, because the hook is a const lambda that must still update what it saw last. It
    // starts from the present values, so a level set before launch is not reported as a change.
    auto last = std::make_shared<ProgressValues>(readProgress());
    engine::Director::get().addEndOfFrameHook([last, levelChanged = std::move(levelChanged)] {
        const ProgressValues now = readProgress();
        if (now.level != last->level || now.sceneNum != last->sceneNum) {
            // Worked out before *last is overwritten; afterwards the two levels would be equal.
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

GameSession::GameSession(const ProgramOptions& options, const fs::path& assets, SessionServices services,
                         std::ostream* traceOut, std::unique_ptr<desktop::KeptText> keptProgress)
    : options_(options), services_(std::move(services)) {
    if (keptProgress)
        keptProgress_.emplace(std::move(keptProgress));
    engine::Director::Services engineServices;
    engineServices.renderer = services_.renderer;
    engineServices.images = services_.images;
    engineServices.audio = services_.audio;
    // The director has to exist before the calls below, which reach it directly or through
    // Director::get().
    auto& director = engine::Director::create(engineServices, assets.string());
    director.trace().setOutput(traceOut, options.trace == "-");
    director.setLogToStderr(!options.headless);
    director.seed(seedFor(options));
    engine::HostMethods* hostMethods = &recordingHost_;
    if (services_.shown) {
        director.setView(engine::View::create("Quillmere", true));
        openShownHost();
        hostMethods = desktopHost_.get();
    }
    director.setHost(hostMethods);
    // A level given in the options wins, and the kept progress is then not loaded.
    if (options.level)
        setOpenLevel(*options.level);
    else if (keptProgress_)
        startFromKeptProgress();
    // Without either case timeLimit_ stays at -1, which overTime takes as no limit.
    if (options.maxSeconds)
        timeLimit_ = *options.maxSeconds;
    else if (options.headless && !options.scripted())
        timeLimit_ = kDefaultHeadlessSeconds;
}

GameSession::~GameSession() {
    // The host's layer comes off while the director still exists. The members, the host among
    // them, are destroyed only after this body.
    if (desktopHost_)
        desktopHost_->detach();
    engine::Director::destroy();
}

void GameSession::openShownHost() {
    auto& setup = services_.host;
    std::function<void()> leave = setup.leave ? setup.leave : [this] { quitRequested_ = true; };
    // Autoplay plays as a child would with the ads switched off: nobody is there to close an
    // advert.
    desktopHost_ = std::make_unique<host::DesktopHost>(setup.adverts && options_.ads && !options_.autoplay,
                                                       std::move(leave), setup.opener, setup.outcome);
    desktopHost_->setCannotOpenPicture(setup.cannotOpenPicture);
    desktopHost_->seedGate(seedFor(options_));
}

bool GameSession::launch(const SceneRegistry::Factory& firstScene, std::vector<engine::ScriptCommand> commands) {
    auto& director = engine::Director::get();
    // Added after the constructor has set the starting level, so loading the kept level does not
    // write it back at once.
    addProgressHook([this](int level) { keepProgress(level); });
    if (desktopHost_) {
        // The host's pictures are hidden until a dialog opens: the first scene's come first.
        director.textureCache().setLoadingForLater(true);
        desktopHost_->attach(director);
        director.textureCache().setLoadingForLater(false);
    }
    if (!app_.applicationDidFinishLaunching(firstScene))
        return false;

    // The recording host answers as the script says; the desktop host answers for itself.
    target_ = std::make_unique<ProgramTarget>(app_, services_.shown ? nullptr : &recordingHost_, *services_.images,
                                              options_.shots.empty() ? fs::path(".") : fs::path(options_.shots));
    runner_ = std::make_unique<engine::ScriptRunner>(*target_, director.trace(), director.getAnimationInterval());
    // The first source that applies wins: live input, then autoplay, then the monkey, then the
    // commands loaded beforehand. Only live input makes use of the wait flag; the other two
    // sources make their lines on the spot.
    if (options_.liveScript()) {
        stdinLines_ = std::make_unique<StdinLines>();
        runner_->setLineSource([this](bool wait) { return stdinLines_->next(wait); }, "-");
    } else if (options_.autoplay) {
        runner_->setLineSource([this](bool) { return autoplay_.nextLine(); }, "autoplay");
    } else if (options_.monkey) {
        // Without a seed the monkey uses 1 even in a window, where the game itself is seeded from
        // the clock.
        monkey_ = std::make_unique<Monkey>(*options_.monkey, options_.seed.value_or(1));
        // A shown game whose exit dialog ends the run (a window) is never left by the monkey.
        if (desktopHost_ && !services_.host.leave)
            monkey_->setLeaveAsked([this] { return desktopHost_->exitDialogShown(); });
        runner_->setLineSource([this](bool) { return monkey_->nextLine(); }, "monkey");
    } else {
        runner_->setCommands(std::move(commands));
    }
    return true;
}

// A failure here is only reported. A new player starts at level 1 even if the old progress could
// not be removed, and a note from loading does not stop the loaded level from being used.
void GameSession::startFromKeptProgress() {
    if (options_.newPlayer) {
        if (std::string error; !keptProgress_->startOver(error))
            std::cerr << "quillmere: the progress is not forgotten: " << error << "\n";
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
    // Without kept progress this does nothing. A failed write leaves the game running, and the
    // next new level tries again.
    if (keptProgress_ && !keptProgress_->keep(level, error))
        std::cerr << "quillmere: the progress is not kept: " << error << "\n";
}

bool GameSession::step() {
    // Only End stops the run here; after any other answer the frame is still drawn, so the window
    // keeps moving while the script has nothing to do.
    if (scripted() && runner().next(false) == engine::ScriptRunner::Next::End)
        return false;
    director().runFrame();
    return !overTime();
}

bool GameSession::overTime() const {
    // The small margin lets a time that rounding left just under the limit count as reached, such
    // as 59.9999999999 for 60. Otherwise the run would go one frame too far.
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
    // Flushed before failed() is asked, so that an error in writing the last buffered text is
    // noticed too.
    director.trace().flush();
    if (director.trace().failed()) {
        std::cerr << "quillmere: the trace could not be written in full (" << options_.trace << ")\n";
        return kExitFailure;
    }
    // The order sets which status wins: a failed trace, then bad script lines, then an unfinished
    // monkey, and last the failures the runner collected.
    if (runner_ && runner_->badLines() > 0)
        return kExitUsage;
    if (monkey_ && !monkey_->finished()) {
        const std::string cause = quitRequested_ ? "the game was left through its exit dialog"
                                  : overTime()   ? "the run's time was up"
                                                 : "";
        std::cerr << "quillmere: monkey: " << monkey_->report(cause) << "\n";
        return kExitFailure;
    }
    // Without a runner, when launch did not get that far, the run counts as failed.
    return runner_ && runner_->failures().empty() ? kExitOk : kExitFailure;
}
