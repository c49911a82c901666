#pragma once

#include "SavedFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

// The highest open level of the player, kept between runs in one small file. Whatever is
// wrong with the file, the game starts at level 1 with one line saying why.
class KeptProgress {
public:
    static constexpr const char* kFileName = "progress";

    struct Loaded {
        int level = 1;
        // Why the kept level was not used; empty when it was.
        std::string note;
    };

    explicit KeptProgress(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& path() const { return file_.path(); }

    Loaded load() const;
    bool keep(int level, std::string& error) const;

    // The level in a file's text, or nothing with the reason.
    static std::optional<int> parse(const std::string& text, std::string& error);
    static std::string format(int level);

private:
    SavedFile file_;
};

} // namespace desktop
