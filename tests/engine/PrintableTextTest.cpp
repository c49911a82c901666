#include "util/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

using engine::printable;

// What a message shows of outside text: printable ASCII and well-formed UTF-8 as they are,
// every other byte escaped, and no more than the bytes asked for.
TEST(PrintableText, ControlBytesAndBrokenUtf8AreEscapedAndLongTextIsCut) {
    using namespace std::literals;
    const struct {
        std::string text;
        std::size_t most;
        std::string shown;
    } cases[] = {
        {"SelectionScene", 80, "SelectionScene"},
        {"", 80, ""},
        {"a\0b"s, 80, "a\\x00b"},
        {"\x1b[2J\x07\x7f", 80, "\\x1b[2J\\x07\\x7f"},
        {"one\ntwo\tthree\r", 80, "one\\ntwo\\tthree\\r"},
        {"caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x90\x84", 80, "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x90\x84"},
        {"\xc2\x9b"
         "31m",
         80, "\\xc2\\x9b31m"}, // a control character (CSI) in UTF-8
        {"\x9b"
         "31m",
         80, "\\x9b31m"},                                                       // the same as a lone byte
        {"\xc0\xaf \xed\xa0\x80 \xff", 80, "\\xc0\\xaf \\xed\\xa0\\x80 \\xff"}, // overlong, surrogate, never UTF-8
        {"Scene\xe2\x80\xae"
         "gnp.exe",
         80, "Scene\\xe2\\x80\\xaegnp.exe"},    // a character that turns the text's direction
        {"end \xe6\x97", 80, "end \\xe6\\x97"}, // cut short
        {std::string(100, 'x'), 10, "xxxxxxxxxx... (100 bytes)"},
        {"ab\xc3\xa9", 3, "ab... (4 bytes)"}, // never half a character
        {"ab\x1b", 3, "ab... (3 bytes)"},     // an escape counts as what it shows
        {std::string(30, '\x1b'), 8, "\\x1b\\x1b... (30 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text, c.most), c.shown) << c.text;
}
