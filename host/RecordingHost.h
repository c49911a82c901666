#pragma once

#include "HostRegistry.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>

namespace host {

// The headless host: every method of the game's host contract, answering boolean methods as
// a script sets them (false until told otherwise). It counts every call and remembers the
// latest ones, so a run of any length keeps the same few.
class RecordingHost : public HostRegistry {
public:
    struct Call {
        std::string method;
        std::string argument;
    };
    static constexpr std::size_t kKeptCalls = 64;

    RecordingHost();
    void setAnswer(const std::string& method, bool answer) { answers_[method] = answer; }
    // The latest calls, at most kKeptCalls, the oldest first.
    const std::deque<Call>& calls() const { return calls_; }
    // Every call of the method since the start.
    std::size_t callCount(const std::string& method) const;

private:
    std::map<std::string, bool> answers_;
    std::map<std::string, std::size_t> counts_;
    std::deque<Call> calls_;
};

} // namespace host
