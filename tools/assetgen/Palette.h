#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace assetgen {

// Named colours shared by every picture source ("name #rrggbb" lines, '#' comments).
class Palette {
public:
    static std::optional<Palette> load(const std::filesystem::path& file, std::string& error);

    // Replaces every {{name}} in the text with its colour. Unknown names are an error, so a
    // typo in a source fails the build instead of drawing black.
    std::optional<std::string> apply(const std::string& text, std::string& error) const;

    const std::map<std::string, std::string>& colours() const { return colours_; }

private:
    std::map<std::string, std::string> colours_;
};

} // namespace assetgen
