#pragma once

#include "SavedFile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace desktop {

// The highest open level of the player, kept between runs in one small text (a file, or the
// browser's local storage). The kept level is the highest the player ever reached: replaying an
// earlier level lowers the open level of the running game only, so a replay never locks levels
// for good. Whatever is wrong with the file, the game starts at level 1 with one line saying why.
class KeptProgress {
public:
    static constexpr const char* kFileName = "progress";

    struct Loaded {
        int level = 1;
        // Why the kept level was not used; empty when it was.
        std::string note;
    };

    explicit KeptProgress(std::filesystem::path file) : kept_(std::make_unique<SavedFile>(std::move(file))) {}
    explicit KeptProgress(std::unique_ptr<KeptText> kept) : kept_(std::move(kept)) {}
    std::string where() const { return kept_->where(); }

    Loaded load() const;
    // Keeps the level when it is higher than the one kept (or nothing usable is kept).
    bool keep(int level, std::string& error) const;
    // Forgets the progress: level 1 for the next child.
    bool startOver(std::string& error) const;

    // The level in a file's text, or nothing with the reason.
    static std::optional<int> parse(const std::string& text, std::string& error);
    static std::string format(int level);

private:
    std::unique_ptr<KeptText> kept_;
};

} // namespace desktop
