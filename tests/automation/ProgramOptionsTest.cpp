// The command line read into options: both forms of a flag's value, the values refused, and the
// help's two groups of flags.
#include "app/ProgramOptions.h"
#include "common/Levels.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::optional<ProgramOptions> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "quillmere");
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    return parseProgramOptions(static_cast<int>(argv.size()), argv.data(), error);
}

// Everything the options hold, to compare two command lines by.
std::string describe(const ProgramOptions& o) {
    std::ostringstream out;
    out << o.headless << "|" << o.assets << "|" << o.seed.value_or(0) << o.seed.has_value() << "|" << o.script << "|"
        << o.trace << "|" << o.shots << "|" << o.autoplay << "|" << o.maxSeconds.value_or(-1) << "|" << o.start << "|"
        << o.level.value_or(0) << "|" << o.ads << "|" << o.monkey.value_or(-1) << "|" << o.newPlayer;
    return out.str();
}

// Every flag with a value takes it as the next argument or after an equals sign, the same way.
TEST(ProgramOptions, AFlagsValueFollowsItOrItsEqualsSign) {
    const struct {
        std::vector<std::string> spaced;
        std::vector<std::string> joined;
    } cases[] = {
        {{"--level", "4"}, {"--level=4"}},
        {{"--assets", "/a b"}, {"--assets=/a b"}},
        {{"--seed", "17"}, {"--seed=17"}},
        {{"--script", "-"}, {"--script=-"}},
        {{"--trace", "out=1.jsonl"}, {"--trace=out=1.jsonl"}},
        {{"--shots", "s"}, {"--shots=s"}},
        {{"--max-seconds", "2.5"}, {"--max-seconds=2.5"}},
        {{"--start", "SelectionScene"}, {"--start=SelectionScene"}},
        {{"--monkey", "30"}, {"--monkey=30"}},
        {{"--ads", "on"}, {"--ads=on"}},
    };
    std::string error;
    const std::string nothing = describe(*parse({}, error));
    for (const auto& c : cases) {
        const auto spaced = parse(c.spaced, error);
        ASSERT_TRUE(spaced) << c.joined[0] << ": " << error;
        const auto joined = parse(c.joined, error);
        ASSERT_TRUE(joined) << c.joined[0] << ": " << error;
        EXPECT_EQ(describe(*joined), describe(*spaced)) << c.joined[0];
        EXPECT_NE(describe(*joined), nothing) << c.joined[0] << " was taken";
    }
}

// A value the game cannot use is refused with a reason that names the flag (the program then
// exits with 2); so is a value given to a flag that takes none.
TEST(ProgramOptions, AValueTheGameCannotUseIsRefused) {
    const std::string notALevel = "--level needs a level of the game, 1 to " + std::to_string(levels::count());
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--level", "0"}, notALevel},
        {{"--level=" + std::to_string(levels::count() + 1)}, notALevel},
        {{"--level", "-5"}, notALevel},
        {{"--level=99"}, notALevel},
        {{"--level", "three"}, notALevel},
        {{"--level"}, "--level needs a value"},
        {{"--level="}, "--level needs a value"},
        {{"--ads=maybe"}, "--ads needs on or off"},
        {{"--ads"}, "--ads needs a value"},
        {{"--seed=-1"}, "--seed needs a whole number"},
        {{"--max-seconds=soon"}, "--max-seconds needs a number of seconds"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--new-player=1"}, "--new-player takes no value"},
        {{"--levels=3"}, "unknown option '--levels'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.args[0] << ": " << error;
    }
    std::string error;
    for (const char* level : {"1", "9"}) {
        const auto options = parse({"--level", level}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->level, std::stoi(level));
    }
}

// A player sees no advert stand-ins unless they are asked for.
TEST(ProgramOptions, AdvertStandInsAreOffUnlessAskedFor) {
    std::string error;
    EXPECT_FALSE(parse({}, error)->ads);
    EXPECT_TRUE(parse({"--ads=on"}, error)->ads);
    EXPECT_FALSE(parse({"--ads=on", "--ads=off"}, error)->ads);
}

// The help lists what a family needs apart from what checks the game.
TEST(ProgramOptions, TheHelpGroupsTheTestingFlagsApartFromThePlayers) {
    const std::string help = programHelp("settings", "progress");
    const auto testing = help.find("\nTesting and checking");
    const auto playing = help.find("\nPlaying:");
    ASSERT_NE(testing, std::string::npos) << help;
    ASSERT_NE(playing, std::string::npos) << help;
    ASSERT_LT(playing, testing);
    for (const char* flag : {"--level", "--new-player", "--help", "--version"}) {
        const auto at = help.find(std::string("\n  ") + flag);
        EXPECT_TRUE(at > playing && at < testing) << flag << " is a player's flag";
    }
    for (const char* flag : {"--headless", "--script", "--trace", "--shots", "--autoplay", "--max-seconds", "--start",
                             "--ads", "--monkey", "--seed"}) {
        const auto at = help.find(std::string("\n  ") + flag);
        EXPECT_TRUE(at != std::string::npos && at > testing) << flag << " is for testing";
    }
}

} // namespace
