/*
 * Turns the command line into a ProgramOptions and prints the help for it. OptionReader walks the
 * arguments once: read() splits off a value written after an equals sign, readOne() picks the
 * option, and helpers such as value() and whole() fetch and check what belongs to it. The first
 * failure puts its reason in the caller's error string and comes back as false through every
 * level, so parseProgramOptions() returns nothing. Combinations are checked last, and
 * loadScriptCommands() then reads a script file named by the options.
 */
#include "ProgramOptions.h"

#include "common/Levels.h"
#include "desktop/Identity.h"
#include "util/PrintableText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <span>
#include <sstream>

// A flag is spelled out in three places: here, in one of the help tables below and in
// OptionReader::readOne(). A new one has to be added to each.
const char* const kProgramUsage =
    "usage: quillmere [--level N] [--new-player] [--assets DIR] [--help] [--version]\n"
    "                 [--headless] [--seed N] [--script FILE|-] [--trace FILE|-] [--shots DIR]\n"
    "                 [--autoplay] [--max-seconds S] [--start CLASS] [--ads=on|off] [--monkey N]\n"
    "                 [--list-levels]\n";

namespace {

struct FlagHelp {
    const char* flag;
    const char* meaning;
};

// clang-format off
// What a family needs.
constexpr FlagHelp kPlayerFlags[] = {
    {"--level N",       "open the level map up to level N (1 to the last level) instead of the kept progress"},
    {"--new-player",    "start over at level 1: the kept progress is forgotten (for the next child)"},
    {"--assets DIR",    "the folder of pictures and sounds (default: beside the program, or where it is installed)"},
    {"--help",          "print this help and exit"},
    {"--version",       "print the version and exit"},
};
// What checks the game and drives it.
constexpr FlagHelp kTestingFlags[] = {
    {"--headless",      "no window and no sound; fixed 1/60 s frames as fast as the machine allows"},
    {"--seed N",        "seed of the random numbers (default 1 headless or scripted, the clock in the window)"},
    {"--script FILE|-", "play the script, then exit; - reads it line by line from standard input"},
    {"--trace FILE|-",  "write the trace (JSON Lines); - writes it to standard output"},
    {"--shots DIR",     "where the script's shot NAME writes NAME.png (default: the current folder)"},
    {"--autoplay",      "play the story from the title screen through every level on its own"},
    {"--max-seconds S", "stop after S seconds of game time (headless without a script: 60)"},
    {"--start CLASS",   "begin in that scene class (e.g. SelectionScene) instead of the title screen"},
    {"--ads=on|off",    "show stand-ins where the phone build shows adverts, to check that path (off by default)"},
    {"--monkey N",      "N random events of a careless child, then the running level played to its end"},
    {"--list-levels",   "print the levels (number, name, scenes, walkthroughs...), a line each, and exit"},
};
// clang-format on

constexpr int kHelpFlagColumn = 20;

// Pads each flag to a common column: "--level N" has 9 characters and gets 11 spaces,
// "--max-seconds S" has 15 and gets 5. A flag of 20 or more still gets one space, so it never runs
// into its meaning.
void printFlags(std::ostream& out, std::span<const FlagHelp> rows) {
    for (const auto& row : rows) {
        const std::string flag = row.flag;
        out << "  " << flag
            << std::string(static_cast<std::size_t>(std::max<int>(1, kHelpFlagColumn - static_cast<int>(flag.size()))),
                           ' ')
            << row.meaning << "\n";
    }
}

// Empty text is refused first because strtoll would read it as 0 with nothing left over. errno is
// cleared beforehand since strtoll sets it on overflow but never resets it. "12x" fails because
// the end pointer stops at the x. The out value may be overwritten even on failure.
bool parseWhole(const std::string& text, long long& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno == 0;
}

// Reads the command line one argument at a time; the first complaint stops it. A flag with a
// value takes it as the next argument or after an equals sign (--level 3, --level=3).
class OptionReader {
public:
    OptionReader(int argc, char** argv, std::string& error) : argc_(argc), argv_(argv), error_(error) {}

