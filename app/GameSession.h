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
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

class ProgramBackends;

// One run of the game on its backends: the director with its services, the host (the desktop
// one in a window, the recording one headless), the application launched in its first scene,
// and the script that plays it. Whichever way the run ends, the teardown happens here once:
// the destructor takes the host's layer away and destroys the director.
class GameSession {
public:
    // progressFile: where the highest open level is kept for a child playing in the window;
    // nothing for every other run.
    GameSession(const ProgramOptions& options, const std::filesystem::path& assets, ProgramBackends& backends,
                std::ostream* traceOut, const std::optional<std::filesystem::path>& progressFile = std::nullopt);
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
    // The run's game time is used up (--max-seconds; a headless run without a script stops
    // after a default time).
    bool overTime() const;
    // The player chose to leave in the host's exit dialog.
    bool quitRequested() const { return quitRequested_; }

private:
    void startFromKeptProgress();
    void keepProgress(int level);

    const ProgramOptions& options_;
    ProgramBackends& backends_;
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
