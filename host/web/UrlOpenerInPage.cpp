// A web page starts no programs: its host opens the store pages in a tab through an opener of
// its own, and the desktop's opener is never there.
#include "host/UrlOpener.h"

namespace host {

bool UrlOpener::open(const std::string&, std::string& error) {
    error = "a web page starts no programs";
    return false;
}

std::optional<bool> UrlOpener::lastOutcome(std::string&) { return std::nullopt; }

void UrlOpener::reapFinished() {}

} // namespace host
