#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// The length of the well-formed UTF-8 sequence that starts at text[i], or 0 when the bytes
// there are not one (a stray continuation byte, a truncated or overlong sequence, a
// surrogate, a code point beyond U+10FFFF).
std::size_t utf8SequenceLength(std::string_view text, std::size_t i);

} // namespace engine
