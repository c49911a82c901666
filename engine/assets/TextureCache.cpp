#include "assets/TextureCache.h"

#include "assets/AssetPaths.h"
#include "assets/Image.h"

namespace engine {

TextureCache::TextureCache(const AssetPaths& paths, ImageCodec* codec, LogFunction log)
    : paths_(paths), codec_(codec), log_(std::move(log)) {}

std::shared_ptr<Texture> TextureCache::load(const std::string& name) {
    if (auto found = textures_.find(name); found != textures_.end())
        return found->second;

    std::vector<std::uint8_t> bytes;
    std::string reason;
    std::optional<Image> image;
    if (paths_.read(name, bytes, reason)) {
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
