#pragma once

#include <string>

// A message the program may print to a terminal: one line of printable ASCII (outside bytes are
// shown escaped) and of a bounded length.
inline bool safeToShow(const std::string& message, std::size_t most) {
    if (message.size() > most)
        return false;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}
