/*
 * Reads named colours from a text file and puts them in place of the {{name}} marks in a picture
 * source. Both steps stop at the first mistake and return nothing, with the reason in error.
 * Substitution is a single pass from left to right, and inserted colours are not scanned again.
 */
#include "Palette.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace assetgen {

namespace {

bool isHexColour(const std::string& value) {
    // regex_match has to cover the whole value, so #abc and #aabbccdd are both refused.
    static const std::regex pattern("#[0-9a-fA-F]{6}");
    return std::regex_match(value, pattern);
}

} // namespace

std::optional<Palette> Palette::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open the palette";
        return std::nullopt;
    }
    Palette palette;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A '#' starts a comment only as the first character after any blanks. Later on the line
        // it belongs to a field, so "sky #88aaff # pale" is refused for its third field.
        const auto hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line[hash] == '#')
            continue;
        std::istringstream fields(line);
        std::string name;
        std::string value;
        std::string rest;
        fields >> name >> value >> rest;
        if (name.empty() || !isHexColour(value) || !rest.empty()) {
            error = file.string() + ":" + std::to_string(number) + ": expected 'name #rrggbb'";
            return std::nullopt;
        }
        // emplace keeps the first entry when the name is already there and reports false, which
        // catches the duplicate.
        if (!palette.colours_.emplace(name, value).second) {
            error = file.string() + ":" + std::to_string(number) + ": colour '" + name + "' defined twice";
            return std::nullopt;
        }
    }
    return palette;
}

std::optional<std::string> Palette::apply(const std::string& text, std::string& error) const {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const auto open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return out;
        }
        const auto close = text.find("}}", open + 2);
        if (close == std::string::npos) {
            error = "unclosed '{{' at offset " + std::to_string(open);
            return std::nullopt;
        }
        // The name is taken exactly as written, so blanks inside the braces count as part of it.
        const std::string name = text.substr(open + 2, close - open - 2);
        const auto found = colours_.find(name);
        if (found == colours_.end()) {
            error = "unknown palette colour '" + name + "'";
            return std::nullopt;
        }
        // In "a{{sky}}b", open is 1 and close is 6: "a" is copied, the colour follows, and the
        // search goes on at 8, the "b".
        out.append(text, pos, open - pos);
        out += found->second;
        pos = close + 2;
    }
}

} // namespace assetgen
