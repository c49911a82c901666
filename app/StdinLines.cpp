/*
 * A detached thread reads the stream byte by byte and puts whole lines into a queue that next()
 * empties. Both sides share the queue through a mutex, a condition variable and a shared pointer,
 * so it lasts until the later of them is done. Once closed, the queue is still drained before
 * next() reports the end.
 */
#include "StdinLines.h"

#include "automation/Script.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

const std::size_t StdinLines::kMostLineBytes = engine::ScriptParser::kMostBytes;

struct StdinLines::Lines {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> waiting;
    bool closed = false;

    void add(std::string line) {
        std::lock_guard lock(mutex);
        waiting.push_back(std::move(line));
        ready.notify_one();
    }
    void close() {
        std::lock_guard lock(mutex);
        closed = true;
        ready.notify_one();
    }
};

StdinLines::StdinLines(std::istream& in, std::size_t mostLineBytes) : lines_(std::make_shared<Lines>()) {
    std::thread([lines = lines_, &in, mostLineBytes] {
        std::streambuf& bytes = *in.rdbuf();
        std::string line;
        for (;;) {
            // Kept as an int: a byte 0xFF comes back as 255 and stays distinct from the end of
            // input.
            const int c = bytes.sbumpc();
            if (c == std::char_traits<char>::eof()) {
                // A last line without a newline still counts; after a final newline there is
                // nothing left to add.
                if (!line.empty())
                    lines->add(std::move(line));
                break;
            }
            if (c == '\n') {
                lines->add(std::move(line));
                // A moved-from string has no promised content, so it is emptied before reuse.
                line.clear();
                continue;
            }
            line.push_back(static_cast<char>(c));
            // With a limit of 4, the fifth byte ends the reading and a five-byte line is queued.
            if (line.size() > mostLineBytes) {
                lines->add(std::move(line));
                break;
            }
        }
        lines->close();
    }).detach();
}

std::optional<std::string> StdinLines::next(bool wait) {
    Lines& lines = *lines_;
    std::unique_lock lock(lines.mutex);
    if (wait)
        lines.ready.wait(lock, [&lines] { return !lines.waiting.empty() || lines.closed; });
    if (!lines.waiting.empty()) {
        std::string line = std::move(lines.waiting.front());
        lines.waiting.pop_front();
        // An empty line means "nothing yet" to the runner: hand over a blank comment instead.
        if (line.empty())
            return std::string("#");
        return line;
    }
    if (lines.closed)
        return std::nullopt;
    return std::string();
}
