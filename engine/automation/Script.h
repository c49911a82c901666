#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// One line of an automation script.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Drag,
        Key,
        HostAnswer,
        HostPresence,
        Background,
        Foreground,
        Shot,
        Dump,
        Echo
    };
    Kind kind = Kind::Echo;
    int line = 0;
    double seconds = 0;   // wait
    long frames = 0;      // frames
    float x = 0, y = 0;   // touches; drag start
    float x2 = 0, y2 = 0; // drag end
    int steps = 20;       // drag moves
    int id = 0;           // touch id, or key code
    std::string text;     // host method, shot name, echo text
    bool flag = false;    // host answer true / method present
};

// Parses scripts: one command a line, '#' starts a comment, coordinates in design points.
class ScriptParser {
public:
    // The command on a line, nothing for a blank or comment line; on a malformed line sets
    // the reason and returns nothing.
    static std::optional<ScriptCommand> parseLine(const std::string& line, int number, std::string& reason);
    // A whole script; on the first bad line fills error with "FILE:LINE: reason".
    static bool parse(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                      std::string& error);
    // Reads a script file whole: a regular file (or a pipe) of at most kMostBytes. False with
    // "FILE:0: reason" when it is missing, a folder, a device, or too long. A named pipe that
    // nothing has written to within half a second is waited for, after telling waiting so.
    static bool readFile(const std::string& fileName, std::string& text, std::string& error,
                         const std::function<void(const std::string&)>& waiting = {});
    // The most a script may hold, and so the longest line a live script may send.
    static constexpr std::size_t kMostBytes = 16 * 1024 * 1024;
};

} // namespace engine
