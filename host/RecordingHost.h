#pragma once

#include "HostRegistry.h"

#include <map>
#include <string>
#include <vector>

namespace host {

// The headless host: every method of the game's host contract, answering boolean methods as
// a script sets them (false until told otherwise) and remembering every call.
class RecordingHost : public HostRegistry {
public:
    struct Call {
        std::string method;
        std::string argument;
    };

    RecordingHost();
    void setAnswer(const std::string& method, bool answer) { answers_[method] = answer; }
    const std::vector<Call>& calls() const { return calls_; }
    std::size_t callCount(const std::string& method) const;

private:
    std::map<std::string, bool> answers_;
    std::vector<Call> calls_;
};

} // namespace host
