/*
 * Passes the game's requests to host methods found by class, name and signature. Each request
 * looks its method up, writes one "host" trace event and invokes the method if there is one. The
 * event is written even when nothing was found, so a trace also shows the requests that went
 * nowhere.
 */
#include "HostBridge.h"

#include "director/Director.h"
#include "hostapi/HostContract.h"
#include "hostapi/HostMethods.h"

namespace HostBridge {

namespace {

// Null means either no host at all or a host without this method; callers handle both with one
// test.
const engine::HostMethod* lookUp(std::string_view className, std::string_view method, std::string_view signature) {
    engine::HostMethods* host = engine::Director::get().host();
    return host ? host->find(std::string(className), std::string(method), std::string(signature)) : nullptr;
}

engine::TraceEvent hostEvent(std::string_view method, std::string_view signature, bool found) {
    engine::TraceEvent event("host");
    event.add("method", method).add("sig", signature).add("found", found);
    return event;
}

} // namespace

void call(std::string_view method) {
    const auto* found = lookUp(hostcontract::kAppActivity, method, hostcontract::kVoid);
    engine::Director::get().trace().write(hostEvent(method, hostcontract::kVoid, found != nullptr));
    if (found)
        (*found)(std::string());
}

std::optional<bool> callBoolean(std::string_view method) {
    const auto* found = lookUp(hostcontract::kAppActivity, method, hostcontract::kBoolean);
    if (!found) {
        engine::Director::get().trace().write(hostEvent(method, hostcontract::kBoolean, false));
        return std::nullopt;
    }
    // The method runs before its event is written, because the event carries the result. call()
    // and openURL() write theirs first.
    const bool result = (*found)(std::string());
    engine::Director::get().trace().write(hostEvent(method, hostcontract::kBoolean, true).add("result", result));
    return result;
}

void openURL(const std::string& address) {
    const auto* found = lookUp(hostcontract::kPlatformActivity, "openURL", hostcontract::kStringArgument);
    engine::Director::get().trace().write(
        hostEvent("openURL", hostcontract::kStringArgument, found != nullptr).add("arg", address));
    if (found)
        (*found)(address);
}

std::string_view storeHost() { return hostcontract::kStoreHost; }

} // namespace HostBridge
