#pragma once

#include "desktop/KeptText.h"

namespace web {

// A small text of the player's kept in the browser's local storage under one key. The browser
// writes an item whole, so a page closed at any moment leaves the old text or the new one.
class LocalStorageText : public desktop::KeptText {
public:
    // Items longer than this are not the game's.
    static constexpr std::size_t kMostBytes = 64 * 1024;

    explicit LocalStorageText(std::string key) : key_(std::move(key)) {}

    Read read(std::string& text, std::string& error) const override;
    bool write(const std::string& text, std::string& error) const override;
    std::string where() const override { return "the browser's local storage, item \"" + key_ + "\""; }

private:
    std::string key_;
};

} // namespace web
