#include "PageSounds.h"

#include "Sounds.h"

#include <system_error>

namespace assetgen {

std::string encodeForPage(const std::filesystem::path& recipe, const std::filesystem::path& target, int kbitPerSecond) {
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    // The sound's format follows the name it is written under: an MP3 first, then renamed.
    const std::filesystem::path mp3 = target.string() + ".page.mp3";
    const std::string error = buildSound(recipe, mp3, kbitPerSecond);
    if (!error.empty())
        return error;
    std::error_code ec;
    std::filesystem::rename(mp3, target, ec);
    return ec ? "cannot rename " + mp3.string() + ": " + ec.message() : std::string();
}

} // namespace assetgen
