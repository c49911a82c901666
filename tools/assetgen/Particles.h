#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

// Checks a particle property list (well-formed, a <dict> of known keys, a texture named) and
// copies it to the target. Returns an empty string on success, otherwise the reason.
std::string buildParticleFile(const std::filesystem::path& source, const std::filesystem::path& target);

} // namespace assetgen
