#pragma once

#include "assets/Texture.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // Pictures wider or taller than this (the renderer's limit; 0: none known), or of more
    // than kMostPixels, are refused before they are decoded.
    void setMaxSide(int pixels) { maxSide_ = pixels; }
    static constexpr std::uint64_t kMostPixels = 64ull * 1024 * 1024;
    bool isCached(const std::string& name) const { return textures_.count(name) != 0; }
    std::size_t size() const { return textures_.size(); }
    void purge();
    void clear() { textures_.clear(); }

private:
    bool fitsTheLimits(const std::vector<std::uint8_t>& bytes, std::string& reason) const;

    const AssetPaths& paths_;
    ImageCodec* codec_;
    LogFunction log_;
    int maxSide_ = 0;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

} // namespace engine
