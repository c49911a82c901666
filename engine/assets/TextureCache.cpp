#include "assets/TextureCache.h"

#include "assets/AssetPaths.h"
#include "assets/Image.h"
#include "assets/PngHeader.h"

#include <string>

namespace engine {

TextureCache::TextureCache(const AssetPaths& paths, ImageCodec* codec, LogFunction log)
    : paths_(paths), codec_(codec), log_(std::move(log)) {}

bool TextureCache::fitsTheLimits(const std::vector<std::uint8_t>& bytes, std::string& reason) const {
    const auto size = pngSize(bytes);
    if (!size)
        return true; // not a PNG the header tells about: the decoder has its say
    const auto [width, height] = *size;
    const bool tooWide =
        maxSide_ > 0 && (width > static_cast<std::uint32_t>(maxSide_) || height > static_cast<std::uint32_t>(maxSide_));
    if (tooWide || static_cast<std::uint64_t>(width) * height > kMostPixels) {
        reason = "it declares " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels, more than the game draws (" +
                 (tooWide ? "at most " + std::to_string(maxSide_) + " a side"
                          : "at most " + std::to_string(kMostPixels / (1024 * 1024)) + " megapixels") +
                 ")";
        return false;
    }
    return true;
}

std::shared_ptr<Texture> TextureCache::load(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end())
        return found->second;

    std::vector<std::uint8_t> bytes;
    std::string reason;
    std::optional<Image> image;
    if (paths_.read(name, bytes, reason) && fitsTheLimits(bytes, reason)) {
        if (codec_)
            image = codec_->decode(bytes, reason);
        else
            reason = "no picture decoder";
    }
    std::shared_ptr<Texture> texture;
    if (image && image->width > 0 && image->height > 0) {
        texture = std::make_shared<Texture>(name, std::move(*image), false);
    } else {
        if (reason.empty())
            reason = "empty picture";
        if (log_)
            log_("cannot load picture \"" + name + "\": " + reason + "; drawing a placeholder");
        texture = std::make_shared<Texture>(name, Texture::placeholderImage(), true);
    }
    textures_.emplace(name, texture);
    return texture;
}

void TextureCache::purge() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

} // namespace engine
