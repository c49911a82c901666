/*
 * Plays script commands against a target, one frame at a time. next() fetches a command from the
 * stored list or the live line source, then calls advance() until a step needs a frame to pass;
 * commands that need none, such as echo or dump, run back to back in between. The command under
 * way sits in current_, with stage_ and framesLeft_ holding its progress from one frame to the
 * next.
 */
#include "automation/ScriptRunner.h"

#include <cmath>
#include <iostream>
#include <string_view>

namespace engine {

ScriptRunner::ScriptRunner(AutomationTarget& target, Trace& trace, double frameSeconds)
    : target_(target), trace_(trace), frameSeconds_(frameSeconds) {}

void ScriptRunner::setCommands(std::vector<ScriptCommand> commands) {
    commands_ = std::move(commands);
    index_ = 0;
}

// Once a source is set, fetch() reads from it and no longer looks at the stored commands.
void ScriptRunner::setLineSource(LineSource source, std::string name) {
    source_ = std::move(source);
    sourceName_ = std::move(name);
}

// Fills current_ and returns true, or returns false when there is nothing to run. For a live
// source, ended_ tells the caller whether more may still come.
bool ScriptRunner::fetch(bool wait) {
    if (!source_) {
        if (index_ >= commands_.size())
            return false;
        current_ = commands_[index_++];
        return true;
    }
    while (true) {
        auto line = source_(wait);
        if (!line) {
            ended_ = true;
            return false;
        }
        // Without wait, an empty line is taken as nothing to run yet, and it is not counted. With
        // wait it is a blank line, and the loop goes on to the next one.
        if (line->empty() && !wait)
            return false;
        ++liveLine_;
        constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
        if (liveLine_ == 1 && line->compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
            line->erase(0, kByteOrderMark.size());
        std::string reason;
        auto command = ScriptParser::parseLine(*line, liveLine_, reason);
        if (command) {
            current_ = *command;
            return true;
        }
        if (!reason.empty()) {
            // A live line cannot be refused before the run; the run goes on and ends as a bad
            // script does.
            std::cerr << sourceName_ << ":" << liveLine_ << ": " << reason << std::endl;
            ++badLines_;
        }
    }
}

// Frame means the game should run one frame before the next call, Idle that a live source has
// nothing yet, End that the script is over.
ScriptRunner::Next ScriptRunner::next(bool wait) {
    while (true) {
        if (!current_) {
            if (!fetch(wait))
                return (source_ && !ended_) ? Next::Idle : Next::End;
            // Progress belongs to one command, so it is cleared for each newly fetched one.
            framesLeft_ = 0;
            stage_ = 0;
        }
        if (advance())
            return Next::Frame;
    }
}

// Returns true when a frame has to pass. A false return goes with a finished command: if current_
// were still set, next() would run the same command again at once.
bool ScriptRunner::advance() {
    ScriptCommand& c = *current_;
    using Kind = ScriptCommand::Kind;
    auto finish = [&]() { current_.reset(); };
    auto touch = [&](InputEvent::Type type, float x, float y) { target_.queueInput({type, c.id, {x, y}}); };
    const bool background = target_.inBackground();

    switch (c.kind) {
    case Kind::Wait:
    case Kind::Frames:
        if (stage_ == 0) {
            stage_ = 1;
            // Rounds up to whole frames. The small amount taken off keeps a division error from
            // adding one: 0.5 seconds at 1/60 may come out slightly above 30 and must still give
            // 30.
            framesLeft_ =
                c.kind == Kind::Frames ? c.frames : static_cast<long>(std::ceil(c.seconds / frameSeconds_ - 1e-6));
        }
        // In the background a wait ends at once, and zero frames pass without one.
        if (background || framesLeft_ <= 0) {
            finish();
            return false;
        }
        --framesLeft_;
        // Finished along with its last frame, so "frames 2" returns true exactly twice and the
        // next call moves on.
        if (framesLeft_ == 0)
            finish();
        return true;
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Cancel: {
        const InputEvent::Type type = c.kind == Kind::Down   ? InputEvent::Type::Down
                                      : c.kind == Kind::Move ? InputEvent::Type::Move
                                      : c.kind == Kind::Up   ? InputEvent::Type::Up
                                                             : InputEvent::Type::Cancel;
        const float x = c.x, y = c.y;
        finish();
        if (background)
            return false;
        touch(type, x, y);
        return true;
    }
    case Kind::Tap:
        if (background) {
            finish();
            return false;
        }
        // Down and up fall in separate frames, so a tap takes two.
        if (stage_ == 0) {
            stage_ = 1;
            touch(InputEvent::Type::Down, c.x, c.y);
            return true;
        }
        touch(InputEvent::Type::Up, c.x, c.y);
        finish();
        return true;
    case Kind::Drag: {
        if (background) {
            finish();
            return false;
        }
        // Stage 0: down at the start; 1..steps: moves along the line; steps + 1: up at the end.
        if (stage_ == 0) {
            touch(InputEvent::Type::Down, c.x, c.y);
        } else if (stage_ <= c.steps) {
            // With 4 steps from x 0 to 100, the moves go to 25, 50, 75 and 100; with the down and
            // the up, that drag takes 6 frames.
            const float f = static_cast<float>(stage_) / static_cast<float>(c.steps);
            touch(InputEvent::Type::Move, c.x + (c.x2 - c.x) * f, c.y + (c.y2 - c.y) * f);
        } else {
            touch(InputEvent::Type::Up, c.x2, c.y2);
            finish();
            return true;
        }
        ++stage_;
        return true;
    }
    case Kind::Key: {
        // Copied out first, because finish() resets the command that c refers to.
        const int code = c.id;
        finish();
        if (background)
            return false;
        target_.queueInput({InputEvent::Type::Key, code, {}});
        return true;
    }
    case Kind::HostAnswer:
        target_.setHostAnswer(c.text, c.flag);
        finish();
        return false;
    case Kind::HostPresence:
        target_.setHostMethodPresent(c.text, c.flag);
        finish();
        return false;
    case Kind::Background:
        target_.enterBackground();
        finish();
        return false;
    case Kind::Foreground:
        target_.enterForeground();
        finish();
        return false;
    case Kind::Shot: {
        std::string file;
        std::string error;
        // A failed shot is noted in failures_ and on the error stream, and the script goes on.
        if (target_.takeShot(c.text, file, error)) {
            trace_.write(TraceEvent("shot").add("file", file));
        } else {
            failures_.push_back("shot " + c.text + ": " + error);
            std::cerr << "shot " << c.text << ": " << error << std::endl;
        }
        finish();
        return false;
    }
    case Kind::Dump:
        target_.dump();
        finish();
        return false;
    case Kind::Echo:
        trace_.write(TraceEvent("echo").add("text", c.text));
        finish();
        return false;
    }
    // Reached only for a kind without a case above; finishing it keeps next() from looping on it.
    finish();
    return false;
}

} // namespace engine
