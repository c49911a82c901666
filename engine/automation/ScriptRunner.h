#pragma once

#include "automation/Script.h"
#include "director/Director.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a script drives: the frames, the input, the recording host, the app's life cycle,
// screenshots and dumps.
class AutomationTarget {
public:
    virtual ~AutomationTarget() = default;
    virtual void queueInput(const InputEvent& event) = 0;
    virtual void setHostAnswer(const std::string& method, bool answer) = 0;
    virtual void setHostMethodPresent(const std::string& method, bool present) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    virtual bool inBackground() const = 0;
    // Draws the current frame to NAME.png; the file written, or an error.
    virtual bool takeShot(const std::string& name, std::string& file, std::string& error) = 0;
    virtual void dump() = 0;
};

// Plays a script one frame at a time. next() carries out the commands that take no frame
// (host answers, echo, dump, shot, background) and queues the input of the next frame; the
// caller then runs that frame. Each touch or key command has a frame of its own.
class ScriptRunner {
public:
    enum class Next { Frame, Idle, End };
    // Reads the next line of a live script; nothing when the script has ended. With wait false
    // it may also answer an empty string: no line has arrived yet.
    using LineSource = std::function<std::optional<std::string>(bool wait)>;

    ScriptRunner(AutomationTarget& target, Trace& trace, double frameSeconds);

    void setCommands(std::vector<ScriptCommand> commands);
    void setLineSource(LineSource source, std::string name);

    // wait: for a live script, block until its next line arrives (headless) or not (window).
    Next next(bool wait = true);
    // Failures met while playing (a screenshot that could not be written).
    const std::vector<std::string>& failures() const { return failures_; }
    // Lines of a live script that could not be read (each reported as NAME:LINE: reason).
    int badLines() const { return badLines_; }

private:
    bool fetch(bool wait);
    // Carries out the command's next piece; true when it queued a frame.
    bool advance();

    AutomationTarget& target_;
    Trace& trace_;
    double frameSeconds_;
    std::vector<ScriptCommand> commands_;
    std::size_t index_ = 0;
    LineSource source_;
    std::string sourceName_;
    int liveLine_ = 0;
    bool ended_ = false;

    std::optional<ScriptCommand> current_;
    long framesLeft_ = 0;
    int stage_ = 0;
    std::vector<std::string> failures_;
    int badLines_ = 0;
};

} // namespace engine
