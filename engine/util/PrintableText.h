#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside text (a file's value, an argument, a script's word) as a message may show it on a
// terminal: control bytes and bytes that are not UTF-8 written as \n, \t, \r or \xNN, so that
// nothing in the text can move the cursor, change colours or ring the bell. What would show
// as more than `most` bytes is cut, saying how long the text was.
std::string printable(std::string_view text, std::size_t most = 80);

} // namespace engine
