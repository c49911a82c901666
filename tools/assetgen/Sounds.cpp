#include "Sounds.h"

namespace assetgen {

std::string buildSound(const std::filesystem::path&, const std::filesystem::path&) {
    return "the sound synthesiser is not built yet";
}

} // namespace assetgen
