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

} // namespace assetgen
