#include "ProgramOptions.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

const char* const kProgramUsage =
    "usage: quillmere [--headless] [--assets DIR] [--seed N] [--script FILE|-] [--trace FILE|-]\n"
    "                 [--shots DIR] [--autoplay] [--max-seconds S] [--start CLASS] [--level N]\n"
    "                 [--ads=on|off] [--monkey N]\n";

namespace {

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
        return checkCombinations(o);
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
        } else if (arg == "--help" || arg == "-h") {
            error_.clear();
            return false;
        } else {
            return fail("unknown option '" + arg + "'");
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

std::optional<ProgramOptions> parseProgramOptions(int argc, char** argv, std::string& error) {
    ProgramOptions options;
    if (!OptionReader(argc, argv, error).read(options))
        return std::nullopt;
    return options;
}
