#include "automation/Script.h"

#include "util/PrintableText.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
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

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string firstWord(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}

// The words of one line as a command reads them; each check names what is wrong in reason.
struct Arguments {
    const std::string& line;
    const std::vector<std::string>& words; // words[0] is the command
    std::string& reason;

    std::size_t count() const { return words.size() - 1; }

    bool refuse(std::string why) const {
        reason = std::move(why);
        return false;
    }
    bool coordinate(std::size_t index, float& out) const {
        double v = 0;
        if (!parseNumber(words[index], v) || std::abs(v) > 1e6)
            return refuse("'" + printable(words[index]) + "' is not a coordinate");
        out = static_cast<float>(v);
        return true;
    }
    bool touchId(std::size_t index, int& out) const {
        long v = 0;
        if (!parseInteger(words[index], v) || v < 0 || v > kMaxTouchId)
            return refuse("touch id must be a whole number from 0 to " + std::to_string(kMaxTouchId));
        out = static_cast<int>(v);
        return true;
    }
};

bool readWait(const Arguments& a, ScriptCommand& c) {
    if (!parseNumber(a.words[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxWaitSeconds)
        return a.refuse("wait needs a number of seconds from 0 to " +
                        std::to_string(static_cast<long>(kMaxWaitSeconds)));
    return true;
}

bool readFrames(const Arguments& a, ScriptCommand& c) {
    if (!parseInteger(a.words[1], c.frames) || c.frames < 0 || c.frames > static_cast<long>(kMaxWaitSeconds * 60))
        return a.refuse("frames needs a whole number of frames, 0 or more");
    return true;
}

// down, move, up, cancel and tap: X Y [ID].
bool readTouch(const Arguments& a, ScriptCommand& c) {
    return a.coordinate(1, c.x) && a.coordinate(2, c.y) && (a.count() < 3 || a.touchId(3, c.id));
}

bool readDrag(const Arguments& a, ScriptCommand& c) {
    if (!a.coordinate(1, c.x) || !a.coordinate(2, c.y) || !a.coordinate(3, c.x2) || !a.coordinate(4, c.y2))
        return false;
    if (a.count() >= 5) {
        long steps = 0;
        if (!parseInteger(a.words[5], steps) || steps < 1 || steps > kMaxDragSteps)
            return a.refuse("drag steps must be a whole number from 1 to " + std::to_string(kMaxDragSteps));
        c.steps = static_cast<int>(steps);
    }
    return a.count() < 6 || a.touchId(6, c.id);
}

bool readKey(const Arguments& a, ScriptCommand& c) {
    long code = 0;
    if (!parseInteger(a.words[1], code) || code < 0 || code > kMaxKeyCode)
        return a.refuse("key code must be a whole number from 0 to " + std::to_string(kMaxKeyCode));
    c.id = static_cast<int>(code);
    return true;
}

// host METHOD true|false answers a call; host METHOD missing|present says whether it exists.
bool readHost(const Arguments& a, ScriptCommand& c) {
    if (!isMethodName(a.words[1]))
        return a.refuse("'" + printable(a.words[1]) + "' is not a method name");
    c.text = a.words[1];
    const std::string& v = a.words[2];
    if (v == "true" || v == "false") {
        c.flag = v == "true";
    } else if (v == "missing" || v == "present") {
        c.kind = ScriptCommand::Kind::HostPresence;
        c.flag = v == "present";
    } else {
        return a.refuse("host answers are true, false, missing or present, not '" + printable(v) + "'");
    }
    return true;
}

bool readNothing(const Arguments&, ScriptCommand&) { return true; }

bool readShot(const Arguments& a, ScriptCommand& c) {
    if (!isShotName(a.words[1]))
        return a.refuse("shot names use letters, digits, '-', '_' and '.', and do not start with '.'");
    c.text = a.words[1];
    return true;
}

// The rest of the line after the word, without the blanks around it.
bool readEcho(const Arguments& a, ScriptCommand& c) {
    std::string text = a.line.substr(a.line.find("echo") + 4);
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    c.text = text;
    return true;
}

// One row a command: its word, what it makes, how many arguments it takes (the usage shown
// otherwise) and the reader of those arguments. A new command is a row here.
struct CommandForm {
    std::string_view word;
    ScriptCommand::Kind kind;
    std::size_t fewest, most;
    std::string_view usage;
    bool (*read)(const Arguments&, ScriptCommand&);
    bool keepsComment = false; // the whole line is the command's, '#' included
};

constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();
using Kind = ScriptCommand::Kind;
constexpr CommandForm kCommands[] = {
    {"wait", Kind::Wait, 1, 1, "wait SECONDS", readWait},
    {"frames", Kind::Frames, 1, 1, "frames COUNT", readFrames},
    {"down", Kind::Down, 2, 3, "down X Y [ID]", readTouch},
    {"move", Kind::Move, 2, 3, "move X Y [ID]", readTouch},
    {"up", Kind::Up, 2, 3, "up X Y [ID]", readTouch},
    {"cancel", Kind::Cancel, 2, 3, "cancel X Y [ID]", readTouch},
    {"tap", Kind::Tap, 2, 3, "tap X Y [ID]", readTouch},
    {"drag", Kind::Drag, 4, 6, "drag X1 Y1 X2 Y2 [STEPS] [ID]", readDrag},
    {"key", Kind::Key, 1, 1, "key CODE", readKey},
    {"host", Kind::HostAnswer, 2, 2, "host METHOD true|false|missing|present", readHost},
    {"background", Kind::Background, 0, 0, "background", readNothing},
    {"foreground", Kind::Foreground, 0, 0, "foreground", readNothing},
    {"shot", Kind::Shot, 1, 1, "shot NAME", readShot},
    {"dump", Kind::Dump, 0, 0, "dump", readNothing},
    {"echo", Kind::Echo, 0, kAnyCount, "echo TEXT", readEcho, true},
};

const CommandForm* formOf(std::string_view word) {
    for (const auto& form : kCommands)
        if (form.word == word)
            return &form;
    return nullptr;
}

} // namespace

std::optional<ScriptCommand> ScriptParser::parseLine(const std::string& rawLine, int number, std::string& reason) {
    // Only a live script can send one (a file is refused whole past this).
    if (rawLine.size() > kMostBytes) {
        reason = "the line is longer than " + std::to_string(kMostBytes / (1024 * 1024)) + " MB";
        return std::nullopt;
    }
    // A NUL byte would cut the line short where the words are read ("tap 1<NUL>2 3" read as
    // "tap 1 3"): no script line holds one.
    if (rawLine.find('\0') != std::string::npos) {
        reason = "the line holds a NUL byte";
        return std::nullopt;
    }
    const CommandForm* whole = formOf(firstWord(rawLine));
    const std::string line = whole && whole->keepsComment ? rawLine : stripComment(rawLine);
    const auto words = wordsOf(line);
    if (words.empty())
        return std::nullopt;
    const CommandForm* form = formOf(words[0]);
    if (!form) {
        reason = "unknown command '" + printable(words[0]) + "'";
        return std::nullopt;
    }
    const Arguments arguments{line, words, reason};
    if (arguments.count() < form->fewest || arguments.count() > form->most) {
        reason = "usage: " + std::string(form->usage);
        return std::nullopt;
    }
    ScriptCommand c;
    c.kind = form->kind;
    c.line = number;
    if (!form->read(arguments, c))
        return std::nullopt;
    return c;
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

namespace {

// Waits for something to read; false when the wait itself failed.
bool waitForInput(int fd, int milliseconds, bool& ready) {
    pollfd wanted{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&wanted, 1, milliseconds);
        if (n < 0 && errno == EINTR)
            continue;
        ready = n > 0;
        return n >= 0;
    }
}

// How long a pipe may stay silent before the program says that it waits for it.
constexpr int kQuietPipeMilliseconds = 500;

// The whole of an open script (a file, or a pipe read until its writer closes it); the reason
// when it cannot be had.
bool readOpenScript(int fd, const std::string& fileName, std::string& text, std::string& reason,
                    const std::function<void(const std::string&)>& waiting) {
    struct stat info {};
    reason = "cannot read the script";
    if (::fstat(fd, &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        reason = "is not a script file";
        return false;
    }
    bool ready = true;
    if (S_ISFIFO(info.st_mode)) {
        if (!waitForInput(fd, kQuietPipeMilliseconds, ready))
            return false;
        if (!ready && waiting)
            waiting("waiting for a program to write the script into " + fileName);
        if (!ready && !waitForInput(fd, -1, ready))
            return false;
    }
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        // A pipe whose writer has not written the rest yet.
        if (n < 0 && errno == EAGAIN) {
            if (!waitForInput(fd, -1, ready))
                return false;
            continue;
        }
        if (n < 0)
            return false;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > ScriptParser::kMostBytes) {
            reason = "is longer than " + std::to_string(ScriptParser::kMostBytes / (1024 * 1024)) + " MB";
            return false;
        }
    }
}

} // namespace

bool ScriptParser::readFile(const std::string& fileName, std::string& text, std::string& error,
                            const std::function<void(const std::string&)>& waiting) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(fileName, ec);
    auto refuse = [&](const std::string& reason) {
        error = fileName + ":0: " + reason;
        return false;
    };
    if (ec || !fs::exists(status))
        return refuse("cannot read the script");
    if (fs::is_directory(status))
        return refuse("is a folder, not a script");
    // A pipe (a script made on the fly) is read like a file; a device such as /dev/zero is not.
    if (!fs::is_regular_file(status) && !fs::is_fifo(status))
        return refuse("is not a script file");
    // Opened without waiting: a named pipe that no program writes to yet would hold open().
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse("cannot read the script");
    std::string reason;
    const bool read = readOpenScript(fd, fileName, text, reason, waiting);
    ::close(fd);
    return read || refuse(reason);
}

} // namespace engine
