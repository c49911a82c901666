#pragma once

#include "Palette.h"

#include <filesystem>
#include <string>

namespace assetgen {

// Renders one SVG source (palette tokens already known) to a PNG of the size the source
// declares. Returns an empty string on success, otherwise the reason.
std::string renderPicture(const std::filesystem::path& source, const std::filesystem::path& target,
                          const Palette& palette);

// Renders any SVG with the palette applied, letting it reference other files (for example
// <image href="../../build/assets/x.png">) relative to its own folder. Used to preview a
// composition of finished pictures while drawing; never part of the build.
std::string renderPreview(const std::filesystem::path& source, const std::filesystem::path& target,
                          const Palette& palette);

// Renders one SVG source scaled to a square picture of `side` pixels (an icon at another size
// than its source's). With a background colour, the picture fills the square with it and the
// source shrinks to `inset` of the side in its middle (a maskable icon: whatever shape the
// system cuts it to, the source stays whole inside).
// Writes the SVG source with its palette tokens replaced: a picture any SVG reader can show.
std::string writeResolvedSvg(const std::filesystem::path& source, const std::filesystem::path& target,
                             const Palette& palette);

struct IconLook {
    int side = 0;
    std::string background; // a colour as #rrggbb, or empty for none
    double inset = 1.0;
};
std::string renderIcon(const std::filesystem::path& source, const std::filesystem::path& target, const Palette& palette,
                       const IconLook& look);

} // namespace assetgen
