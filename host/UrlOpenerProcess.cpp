// Starting the desktop's opener and following it: the desktop's part of UrlOpener (a web page
// opens its store pages in a tab of its own).
#include "UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace host {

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
