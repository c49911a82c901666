#pragma once

#include "KeptText.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace desktop {

// A small text file of the player's (settings, progress): read whole, and replaced so that a
// crash or a full disk at any moment leaves either the old content or the new one, never a
// mixture or nothing.
class SavedFile : public KeptText {
public:
    using Read = KeptText::Read;

    static constexpr std::size_t kMostBytes = 64 * 1024;

    explicit SavedFile(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // The whole content; Failed with the reason for a folder, a device, an unreadable file or
    // one longer than kMostBytes.
    Read read(std::string& text, std::string& error) const override;
    // Writes a new file beside it (a name of this writer's own, so that two programs writing at
    // once never share one), flushes it to the disk, renames it over the old one and flushes the
    // folder; the folder is made (private to the user) when missing. New files that writers
    // gone since left behind are removed.
    bool write(const std::string& text, std::string& error) const override;
    // Holds a lock on the folder from the read to the write, so that programs updating the
    // file at once take their turns.
    bool update(const Change& change, std::string& error) const override;
    std::string where() const override { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Why what is kept in a folder of the player's files may be changed by someone else: the
// folder belongs to another user, or anyone may write into it. Empty when it is the user's own
// (or not there yet).
std::string othersMayWriteNote(const std::filesystem::path& folder);

// The content of such a file: one "key value" a line; blank lines and lines starting with #
// are ignored, and so is a byte-order mark at the start. Nothing, with the line's number in error, when a line has no
// value or a key comes twice.
std::optional<std::map<std::string, std::string>> parseKeyValues(const std::string& text, std::string& error);

} // namespace desktop
