/*
 * Turns PNG bytes into 8-bit RGBA pixels and an image back into a PNG file, with the stb
 * libraries' implementation compiled here; no other source linked with this one may define the
 * same two implementation macros. Decoding reads the header, checks the sides, and only then has
 * the pixels allocated and copied into the engine's image. Both directions report a failure
 * through the error text, and the library's buffers are freed on each way out.
 */
#include "web/StbImageCodec.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>

// The page reads only PNG files; the decoders of other formats stay out of the .wasm.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// stb_image_write hands its encoded file over from malloc.
struct MallocFree {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

} // namespace

std::optional<engine::Image> StbImageCodec::decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = bytes.empty() ? "the file is empty" : "the file is too large";
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string("not a PNG picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide) {
        error = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + ", too large";
        return std::nullopt;
    }
    // The last argument asks for four channels whatever the file holds. The file's own count still
    // lands in channels, so the size below multiplies by 4 instead.
    std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
    if (!pixels) {
        error = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    engine::Image image;
    image.width = width;
    image.height = height;
    // At the largest sides this is 16384 * 16384 * 4 = 1,073,741,824 bytes, which fits a 32-bit
    // size_t.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    image.rgba.assign(pixels.get(), pixels.get() + size);
    return image;
}

bool StbImageCodec::writePng(const engine::Image& image, const std::string& path, std::string& error) {
    // The encoder is given no buffer length: it reads height rows of width * 4 bytes, so a shorter
    // buffer would be read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "the picture has no pixels to write";
        return false;
    }
    int length = 0;
    std::unique_ptr<unsigned char, MallocFree> png(
        stbi_write_png_to_mem(image.rgba.data(), image.width * 4, image.width, image.height, 4, &length));
    if (!png) {
        error = "the picture cannot be encoded";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.get()), length);
    // A failed open or write leaves the stream in a failed state, so this one test covers opening,
    // writing and flushing.
    if (!out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace platform
