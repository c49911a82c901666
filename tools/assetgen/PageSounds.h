#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

// The web page's copy of a sound: synthesised from its recipe as for the game, encoded as MP3
// at the page's rate (every browser decodes it; a loop encoded as a loop), and written under
// the game's own name for it, whatever its extension says. Returns an empty string on
// success, otherwise the reason.
std::string encodeForPage(const std::filesystem::path& recipe, const std::filesystem::path& target, int kbitPerSecond);

} // namespace assetgen
