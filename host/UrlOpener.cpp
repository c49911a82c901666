#include "UrlOpener.h"

#include "HostContract.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace host {

namespace {

bool isUrlCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Unreserved characters and the delimiters a path and query need; no quotes, spaces,
    // backslashes or controls.
    return std::strchr("-._~/?=&%+:", c) != nullptr && c != '\0';
}

} // namespace

bool UrlOpener::isStoreAddress(std::string_view address) {
    const std::string prefix = "https://" + std::string(hostcontract::kStoreHost) + "/";
    if (address.size() <= prefix.size() || address.substr(0, prefix.size()) != prefix || address.size() > 2048)
        return false;
    for (char c : address)
        if (!isUrlCharacter(c))
            return false;
    return true;
}

bool UrlOpener::open(const std::string& address, std::string& error) {
    if (!isStoreAddress(address)) {
        error = "not an address on the game's store";
        return false;
    }
    reapFinished();
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (result != 0) {
        error = std::string("cannot start xdg-open: ") + std::strerror(result);
        return false;
    }
    // The opener hands the address to the browser and exits; it is reaped on a later call.
    started().push_back(pid);
    return true;
}

std::vector<pid_t>& UrlOpener::started() {
    static std::vector<pid_t> pids;
    return pids;
}

void UrlOpener::reapFinished() {
    auto& pids = started();
    for (auto it = pids.begin(); it != pids.end();) {
        int status = 0;
        if (waitpid(*it, &status, WNOHANG) != 0)
            it = pids.erase(it);
        else
            ++it;
    }
}

} // namespace host
