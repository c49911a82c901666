/*
 * Reads automation scripts and turns them into a list of commands. readFile loads the bytes with
 * limits on file type and size, parse splits the text into numbered lines, and parseLine turns one
 * line into a command, checking argument counts and ranges so that a command it returns is within
 * bounds. A line can give a command, nothing, or an error; the last two both return an empty
 * optional and are told apart by whether reason was filled. parseLine keeps no state between
 * calls, so it also serves callers that receive lines one at a time.
 */
#include "automation/Script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

// Touch ids a script may use (ten fingers and then some); key codes an engine knows.
constexpr int kMaxTouchId = 63;
constexpr int kMaxKeyCode = 511;
constexpr int kMaxDragSteps = 10000;
// A bound on one wait, so that a typo cannot hang a run for days of game time.
constexpr double kMaxWaitSeconds = 24 * 3600;

// The whole word must be a number: "1.5s" leaves end at the 's' and is refused. strtod itself
// accepts "nan" and "inf", which isfinite turns away, and reports a value too large for a double,
// such as 1e999, through errno, which has to be cleared first because a successful call leaves it
// alone.
bool parseNumber(const std::string& word, double& value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    return end && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Base 10 is fixed, so "010" is ten and "0x10" stops at the 'x' and is refused; a value beyond
// long sets errno.
bool parseInteger(const std::string& word, long& value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtol(word.c_str(), &end, 10);
    return end && *end == '\0' && errno == 0;
}

// With no slash admitted and no leading dot, a name cannot spell a folder, "." or "..". An empty
// name is refused before front() looks at it.
bool isShotName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.')
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

// An identifier of up to 128 letters, digits and underscores that does not start with a digit.
bool isMethodName(const std::string& name) {
    if (name.empty() || name.size() > 128 || std::isdigit(static_cast<unsigned char>(name.front())))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::string stripComment(const std::string& line) {
    const auto hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

} // namespace

// The caller must pass an empty reason: it is written on an error but not cleared here, and an
// empty one beside an empty result means a blank or comment line. The line should come without its
// newline; number is copied into the command unchanged.
std::optional<ScriptCommand> ScriptParser::parseLine(const std::string& rawLine, int number, std::string& reason) {
    // A NUL byte would cut the line short where the words are read ("tap 1<NUL>2 3" read as
    // "tap 1 3"): no script line holds one.
    if (rawLine.find('\0') != std::string::npos) {
        reason = "the line holds a NUL byte";
        return std::nullopt;
    }
    // HostPresence has no word of its own here; a "host" line switches to it further down,
    // depending on its answer.
    static const std::map<std::string, ScriptCommand::Kind> kinds = {{"wait", ScriptCommand::Kind::Wait},
                                                                     {"frames", ScriptCommand::Kind::Frames},
                                                                     {"down", ScriptCommand::Kind::Down},
                                                                     {"move", ScriptCommand::Kind::Move},
                                                                     {"up", ScriptCommand::Kind::Up},
                                                                     {"cancel", ScriptCommand::Kind::Cancel},
                                                                     {"tap", ScriptCommand::Kind::Tap},
                                                                     {"drag", ScriptCommand::Kind::Drag},
                                                                     {"key", ScriptCommand::Kind::Key},
                                                                     {"host", ScriptCommand::Kind::HostAnswer},
                                                                     {"background", ScriptCommand::Kind::Background},
                                                                     {"foreground", ScriptCommand::Kind::Foreground},
                                                                     {"shot", ScriptCommand::Kind::Shot},
                                                                     {"dump", ScriptCommand::Kind::Dump},
                                                                     {"echo", ScriptCommand::Kind::Echo}};

    // The first word is read from the raw line, because whether '#' starts a comment depends on
    // it. In "echo#x" the first word is not "echo", so the line is cut at '#' and becomes an echo
    // with empty text.
    const bool isEcho = [&] {
        std::istringstream first(rawLine);
        std::string word;
        first >> word;
        return word == "echo";
    }();
    // echo keeps its text whole, '#' included; every other line may end in a comment.
    const std::string line = isEcho ? rawLine : stripComment(rawLine);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty())
        return std::nullopt;

    const auto kind = kinds.find(words[0]);
    if (kind == kinds.end()) {
        reason = "unknown command '" + words[0] + "'";
        return std::nullopt;
    }
    ScriptCommand c;
    c.kind = kind->second;
    c.line = number;
    const std::size_t args = words.size() - 1;
    // Each case calls this before it touches words[1] and beyond, since the helpers below index
    // words without a check of their own. Both bounds are inclusive and do not count the command
    // word.
    auto need = [&](std::size_t low, std::size_t high, const char* usage) {
        if (args < low || args > high) {
            reason = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };
    // Limits a coordinate to a million either way and leaves out untouched when the word is
    // refused.
    auto coordinate = [&](std::size_t index, float& out) {
        double v = 0;
        if (!parseNumber(words[index], v) || std::abs(v) > 1e6) {
            reason = "'" + words[index] + "' is not a coordinate";
            return false;
        }
        out = static_cast<float>(v);
        return true;
    };
    // Stores into c.id, which stays 0 when the script gives no id.
    auto touchId = [&](std::size_t index) {
        long v = 0;
        if (!parseInteger(words[index], v) || v < 0 || v > kMaxTouchId) {
            reason = "touch id must be a whole number from 0 to " + std::to_string(kMaxTouchId);
            return false;
        }
        c.id = static_cast<int>(v);
        return true;
    };

    switch (c.kind) {
    case ScriptCommand::Kind::Wait: {
        if (!need(1, 1, "wait SECONDS"))
            return std::nullopt;
        // Both ends are allowed: 0 passes, and so does 86400, a full day.
        if (!parseNumber(words[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxWaitSeconds) {
            reason = "wait needs a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxWaitSeconds));
            return std::nullopt;
        }
        return c;
    }
    case ScriptCommand::Kind::Frames: {
        if (!need(1, 1, "frames COUNT"))
            return std::nullopt;
        // The upper bound works out at 86400 * 60 = 5184000 frames.
        if (!parseInteger(words[1], c.frames) || c.frames < 0 || c.frames > static_cast<long>(kMaxWaitSeconds * 60)) {
            reason = "frames needs a whole number of frames, 0 or more";
            return std::nullopt;
        }
        return c;
    }
    case ScriptCommand::Kind::Down:
    case ScriptCommand::Kind::Move:
    case ScriptCommand::Kind::Up:
    case ScriptCommand::Kind::Cancel:
    case ScriptCommand::Kind::Tap: {
        // The order matters: need() has to pass before coordinate() may index the words. The
        // temporary usage string lives until the whole condition is evaluated, and need() copies
        // it into reason.
        if (!need(2, 3, (words[0] + " X Y [ID]").c_str()) || !coordinate(1, c.x) || !coordinate(2, c.y))
            return std::nullopt;
        if (args == 3 && !touchId(3))
            return std::nullopt;
        return c;
    }
    case ScriptCommand::Kind::Drag: {
        if (!need(4, 6, "drag X1 Y1 X2 Y2 [STEPS] [ID]") || !coordinate(1, c.x) || !coordinate(2, c.y) ||
            !coordinate(3, c.x2) || !coordinate(4, c.y2))
            return std::nullopt;
        // The optional arguments go by position, so an id can be given only after a step count:
        // "drag 0 0 100 0 10 2" means 10 steps with touch 2. Without the fifth argument, steps
        // keeps its default of 20.
        if (args >= 5) {
            long steps = 0;
            if (!parseInteger(words[5], steps) || steps < 1 || steps > kMaxDragSteps) {
                reason = "drag steps must be a whole number from 1 to " + std::to_string(kMaxDragSteps);
                return std::nullopt;
            }
            c.steps = static_cast<int>(steps);
        }
        if (args == 6 && !touchId(6))
            return std::nullopt;
        return c;
    }
    case ScriptCommand::Kind::Key: {
        long code = 0;
        if (!need(1, 1, "key CODE"))
            return std::nullopt;
        if (!parseInteger(words[1], code) || code < 0 || code > kMaxKeyCode) {
            reason = "key code must be a whole number from 0 to " + std::to_string(kMaxKeyCode);
            return std::nullopt;
        }
        // Key codes share the id field with touch ids; the kind tells which one it is.
        c.id = static_cast<int>(code);
        return c;
    }
    case ScriptCommand::Kind::HostAnswer: {
        if (!need(2, 2, "host METHOD true|false|missing|present"))
            return std::nullopt;
        if (!isMethodName(words[1])) {
            reason = "'" + words[1] + "' is not a method name";
            return std::nullopt;
        }
        c.text = words[1];
        const std::string& v = words[2];
        // The last word picks between two commands: "host foo false" sets what foo answers, while
        // "host foo missing" becomes a HostPresence command with flag false.
        if (v == "true" || v == "false") {
            c.flag = v == "true";
        } else if (v == "missing" || v == "present") {
            c.kind = ScriptCommand::Kind::HostPresence;
            c.flag = v == "present";
        } else {
            reason = "host answers are true, false, missing or present, not '" + v + "'";
            return std::nullopt;
        }
        return c;
    }
    case ScriptCommand::Kind::Background:
    case ScriptCommand::Kind::Foreground:
    case ScriptCommand::Kind::Dump:
        if (!need(0, 0, words[0].c_str()))
            return std::nullopt;
        return c;
    case ScriptCommand::Kind::Shot:
        if (!need(1, 1, "shot NAME"))
            return std::nullopt;
        if (!isShotName(words[1])) {
            reason = "shot names use letters, digits, '-', '_' and '.', and do not start with '.'";
            return std::nullopt;
        }
        c.text = words[1];
        return c;
    case ScriptCommand::Kind::Echo: {
        // The first word is known to be "echo", so the first match is the command itself, even
        // after leading blanks. The text is cut from the line rather than joined from words, which
        // keeps the spacing inside it: "echo  a   # b " gives "a   # b". An echo without text is
        // allowed and gives an empty string.
        const auto start = line.find("echo") + 4;
        std::string text = line.substr(start);
        const auto first = text.find_first_not_of(" \t");
        text = first == std::string::npos ? std::string() : text.substr(first);
        while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
        c.text = text;
        return c;
    }
    default:
        break;
    }
    reason = "unknown command";
    return std::nullopt;
}

// Adds to commands without clearing it, and on an error the commands from earlier lines stay
// there, so the caller should look at the result before using them.
bool ScriptParser::parse(const std::string& text, const std::string& fileName, std::vector<ScriptCommand>& commands,
                         std::string& error) {
    // Editors may start a UTF-8 file with a byte-order mark: it is not part of the first line.
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    std::istringstream in(
        text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        // getline removes just the '\n'; this drops the '\r' of a file with Windows line ends.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Declared inside the loop so that each line starts with an empty reason, which parseLine
        // relies on.
        std::string reason;
        auto command = parseLine(line, number, reason);
        if (command) {
            commands.push_back(*command);
        } else if (!reason.empty()) {
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}

} // namespace engine

namespace engine {

// Clears text once the file is open, then appends to it; a failure during reading leaves a partial
// text behind, so it is meant for use only after true.
bool ScriptParser::readFile(const std::string& fileName, std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(fileName, ec);
    auto refuse = [&](const std::string& reason) {
        error = fileName + ":0: " + reason;
        return false;
    };
    // The error_code overload of status does not throw for a file system error, so a missing or
    // unreachable path ends here as an ordinary refusal.
    if (ec || !fs::exists(status))
        return refuse("cannot read the script");
    if (fs::is_directory(status))
        return refuse("is a folder, not a script");
    // A pipe (a script made on the fly) is read like a file; a device such as /dev/zero is not.
    if (!fs::is_regular_file(status) && !fs::is_fifo(status))
        return refuse("is not a script file");
    // Binary mode passes the bytes on unchanged, carriage returns included; parse() removes those.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return refuse("cannot read the script");
    text.clear();
    char buffer[65536];
    // The last block is usually short, which makes read() fail although bytes arrived; gcount() >
    // 0 keeps that block.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked while reading, because a pipe has no size to ask for beforehand. The text can
        // pass the limit by at most one buffer before the refusal, and a script of exactly 16 MB
        // is still accepted.
        if (text.size() > kMostBytes)
            return refuse("is longer than " + std::to_string(kMostBytes / (1024 * 1024)) + " MB");
    }
    // The loop ends in the same way at the end of the file and on a read error; bad() tells them
    // apart.
    if (in.bad())
        return refuse("cannot read the script");
    return true;
}

} // namespace engine
