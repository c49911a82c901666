/*
 * Decides which addresses may go to the desktop's opener and words the reason for its exit
 * statuses.
 */
#include "UrlOpener.h"

#include "hostapi/HostContract.h"

#include <cstring>

namespace host {

namespace {

// strchr also finds the terminating zero, so a null character needs its own test.
bool isUrlCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Unreserved characters and the delimiters a path and query need; no quotes, spaces,
    // backslashes or controls.
    return std::strchr("-._~/?=&%+:", c) != nullptr && c != '\0';
}

} // namespace

bool UrlOpener::isStoreAddress(std::string_view address) {
    // The closing slash ends the host name, so a longer host that merely starts the same fails;
    // the prefix alone is refused too.
    const std::string prefix = "https://" + std::string(hostcontract::kStoreHost) + "/";
    if (address.size() <= prefix.size() || address.substr(0, prefix.size()) != prefix || address.size() > 2048)
        return false;
    for (char c : address)
        if (!isUrlCharacter(c))
            return false;
    return true;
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

} // namespace host
