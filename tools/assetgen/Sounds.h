#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

// Synthesises the sound a recipe describes and writes it in the format the target's
// extension names (.wav or .mp3). Returns an empty string on success, otherwise the reason.
// MP3 at the rate given (in kbit/s).
std::string buildSound(const std::filesystem::path& recipe, const std::filesystem::path& target,
                       int mp3KbitPerSecond = 128);

} // namespace assetgen
