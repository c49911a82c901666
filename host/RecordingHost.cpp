/*
 * Registers a handler for each method of the host contract; a call is counted, kept among the
 * latest and answered from the map the script fills.
 */
#include "RecordingHost.h"

#include "hostapi/HostContract.h"

namespace host {

RecordingHost::RecordingHost() {
    for (const auto& m : hostcontract::kMethods) {
        const std::string name(m.name);
        // References to std::map elements stay valid while others are added, so the handler can
        // hold on to its counter.
        std::size_t& count = counts_[name];
        add(std::string(m.className), name, std::string(m.signature),
            [this, name, &count](const std::string& argument) {
                ++count;
                if (calls_.size() == kKeptCalls)
                    calls_.pop_front();
                calls_.push_back({name, argument});
                const auto answer = answers_.find(name);
                return answer != answers_.end() && answer->second;
            });
    }
}

std::size_t RecordingHost::callCount(const std::string& method) const {
    const auto found = counts_.find(method);
    return found == counts_.end() ? 0 : found->second;
}

} // namespace host
