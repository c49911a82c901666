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

// Decodes and encodes PNG files; the platform provides it (libpng on the desktop, stb_image in
// the page).
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual std::optional<Image> decode(const std::vector<std::uint8_t>& bytes, std::string& error) = 0;
    virtual bool writePng(const Image& image, const std::string& path, std::string& error) = 0;
    // Whether decode() may run on several threads at once.
    virtual bool decodesInParallel() const { return false; }
    // Where there are no threads to decode on (a web page): whether a picture's pixels may
    // wait until they are asked for, so a new scene's pictures are decoded over the frames
    // before it is shown rather than all in the frame that creates it.
    virtual bool decodesBetweenFrames() const { return false; }
};

} // namespace engine
