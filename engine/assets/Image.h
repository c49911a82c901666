#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // straight alpha, rows top to bottom
};

// Decodes and encodes picture files; the platform provides it (SDL_image).
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual std::optional<Image> decode(const std::vector<std::uint8_t>& bytes, std::string& error) = 0;
    virtual bool writePng(const Image& image, const std::string& path, std::string& error) = 0;
};

} // namespace engine
