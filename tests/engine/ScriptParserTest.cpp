/*
 * Feeds whole script texts to ScriptParser::parse and checks what it hands back: true with a list
 * of commands, or false with an error message. One test takes a script that uses the commands in
 * their various forms, one puts a single bad line into an otherwise good script, and one covers
 * byte-order marks and Windows line ends. The parser only fills ScriptCommand records here;
 * nothing is run.
 */
#include "automation/Script.h"

#include <gtest/gtest.h>

#include <string_view>

using engine::ScriptCommand;
using engine::ScriptParser;

TEST(ScriptParser, AcceptsEveryCommand) {
    const std::string script = "# a comment\n"
                               "wait 1.5\n"
                               "frames 3   # trailing comment\n"
                               "down 10 20\n"
                               "move 10.5 -3 2\n"
                               "up 1e2 4 2\n"
                               "cancel 0 0\n"
                               "tap 791 177\n"
                               "drag 1 2 3 4\n"
                               "drag 1 2 3 4 5 6\n"
                               "key 6\n"
                               "host isInterstialClosed true\n"
                               "host openURL missing\n"
                               "host openURL present\n"
                               "background\n"
                               "foreground\n"
                               "shot title-1\n"
                               "dump\n"
                               "echo  step # three  \n"
                               "\n";
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ScriptParser::parse(script, "s.script", commands, error)) << error;
    // The script has 20 lines; the opening comment and the empty last line yield no command, which
    // leaves 18. The indices below count commands, not lines.
    ASSERT_EQ(commands.size(), 18u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 1.5);
    EXPECT_EQ(commands[0].line, 2);
    // From "move 10.5 -3 2": the optional third number is the touch id.
    EXPECT_EQ(commands[3].id, 2);
    EXPECT_FLOAT_EQ(commands[4].x, 100);
    // "drag 1 2 3 4" names no steps and gets 20; the next drag gives 5 steps and touch id 6.
    EXPECT_EQ(commands[7].steps, 20);
    EXPECT_EQ(commands[8].steps, 5);
    EXPECT_EQ(commands[8].id, 6);
    EXPECT_EQ(commands[10].kind, ScriptCommand::Kind::HostAnswer);
    EXPECT_TRUE(commands[10].flag);
    EXPECT_EQ(commands[11].kind, ScriptCommand::Kind::HostPresence);
    // For HostPresence the flag means present, so "missing" gives false; for HostAnswer it is the
    // answer itself.
    EXPECT_FALSE(commands[11].flag);
    EXPECT_EQ(commands[15].text, "title-1");
    // A # starts a comment after other commands, as in the frames line, but belongs to the text of
    // an echo. Spaces around the text are dropped, those inside it stay.
    EXPECT_EQ(commands[17].text, "step # three") << "echo keeps its whole text";
}

TEST(ScriptParser, RejectsMalformedLinesWithFileAndLine) {
    using namespace std::literals;
    const struct {
        // A std::string with the s suffix on the literal keeps the bytes after a NUL; a plain char
        // pointer would end the line there, and "tap 1" would be tested instead.
        std::string line; // may hold a NUL byte
        const char* reason;
    } cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "usage: wait SECONDS"},
        {"wait -1", "wait needs"},
        {"wait soon", "wait needs"},
        {"wait nan", "wait needs"},
        {"frames 1.5", "frames needs"},
        {"tap 10", "usage: tap X Y [ID]"},
        {"tap x 10", "'x' is not a coordinate"},
        {"tap 10 10 -1", "touch id"},
        {"tap 10 10 1000", "touch id"},
        {"down 1 2 3 4", "usage: down X Y [ID]"},
        {"drag 1 2 3", "usage: drag"},
        {"drag 1 2 3 4 0", "drag steps"},
        {"key back", "key code"},
        {"key 100000", "key code"},
        {"host isInterstialClosed maybe", "host answers"},
        {"host is-closed true", "not a method name"},
        {"shot ../escape", "shot names"},
        {"shot .hidden", "shot names"},
        {"dump now", "usage: dump"},
        {"\x1b[2J 1 2", "unknown command '\\x1b[2J'"},
        {"tap \x1b]0;x\x07 2", "'\\x1b]0;x\\x07' is not a coordinate"},
        {"host openURL " + std::string(500, 'y'), "not 'yyyy"},
        {"tap 1\0 2 3"s, "NUL byte"},
        {"echo a\0b"s, "NUL byte"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> commands;
        std::string error;
        const std::string script = "wait 1\n# fine\n" + std::string(c.line) + "\nwait 2\n";
        EXPECT_FALSE(ScriptParser::parse(script, "bad.script", commands, error)) << c.line;
        // rfind from position 0 can match only at the start, so this checks that the message
        // begins with file and line.
        EXPECT_EQ(error.rfind("bad.script:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
        // The case with 500 letters y is the one that would break this limit if the word were
        // quoted whole.
        EXPECT_LT(error.size(), 200u) << "a long word is cut";
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << "escapes are shown, never sent";
    }
}

// A file saved with a UTF-8 byte-order mark, or with Windows line ends, reads like any other.
TEST(ScriptParser, AByteOrderMarkAndCarriageReturnsAreNotPartOfTheCommands) {
    std::vector<ScriptCommand> commands;
    std::string error;
    // If the carriage return were kept, the echo text would be "done" plus one more byte and the
    // comparison below would fail.
    ASSERT_TRUE(ScriptParser::parse("\xef\xbb\xbfwait 1\r\necho done\r\n", "bom.script", commands, error)) << error;
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wait);
    EXPECT_EQ(commands[1].text, "done");
    EXPECT_FALSE(ScriptParser::parse("wait 1\n\xef\xbb\xbfwait 1\n", "bom.script", commands, error))
        << "a mark anywhere but at the start is a bad command";
}
