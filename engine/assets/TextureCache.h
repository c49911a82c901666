#pragma once

#include "assets/Texture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AssetPaths;
class ImageCodec;

// Pictures by name. A picture is read and decoded once; a missing or broken one logs a line
// naming it and becomes a placeholder. purge() drops every picture no node uses.
class TextureCache {
public:
    using LogFunction = std::function<void(const std::string&)>;

    TextureCache(const AssetPaths& paths, ImageCodec* codec, LogFunction log);

    std::shared_ptr<Texture> load(const std::string& name);
    bool isCached(const std::string& name) const { return textures_.count(name) != 0; }
    std::size_t size() const { return textures_.size(); }
    void purge();
    void clear() { textures_.clear(); }

private:
    const AssetPaths& paths_;
    ImageCodec* codec_;
    LogFunction log_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

} // namespace engine
