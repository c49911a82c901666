#pragma once

#include <sys/types.h>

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
    // Collects openers that have exited.
    static void reapFinished();

private:
    static std::vector<pid_t>& started();
};

} // namespace host