    bool read(ProgramOptions& o) {
        // value() also moves i_ when it takes the next argument, so one turn of this loop may use
        // up two arguments.
        for (i_ = 1; i_ < argc_; ++i_) {
            const std::string arg = argv_[i_];
            const auto equals = arg.find('=');
            // Cleared for each argument, or the value of an earlier --level=3 would be taken for
            // the next flag.
            inline_.reset();
            // Splits at the first equals sign only: --assets=a=b gives the flag --assets and the
            // value a=b. An argument without the two leading dashes stays whole.
            if (arg.rfind("--", 0) == 0 && equals != std::string::npos)
                inline_ = arg.substr(equals + 1);
            if (!readOne(inline_ ? arg.substr(0, equals) : arg, o))
                return false;
        }
        // Asked for help, the version or the levels, nothing runs: the rest need not agree.
        return o.help || o.version || o.listLevels || checkCombinations(o);
    }

private:
    bool readOne(const std::string& flag, ProgramOptions& o) {
        if (flag == "--assets")
            return value(flag, o.assets);
        if (flag == "--script")
            return value(flag, o.script);
        if (flag == "--trace")
            return value(flag, o.trace);
        if (flag == "--shots")
            return value(flag, o.shots);
        if (flag == "--start")
            return value(flag, o.start);
        if (flag == "--seed")
            return seed(flag, o);
        if (flag == "--level")
            return level(flag, o);
        if (flag == "--max-seconds")
            return maxSeconds(flag, o);
        if (flag == "--monkey")
            return monkey(flag, o);
        if (flag == "--ads")
            return ads(flag, o);
        // The options left are plain switches, so each maps to the bool it sets; null means the
        // flag is unknown.
        bool* set = flag == "--headless"               ? &o.headless
                    : flag == "--autoplay"             ? &o.autoplay
                    : flag == "--new-player"           ? &o.newPlayer
                    : flag == "--list-levels"          ? &o.listLevels
                    : flag == "--help" || flag == "-h" ? &o.help
                    : flag == "--version"              ? &o.version
                                                       : nullptr;
        if (!set)
            return fail("unknown option '" + engine::printable(flag) + "' (quillmere --help lists them)");
        // Refused so that --headless=no cannot switch headless on.
        if (inline_)
            return fail(flag + " takes no value");
        *set = true;
        return true;
    }

    // An empty value is refused after an equals sign but accepted as an argument of its own. The
    // next argument is taken whatever it looks like: a lone - gets through for --script, and
    // --level -1 reaches the range check.
    bool value(const std::string& flag, std::string& out) {
        if (inline_) {
            if (inline_->empty())
                return fail(flag + " needs a value after its =");
            out = *inline_;
            return true;
        }
        if (i_ + 1 >= argc_)
            return fail(flag + " needs a value");
        // Steps onto the value, so that the increment in read() moves past it instead of reading
        // it as a flag.
        out = argv_[++i_];
        return true;
    }

    // A whole number in [low, high] as the option's value.
    bool whole(const std::string& flag, long long low, long long high, const std::string& reason, long long& n) {
        std::string text;
        if (!value(flag, text))
            return false;
        // The order matters: n is compared with the limits only once the whole text has parsed.
        if (!parseWhole(text, n) || n < low || n > high)
            return fail(reason + " (not '" + engine::printable(text) + "')");
        return true;
    }

    // Parsing goes through a signed type, so the largest seed is LLONG_MAX, and with negatives
    // refused the cast keeps the value.
    bool seed(const std::string& flag, ProgramOptions& o) {
        long long n = 0;
        if (!whole(flag, 0, LLONG_MAX, "--seed needs a whole number, 0 or more", n))
            return false;
        o.seed = static_cast<std::uint64_t>(n);
        return true;
    }

    bool level(const std::string& flag, ProgramOptions& o) {
        long long n = 0;
        if (!whole(flag, 1, levels::count(),
                   "--level needs a level of the game, 1 to " + std::to_string(levels::count()), n))
            return false;
        o.level = static_cast<int>(n);
        return true;
    }

    // Zero is accepted and still fills the optional, so --monkey 0 counts as a scripted run and
    // clashes with --script and --autoplay.
    bool monkey(const std::string& flag, ProgramOptions& o) {
        long long n = 0;
        if (!whole(flag, 0, 1'000'000'000'000LL, "--monkey needs a number of events, 0 or more", n))
            return false;
        o.monkey = n;
        return true;
    }

