#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

// Synthesises the sound a recipe describes and writes it in the format the target's
// extension names (.wav or .mp3). Returns an empty string on success, otherwise the reason.
std::string buildSound(const std::filesystem::path& recipe, const std::filesystem::path& target);

} // namespace assetgen
