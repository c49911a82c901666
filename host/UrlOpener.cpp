#include "UrlOpener.h"

#include "HostContract.h"

#include <fcntl.h>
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
    // A browser in a terminal never takes the game's standard input (a live script, say).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        error = std::string("cannot start xdg-open (the package xdg-utils has it): ") + std::strerror(result);
        return false;
    }
    // The opener hands the address to the browser and exits; it is reaped on a later call.
    for (auto& earlier : started())
        earlier.last = false;
    started().push_back({pid, true});
    lastStatus().reset();
    return true;
}

std::optional<bool> UrlOpener::lastOutcome(std::string& error) {
    reapFinished();
    const std::optional<int> status = lastStatus();
    if (!status)
        return std::nullopt;
    lastStatus().reset();
    if (*status == 0)
        return true;
    error = failureOf(*status);
    return false;
}

std::string UrlOpener::failureOf(int exitStatus) {
    switch (exitStatus) {
    case 3:
        return "xdg-open found nothing on this computer that opens web pages";
    case 4:
        return "the web browser could not open the page";
    default:
        return "xdg-open failed (exit status " + std::to_string(exitStatus) + ")";
    }
}

std::vector<UrlOpener::Started>& UrlOpener::started() {
    static std::vector<Started> openers;
    return openers;
}

std::optional<int>& UrlOpener::lastStatus() {
    static std::optional<int> status;
    return status;
}

void UrlOpener::reapFinished() {
    auto& openers = started();
    for (auto it = openers.begin(); it != openers.end();) {
        int status = 0;
        const pid_t done = waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (it->last)
            lastStatus() = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        it = openers.erase(it);
    }
}

} // namespace host
