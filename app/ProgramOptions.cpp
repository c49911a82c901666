#include "ProgramOptions.h"

#include "desktop/Identity.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>

const char* const kProgramUsage =
    "usage: quillmere [--headless] [--assets DIR] [--seed N] [--script FILE|-] [--trace FILE|-]\n"
    "                 [--shots DIR] [--autoplay] [--max-seconds S] [--start CLASS] [--level N]\n"
    "                 [--ads=on|off] [--monkey N] [--new-player] [--list-levels] [--help] [--version]\n";

namespace {

struct FlagHelp {
    const char* flag;
    const char* meaning;
};

// clang-format off
constexpr FlagHelp kFlagHelp[] = {
    {"--headless",      "no window and no sound; fixed 1/60 s frames as fast as the machine allows"},
    {"--assets DIR",    "the folder of pictures and sounds (default: beside the program, or where it is installed)"},
    {"--seed N",        "seed of the random numbers (default 1 headless or scripted, the clock in the window)"},
    {"--script FILE|-", "play the script, then exit; - reads it line by line from standard input"},
    {"--trace FILE|-",  "write the trace (JSON Lines); - writes it to standard output"},
    {"--shots DIR",     "where the script's shot NAME writes NAME.png (default: the current folder)"},
    {"--autoplay",      "play the story from the title screen through every level on its own"},
    {"--max-seconds S", "stop after S seconds of game time (headless without a script: 60)"},
    {"--start CLASS",   "begin in that scene class (e.g. SelectionScene) instead of the title screen"},
    {"--level N",       "set the highest open level before starting (instead of the kept progress)"},
    {"--ads=on|off",    "show the advert stand-ins or not (on by default)"},
    {"--monkey N",      "N random events of a careless child, then the running level played to its end"},
    {"--new-player",    "start over at level 1: the kept progress is forgotten (for the next child)"},
    {"--list-levels",   "print the levels (number, name, scenes, walkthroughs...), a line each, and exit"},
    {"--help",          "print this help and exit"},
    {"--version",       "print the version and exit"},
};
// clang-format on

constexpr int kHelpFlagColumn = 20;

bool parseWhole(const std::string& text, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// Reads the command line one argument at a time; the first complaint stops it.
class OptionReader {
public:
    OptionReader(int argc, char** argv, std::string& error) : argc_(argc), argv_(argv), error_(error) {}

    bool read(ProgramOptions& o) {
        for (i_ = 1; i_ < argc_; ++i_)
            if (!readOne(std::string(argv_[i_]), o))
                return false;
        // Asked for help, the version or the levels, nothing runs: the rest need not agree.
        return o.help || o.version || o.listLevels || checkCombinations(o);
    }

private:
    bool readOne(const std::string& arg, ProgramOptions& o) {
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--ads=off" || arg == "--ads=on") {
            o.ads = arg == "--ads=on";
        } else if (arg == "--assets") {
            return value(arg, o.assets);
        } else if (arg == "--script") {
            return value(arg, o.script);
        } else if (arg == "--trace") {
            return value(arg, o.trace);
        } else if (arg == "--shots") {
            return value(arg, o.shots);
        } else if (arg == "--start") {
            return value(arg, o.start);
        } else if (arg == "--seed") {
            return seed(arg, o);
        } else if (arg == "--level") {
            return level(arg, o);
        } else if (arg == "--max-seconds") {
            return maxSeconds(arg, o);
        } else if (arg == "--monkey") {
            long long n = 0;
            if (!whole(arg, 0, 1'000'000'000'000LL, "--monkey needs a number of events, 0 or more", n))
                return false;
            o.monkey = n;
        } else if (arg == "--new-player") {
            o.newPlayer = true;
        } else if (arg == "--list-levels") {
            o.listLevels = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else {
            return fail("unknown option '" + arg + "' (quillmere --help lists them)");
        }
        return true;
    }

    bool value(const std::string& arg, std::string& out) {
        if (i_ + 1 >= argc_)
            return fail(arg + " needs a value");
        out = argv_[++i_];
        return true;
    }

    // A whole number in [low, high] as the option's value.
    bool whole(const std::string& arg, long long low, long long high, const char* reason, long long& n) {
        std::string text;
        if (!value(arg, text))
            return false;
        if (!parseWhole(text, n) || n < low || n > high)
            return fail(reason);
        return true;
    }

    bool seed(const std::string& arg, ProgramOptions& o) {
        long long n = 0;
        if (!whole(arg, 0, LLONG_MAX, "--seed needs a whole number, 0 or more", n))
            return false;
        o.seed = static_cast<std::uint64_t>(n);
        return true;
    }

    bool level(const std::string& arg, ProgramOptions& o) {
        long long n = 0;
        if (!whole(arg, INT32_MIN, INT32_MAX, "--level needs a whole number", n))
            return false;
        o.level = static_cast<int>(n);
        return true;
    }

    bool maxSeconds(const std::string& arg, ProgramOptions& o) {
        std::string text;
        if (!value(arg, text))
            return false;
        char* end = nullptr;
        const double s = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !(s >= 0) || s > 1e7)
            return fail("--max-seconds needs a number of seconds, 0 or more");
        o.maxSeconds = s;
        return true;
    }

    bool checkCombinations(const ProgramOptions& o) {
        if (o.autoplay && !o.script.empty())
            return fail("--autoplay and --script cannot be used together");
        if (o.autoplay && !o.start.empty())
            return fail("--autoplay plays from the title screen; it cannot be used with --start");
        if (o.monkey && (o.autoplay || !o.script.empty()))
            return fail("--monkey plays by itself; it cannot be used with --script or --autoplay");
        if (o.newPlayer && o.level)
            return fail("--new-player starts at level 1; it cannot be used with --level");
        if (o.newPlayer && !o.keepsPlayerFiles())
            return fail("--new-player is for a game played in the window: headless and scripted runs never "
                        "read or write the kept progress");
        return true;
    }

    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    int argc_;
    char** argv_;
    std::string& error_;
    int i_ = 1;
};

} // namespace

std::string programHelp(const std::string& settingsFile, const std::string& progressFile) {
    std::ostringstream out;
    out << "Quillmere " << desktop::kVersion
        << ": a picture game for young children, a family's farm holiday in nine levels.\n\n"
        << kProgramUsage << "\n";
    for (const auto& row : kFlagHelp) {
        const std::string flag = row.flag;
        out << "  " << flag
            << std::string(static_cast<std::size_t>(std::max<int>(1, kHelpFlagColumn - static_cast<int>(flag.size()))),
                           ' ')
            << row.meaning << "\n";
    }
    out << "\nIn the window: F11 or Alt+Enter switches fullscreen, M turns the sound off and on, Escape or\n"
           "Backspace is the back key.\n"
        << "The window's size, place, fullscreen and sound are kept in " << settingsFile << ";\n"
        << "the highest open level in " << progressFile << ".\n";
    return out.str();
}

std::optional<ProgramOptions> parseProgramOptions(int argc, char** argv, std::string& error) {
    ProgramOptions options;
    if (!OptionReader(argc, argv, error).read(options))
        return std::nullopt;
    return options;
}

bool loadScriptCommands(const ProgramOptions& options, std::vector<engine::ScriptCommand>& commands,
                        std::string& error) {
    if (options.script.empty() || options.liveScript())
        return true;
    std::string text;
    const auto waiting = [](const std::string& what) { std::cerr << "quillmere: " << what << "\n"; };
    return engine::ScriptParser::readFile(options.script, text, error, waiting) &&
           engine::ScriptParser::parse(text, options.script, commands, error);
}
