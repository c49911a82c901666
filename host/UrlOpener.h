#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Opens store pages in the desktop's web browser. Only https addresses on the game's store are
// accepted, and the address is handed to the desktop's opener as one argument, never through a
// shell, so nothing in it can run as a command.
class UrlOpener {
public:
    // True for https://<store host>/<path>[?query] made of plain URL characters.
    static bool isStoreAddress(std::string_view address);
    // Starts the desktop's opener (xdg-open) on the address; false with the reason if it cannot.
    static bool open(const std::string& address, std::string& error);
    // How the opener started last has ended, told once: true when it handed the page to a
    // browser, false with the reason when it could not (nothing opens web pages, say); nothing
    // while it is still at work or when there is nothing to tell.
    static std::optional<bool> lastOutcome(std::string& error);
    // Collects openers that have exited.
    static void reapFinished();

    // The reason for one of xdg-open's exit statuses.
    static std::string failureOf(int exitStatus);

private:
    struct Started {
        pid_t pid;
        bool last;
    };
    static std::vector<Started>& started();
    // The exit status of the opener started last, once it has exited.
    static std::optional<int>& lastStatus();
};

} // namespace host
