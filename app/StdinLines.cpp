/*
 * Passes lines from a blocking reader thread to the caller through a queue guarded by one mutex.
 */
#include "StdinLines.h"

#include <iostream>

StdinLines::StdinLines() {
    reader_ = std::thread([this] {
        std::string line;
        while (std::getline(std::cin, line)) {
            // Locked only after getline returns, so a reader waiting for input never blocks
            // next().
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
            ready_.notify_one();
        }
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_one();
    });
    reader_.detach();
}

std::optional<std::string> StdinLines::next(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait)
        ready_.wait(lock, [this] { return !lines_.empty() || closed_; });
    // The queue is emptied before closed_ counts, so lines that arrived before the end are still
    // delivered.
    if (!lines_.empty()) {
        std::string line = lines_.front();
        lines_.pop_front();
        // An empty line means "nothing yet" to the runner: hand over a blank comment instead.
        return line.empty() ? std::string("#") : line;
    }
    if (closed_)
        return std::nullopt;
    return std::string();
}
