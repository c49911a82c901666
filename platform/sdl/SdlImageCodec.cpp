#include "sdl/SdlImageCodec.h"

#include "assets/PngHeader.h"

#include <png.h>

namespace platform {

namespace {

// More than this is refused before decoding (the texture cache refuses such files earlier).
constexpr std::uint64_t kMostPixels = 64ull * 1024 * 1024;

// PNG straight into RGBA rows through libpng's simplified interface: one pass, no
// intermediate surface, and no state shared between calls, so pictures decode in parallel.
std::optional<engine::Image> decodePng(const std::vector<std::uint8_t>& bytes, std::string& error) {
    // libpng requires the structure to be zeroed and its version set before the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = std::string("not a readable picture (") + png.message + ")";
        png_image_free(&png);
        return std::nullopt;
    }
    // Checked after the header is read and before memory is taken for the pixels. The product is
    // made in 64 bits so it cannot wrap: 8192 x 8192 is exactly the limit and passes, 8193 x 8192
    // is refused.
    if (static_cast<std::uint64_t>(png.width) * png.height > kMostPixels) {
        error = "too many pixels (" + std::to_string(png.width) + " x " + std::to_string(png.height) + ")";
        png_image_free(&png);
        return std::nullopt;
    }
    // The header read fills in the file's own format. Replacing it asks libpng to convert, and it
    // must happen before PNG_IMAGE_SIZE, which works out the buffer size from it.
    png.format = PNG_FORMAT_RGBA;
    engine::Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows packed without gaps, top row first. A finished read releases
    // libpng's state itself, so the successful path has no free call.
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        error = std::string("not a readable picture (") + png.message + ")";
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

} // namespace

std::optional<engine::Image> SdlImageCodec::decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return std::nullopt;
    }
    // The game's pictures are PNG files; no other format's decoder is reached by outside bytes.
    if (!engine::pngSize(bytes)) {
        error = "not a readable picture (not a PNG file)";
        return std::nullopt;
    }
    return decodePng(bytes, error);
}

// The buffer must hold at least width * height * 4 bytes: a 2 x 3 picture needs 24. Bytes beyond
// that are ignored. The sides are widened before they are multiplied, so a large picture does not
// overflow int.
bool SdlImageCodec::writePng(const engine::Image& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = "no picture to write";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Screenshots are written while the game waits: speed over size.
    png.flags = PNG_IMAGE_FLAG_FAST;
    // The first 0 keeps the samples as they are, already 8 bits each; the second says the rows are
    // packed.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace platform
