#pragma once

#include "assets/Image.h"

namespace platform {

// PNG pictures decoded and written by stb_image (Debian's libstb-dev), built into the page.
class StbImageCodec : public engine::ImageCodec {
public:
    // Larger sides are refused before any pixel is decoded.
    static constexpr int kMostSide = 16384;

    std::optional<engine::Image> decode(const std::vector<std::uint8_t>& bytes, std::string& error) override;
    bool writePng(const engine::Image& image, const std::string& path, std::string& error) override;
    // The page has one thread: pictures are decoded in the time each frame leaves for it.
    bool decodesBetweenFrames() const override { return true; }
};

} // namespace platform
