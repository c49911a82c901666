/*
 * Fills the inherited registry from the contract's table, giving each entry a closure that logs
 * its call, then looks its answer up by name.
 */
#include "RecordingHost.h"

#include "HostContract.h"

#include <algorithm>

namespace host {

RecordingHost::RecordingHost() {
    for (const auto& m : hostcontract::kMethods) {
        const std::string name(m.name);
        // The closure holds this object's address, so it must not outlive the object.
        add(std::string(m.className), name, std::string(m.signature), [this, name](const std::string& argument) {
            calls_.push_back({name, argument});
            const auto answer = answers_.find(name);
            return answer != answers_.end() && answer->second;
        });
    }
}

std::size_t RecordingHost::callCount(const std::string& method) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

} // namespace host