    // The match is exact: "On" or "1" is refused rather than read as off.
    bool ads(const std::string& flag, ProgramOptions& o) {
        std::string text;
        if (!value(flag, text))
            return false;
        if (text != "on" && text != "off")
            return fail("--ads needs on or off (not '" + engine::printable(text) + "')");
        o.ads = text == "on";
        return true;
    }

    bool maxSeconds(const std::string& flag, ProgramOptions& o) {
        std::string text;
        if (!value(flag, text))
            return false;
        char* end = nullptr;
        const double s = std::strtod(text.c_str(), &end);
        // Written as !(s >= 0) because strtod accepts "nan", for which s < 0 would be false. The
        // upper limit also stops "inf" and numbers that overflow. Fractions and exponents pass:
        // 1.5, or 1e3 for 1000.
        if (text.empty() || *end != '\0' || !(s >= 0) || s > 1e7)
            return fail("--max-seconds needs a number of seconds, 0 or more (not '" + engine::printable(text) + "')");
        o.maxSeconds = s;
        return true;
    }

    // Runs after the last argument has been read, so the order of the flags on the command line
    // makes no difference. When several rules are broken, the first in this order is the one
    // reported.
    bool checkCombinations(const ProgramOptions& o) {
        if (o.autoplay && !o.script.empty())
            return fail("--autoplay and --script cannot be used together");
        if (o.autoplay && !o.start.empty())
            return fail("--autoplay plays from the title screen; it cannot be used with --start");
        // Tests whether the optionals hold something, not their values.
        if (o.monkey && (o.autoplay || !o.script.empty()))
            return fail("--monkey plays by itself; it cannot be used with --script or --autoplay");
        if (o.newPlayer && o.level)
            return fail("--new-player starts at level 1; it cannot be used with --level");
        // Refuses --new-player together with --headless, --script, --autoplay or --monkey, the
        // runs for which keepsPlayerFiles() is false.
        if (o.newPlayer && !o.keepsPlayerFiles())
            return fail("--new-player is for a game played in the window: headless and scripted runs never "
                        "read or write the kept progress");
        return true;
    }

    // Returns false so that a caller can record the reason and give up in one return statement.
    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    int argc_;
    char** argv_;
    // The caller's string, written only by fail(); after a successful read it is as it was.
    std::string& error_;
    // The argument being read; 0 is skipped as the program's own name.
    int i_ = 1;
    // The value written after the flag's equals sign, if it had one.
    std::optional<std::string> inline_;
};

} // namespace

std::string programHelp(const std::string& settingsFile, const std::string& progressFile) {
    std::ostringstream out;
    // The number of levels is written out in this sentence, not taken from levels::count(), so it
    // has to be kept in step by hand.
    out << "Quillmere " << desktop::kVersion
        << ": a picture game for young children, a family's farm holiday in nine levels.\n\n"
        << kProgramUsage << "\nPlaying:\n";
    printFlags(out, kPlayerFlags);
    out << "\nTesting and checking (a child playing needs none of these):\n";
    printFlags(out, kTestingFlags);
    out << "\nA flag's value may also follow an equals sign: --level=3.\n"
        << "\nIn the window: F11 or Alt+Enter switches fullscreen, M turns the sound off and on, Escape or\n"
           "Backspace is the back key.\n"
        << "The window's size, place, fullscreen and sound are kept in " << settingsFile << ";\n"
        << "the highest open level in " << progressFile << ".\n";
    return out.str();
}

// Options filled in before a complaint are dropped with the local object, so a caller never sees a
// half-read command line.
std::optional<ProgramOptions> parseProgramOptions(int argc, char** argv, std::string& error) {
    ProgramOptions options;
    if (!OptionReader(argc, argv, error).read(options))
        return std::nullopt;
    return options;
}

bool loadScriptCommands(const ProgramOptions& options, std::vector<engine::ScriptCommand>& commands,
                        std::string& error) {
    // Success with commands left untouched: a live script has nothing to read ahead.
    if (options.script.empty() || options.liveScript())
        return true;
    std::string text;
    // Goes to standard error, which keeps these lines out of a trace written to standard output.
    const auto waiting = [](const std::string& what) { std::cerr << "quillmere: " << what << "\n"; };
    // Parsing starts only if the file was read; whichever step fails gives its reason in error.
    return engine::ScriptParser::readFile(options.script, text, error, waiting) &&
           engine::ScriptParser::parse(text, options.script, commands, error);
}
