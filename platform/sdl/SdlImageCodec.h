#pragma once

#include "assets/Image.h"

namespace platform {

// PNG (through libpng) to RGBA pixels, and RGBA pixels to PNG; bytes of any other format are
// refused. Safe to call from several threads at once.
class SdlImageCodec : public engine::ImageCodec {
public:
    std::optional<engine::Image> decode(const std::vector<std::uint8_t>& bytes, std::string& error) override;
    bool writePng(const engine::Image& image, const std::string& path, std::string& error) override;
    bool decodesInParallel() const override { return true; }
};

} // namespace platform
