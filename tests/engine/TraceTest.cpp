#include "automation/Trace.h"
#include "automation/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Whatever bytes the game writes (a script may echo raw bytes), each trace line is valid JSON
// that a strict reader takes: well-formed UTF-8 passes through, anything else becomes U+FFFD.
TEST(Trace, EveryLineIsValidJsonWhateverTheBytes) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x84", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x84"},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"\x80", "\xef\xbf\xbd"},
        {"\xc3", "\xef\xbf\xbd"},                                                 // cut short at the end
        {"\xc3(", "\xef\xbf\xbd("},                                               // cut short inside
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                                 // overlong slash
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},                 // a surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // beyond U+10FFFF
        {std::string("nul\0tab\t\"q\"\\", 12), std::string("nul\0tab\t\"q\"\\", 12)},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        engine::Trace trace;
        trace.setOutput(&out, false);
        trace.write(engine::TraceEvent("echo").add("text", c.text));
        std::string line = out.str();
        ASSERT_FALSE(line.empty());
        line.pop_back();
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(line)) << line;
        EXPECT_EQ(parsed["text"].get<std::string>(), c.expected) << line;
    }
}

// A trace that cannot be written says so, so the program can report it rather than end as if
// all went well.
TEST(Trace, AFailedWriteIsRemembered) {
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    engine::Trace trace;
    trace.setOutput(&full, true);
    EXPECT_FALSE(trace.failed());
    trace.write(engine::TraceEvent("echo").add("text", "lost"));
    EXPECT_TRUE(trace.failed());
    trace.flush();
    EXPECT_TRUE(trace.failed());
}

} // namespace
