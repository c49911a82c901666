#pragma once

#include "Autoplay.h"
#include "GameApp.h"
#include "ProgramOptions.h"
#include "ProgramTarget.h"
#include "SceneRegistry.h"
#include "StdinLines.h"
#include "automation/Script.h"
#include "automation/ScriptRunner.h"
#include "desktop/KeptProgress.h"
#include "host/DesktopHost.h"
#include "host/RecordingHost.h"
#include "qa/Monkey.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace engine {
class AudioBackend;
class ImageCodec;
class RenderBackend;
} // namespace engine

// What one run of the game draws, sounds and reads pictures with, wherever it runs, and how the
// host of a game that someone watches behaves there.
struct SessionServices {
    engine::RenderBackend* renderer = nullptr;
    engine::ImageCodec* images = nullptr;
    // Nothing when the run is silent.
    engine::AudioBackend* audio = nullptr;
    // A window or a page that someone watches: its game gets the shown host (headless runs get
    // the recording one that a script answers).
    bool shown = false;
    struct ShownHost {
        // Whether the host shows its advert stand-ins (a page shows none: its full-screen
        // advert counts as closed at once, so the loading screen goes on at its first tick).
        bool adverts = true;
        // What leaving in the exit dialog does; by default the run ends.
        std::function<void()> leave;
        // How store pages open; by default the desktop's opener. The words shown when one
        // could not be opened.
        host::DesktopHost::Opener opener;
        host::DesktopHost::OpenerOutcome outcome;
        std::string cannotOpenPicture = host::DesktopHost::kCannotOpenPicture;
    } host;
};

// One run of the game on its services: the director, the host (the desktop one in a window or
// a page, the recording one headless), the application launched in its first scene, and the
// script that plays it. Whichever way the run ends, the teardown happens here once:
// the destructor takes the host's layer away and destroys the director.
class GameSession {
public:
    // keptProgress: where the highest open level is kept for a child playing by hand; nothing
    // for every other run.
    GameSession(const ProgramOptions& options, const std::filesystem::path& assets, SessionServices services,
                std::ostream* traceOut, std::unique_ptr<desktop::KeptText> keptProgress = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Runs the first scene and readies the script (read from standard input for a live one,
    // made as the story goes for the autoplay).
    bool launch(const SceneRegistry::Factory& firstScene, std::vector<engine::ScriptCommand> commands);
    // Writes the trace's end; the exit status of the run.
    int finish();

    engine::Director& director() { return engine::Director::get(); }
    ProgramTarget& target() { return *target_; }
    engine::ScriptRunner& runner() { return *runner_; }
    bool scripted() const { return options_.scripted(); }
    // One step of a shown game: the script's next command (it may hold no frame), then the
    // frame; false when the run is over.
    bool step();
    // The run's game time is used up (--max-seconds; a headless run without a script stops
    // after a default time).
    bool overTime() const;
    // The sound was switched off or on: the shown host says so on the screen.
    void showSoundState(bool muted) {
        if (desktopHost_)
            desktopHost_->showSoundState(muted);
    }
    // The player chose to leave in the host's exit dialog.
    bool quitRequested() const { return quitRequested_; }
    // The careless child of a --monkey run; nothing otherwise.
    const Monkey* monkey() const { return monkey_.get(); }

private:
    void openShownHost();
    void startFromKeptProgress();
    void keepProgress(int level);

    const ProgramOptions& options_;
    SessionServices services_;
    host::RecordingHost recordingHost_;
    std::unique_ptr<host::DesktopHost> desktopHost_;
    bool quitRequested_ = false;
    double timeLimit_ = -1;
    GameApp app_;
    std::unique_ptr<ProgramTarget> target_;
    std::unique_ptr<engine::ScriptRunner> runner_;
    std::unique_ptr<StdinLines> stdinLines_;
    Autoplay autoplay_;
    std::optional<desktop::KeptProgress> keptProgress_;
    std::unique_ptr<Monkey> monkey_;
};
