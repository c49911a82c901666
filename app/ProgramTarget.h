#pragma once

#include "automation/ScriptRunner.h"

#include <filesystem>

class GameApp;

namespace engine {
class ImageCodec;
}

namespace host {
class RecordingHost;
}

// What a script reaches of the running program: input, the recording host's answers (none in
// the window, whose host is the desktop one), the app's life cycle, screenshots and dumps.
class ProgramTarget : public engine::AutomationTarget {
public:
    ProgramTarget(GameApp& app, host::RecordingHost* recording, engine::ImageCodec& codec, std::filesystem::path shots);

    void queueInput(const engine::InputEvent& event) override;
    void setHostAnswer(const std::string& method, bool answer) override;
    void setHostMethodPresent(const std::string& method, bool present) override;
    void enterBackground() override;
    void enterForeground() override;
    bool inBackground() const override { return background_; }
    bool takeShot(const std::string& name, std::string& file, std::string& error) override;
    void dump() override;

private:
    GameApp& app_;
    host::RecordingHost* recording_;
    engine::ImageCodec& codec_;
    std::filesystem::path shots_;
    bool background_ = false;
};
