#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

// The web page's copy of a sound the game opens as WAV: the same samples as an MP3 (every
// browser decodes it, at a tenth of the size), a loop encoded as a loop (its recipe says
// whether it is one). Returns an empty string on success, otherwise the reason.
std::string encodeForPage(const std::filesystem::path& recipe, const std::filesystem::path& wav,
                          const std::filesystem::path& target, int kbitPerSecond);

} // namespace assetgen
