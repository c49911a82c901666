#pragma once

#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

// Lines of a script read from standard input by a thread of their own, so that a window keeps
// drawing while it waits. A line longer than the most a script may hold is handed over cut
// just past that length (the parser refuses it), and nothing after it is read: an endless
// line (a device, a program that never ends its line) holds no more than that much.
class StdinLines {
public:
    // in must outlive the reading (standard input does).
    explicit StdinLines(std::istream& in = std::cin, std::size_t mostLineBytes = kMostLineBytes);
    // The next line; with wait false an empty string when none has arrived yet; nothing once
    // the input has ended (or stopped at an overlong line) and every line was taken.
    std::optional<std::string> next(bool wait);

    static const std::size_t kMostLineBytes;

private:
    // Shared with the reading thread, which may outlive this object while it waits for input.
    struct Lines;
    std::shared_ptr<Lines> lines_;
};
