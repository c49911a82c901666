#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Lines of a script read from standard input by a thread of their own, so that a window keeps
// drawing while it waits.
class StdinLines {
public:
    StdinLines();
    // The next line; with wait false an empty string when none has arrived yet; nothing once
    // standard input has closed and every line was taken.
    std::optional<std::string> next(bool wait);

private:
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    bool closed_ = false;
};
