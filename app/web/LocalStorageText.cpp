/*
 * Keeps one text in browser storage through two C calls, turning their status codes into a Read
 * result or a bool, and fills error whenever it reports a failure.
 */
#include "LocalStorageText.h"

#include <cstdlib>
#include <memory>

extern "C" {
// platform/web/page/library.js
int quillmere_storage_read(const char* key, char** text);
int quillmere_storage_write(const char* key, const char* text);
}

namespace web {

namespace {

constexpr int kRead = 0;
constexpr int kMissing = 1;

} // namespace

desktop::KeptText::Read LocalStorageText::read(std::string& text, std::string& error) const {
    char* value = nullptr;
    const int outcome = quillmere_storage_read(key_.c_str(), &value);
    // Takes ownership before the outcome is looked at, so every return below frees the buffer;
    // free accepts null.
    const std::unique_ptr<char, decltype(&std::free)> owned(value, &std::free);
    if (outcome == kMissing)
        return Read::Missing;
    if (outcome != kRead || !value) {
        error = "the browser keeps nothing for this page (its local storage is switched off)";
        return Read::Failed;
    }
    text = value;
    // The limit itself passes: 65536 bytes are read, 65537 fail and leave text empty.
    if (text.size() > kMostBytes) {
        error = where() + " is longer than " + std::to_string(kMostBytes) + " bytes";
        text.clear();
        return Read::Failed;
    }
    return Read::Ok;
}

bool LocalStorageText::write(const std::string& text, std::string& error) const {
    // Success is 1 here, whereas the read call reports it as 0.
    if (quillmere_storage_write(key_.c_str(), text.c_str()) == 1)
        return true;
    error = "the browser did not keep " + where() + " (its local storage is full or switched off)";
    return false;
}

} // namespace web
