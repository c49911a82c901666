/*
 * Turns SVG sources into PNG files: palette names are replaced in the text, librsvg draws it on a
 * Cairo surface, and the pixels are converted to straight RGBA, given edge colours and written by
 * libpng. Pictures, previews and icons share one render function and differ in whether other files
 * may be referenced and in the canvas they are drawn on. Reasons for failure travel back as text,
 * an empty string meaning success. The PNG gets a temporary name until it is complete, so a failed
 * write leaves an existing target as it was.
 */
#include "Pictures.h"

#include "EdgeColours.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace assetgen {

namespace {

// The three deleters let unique_ptr release the C libraries' objects on every early return. An
// RsvgHandle is a GObject, so it is given back by dropping a reference.
struct GObjectDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

std::string readFile(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    // Only tells whether the file opened: an empty file counts as read and gives empty text.
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Cairo keeps premultiplied ARGB in native-endian words; the PNG wants straight RGBA bytes.
StraightPixels straightPixelsOf(cairo_surface_t* surface) {
    StraightPixels pixels;
    pixels.width = cairo_image_surface_get_width(surface);
    pixels.height = cairo_image_surface_get_height(surface);
    // The stride is in bytes and may exceed width * 4, so each row is found through it and not by
    // counting pixels.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4);
    std::size_t out = 0;
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t word = row[x];
            const unsigned a = word >> 24;
            const unsigned channels[3] = {(word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff};
            // Divides the alpha back out, a / 2 rounding to the nearest: c = 64 at a = 128 gives
            // (16320 + 64) / 128 = 128. Alpha 0 is handled apart because it cannot be divided by,
            // and the limit of 255 keeps a channel larger than its alpha from wrapping.
            for (unsigned c : channels)
                pixels.rgba[out++] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
            pixels.rgba[out++] = static_cast<std::uint8_t>(a);
        }
    }
    return pixels;
}

// Written with zlib's best compression and every row filter libpng can choose from: the page
// downloads every picture, so smaller files load sooner.
bool writePng(const StraightPixels& pixels, const std::string& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so the
    // block is skipped and the cleanup below still runs. Keep objects with destructors out of the
    // block, since a jump would pass them by, and keep setting written as its last step: a local
    // changed before a jump has no dependable value after it.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, 9);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
        png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        const auto stride = static_cast<std::size_t>(pixels.width) * 4;
        for (int y = 0; y < pixels.height; ++y)
            png_write_row(png, pixels.rgba.data() + static_cast<std::size_t>(y) * stride);
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose comes first so that the file is closed even after a failed write; its result counts
    // because the last buffered bytes may only reach the disk here.
    return std::fclose(out) == 0 && written;
}

} // namespace

namespace {

// The square of the picture an icon look asks for: its side, and the rectangle in it where the
// source is drawn.
struct Canvas {
    int width = 0;
    int height = 0;
    RsvgRectangle viewport{};
};

// The source's text with the palette's names resolved, or nothing with the reason.
std::optional<std::string> resolvedSvg(const std::filesystem::path& source, const Palette& palette,
                                       std::string& error) {
    bool ok = false;
    const std::string raw = readFile(source, ok);
    if (!ok) {
        error = "cannot read the source";
        return std::nullopt;
    }
    return palette.apply(raw, error);
}

std::string render(const std::filesystem::path& source, const std::filesystem::path& target, const Palette& palette,
                   bool allowExternalFiles, const IconLook* icon = nullptr) {
    std::string error;
    const auto svg = resolvedSvg(source, palette, error);
    if (!svg)
        return error;

    GError* gerror = nullptr;
    // A preview resolves relative file references against the source's folder; a game
    // picture gets no base, so it cannot pull in anything outside its own text.
    GFile* base = allowExternalFiles ? g_file_new_for_path(std::filesystem::absolute(source).c_str()) : nullptr;
    // The stream reads the text in place without copying it, so svg must outlive the loading,
    // which is finished when the next call returns.
    GInputStream* stream = g_memory_input_stream_new_from_data(svg->data(), static_cast<gssize>(svg->size()), nullptr);
    std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
        rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &gerror));
    // Both references are dropped before the handle is checked, so the failure path has nothing
    // left to release.
    g_object_unref(stream);
    if (base)
        g_object_unref(base);
    if (!handle) {
        std::string reason = gerror ? gerror->message : "not a valid SVG";
        if (gerror)
            g_error_free(gerror);
        return reason;
    }
    double width = 0;
    double height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height))
        return "the root element needs width and height in pixels";
    // Whole sizes make the casts to int below exact, and the upper bound keeps a surface of 4-byte
    // pixels within 64 MiB.
    if (width < 1 || height < 1 || width > 4096 || height > 4096 || width != std::floor(width) ||
        height != std::floor(height))
        return "width and height must be whole pixels between 1 and 4096";

    Canvas canvas{static_cast<int>(width), static_cast<int>(height), {0, 0, width, height}};
    if (icon) {
        if (icon->side < 1 || icon->side > 4096 || icon->inset <= 0 || icon->inset > 1)
            return "an icon is 1 to 4096 pixels a side, its source inset by a share of 0 to 1";
        const double side = icon->side;
        // With a side of 512 and an inset of 0.8 the source is drawn 409.6 wide, leaving a margin
        // of 51.2 all round; an inset of 1 fills the square.
        const double drawn = side * icon->inset;
        canvas = {icon->side, icon->side, {(side - drawn) / 2, (side - drawn) / 2, drawn, drawn}};
    }
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas.width, canvas.height));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    if (icon && !icon->background.empty()) {
        unsigned rgb = 0;
        if (icon->background.size() != 7 || icon->background[0] != '#' ||
            std::sscanf(icon->background.c_str() + 1, "%6x", &rgb) != 1)
            return "the background '" + icon->background + "' is no #rrggbb colour";
        // Cairo takes channels from 0 to 1: #ff8000 becomes 1, about 0.502 and 0. The paint covers
        // the whole canvas, so it has to come before the source is drawn; without it the surface
        // stays transparent around the picture.
        cairo_set_source_rgb(cr.get(), ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
        cairo_paint(cr.get());
    }
    const RsvgRectangle viewport = canvas.viewport;
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
        std::string reason = gerror ? gerror->message : "rendering failed";
        if (gerror)
            g_error_free(gerror);
        return reason;
    }
    // Cairo must finish pending drawing before the pixels are read straight from its memory.
    cairo_surface_flush(surface.get());
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    const auto temporary = target.string() + ".part";
    StraightPixels pixels = straightPixelsOf(surface.get());
    // Has to follow the conversion: a premultiplied pixel with alpha 0 has no room for a colour, a
    // straight one does.
    spreadEdgeColours(pixels);
    if (!writePng(pixels, temporary))
        return "cannot write " + temporary;
    // Replaces an existing target. This call and create_directories throw on failure instead of
    // returning a reason.
    std::filesystem::rename(temporary, target);
    return {};
}

} // namespace

std::string renderPicture(const std::filesystem::path& source, const std::filesystem::path& target,
                          const Palette& palette) {
    return render(source, target, palette, false);
}

std::string renderPreview(const std::filesystem::path& source, const std::filesystem::path& target,
                          const Palette& palette) {
    return render(source, target, palette, true);
}

// The source's own size must still pass the whole-pixel check, although the look then decides the
// size of the canvas.
std::string renderIcon(const std::filesystem::path& source, const std::filesystem::path& target, const Palette& palette,
                       const IconLook& look) {
    return render(source, target, palette, false, &look);
}

// Stops after the palette step: the text is never parsed as SVG here, so only an unreadable
// source, a palette error or a failed write is reported.
std::string writeResolvedSvg(const std::filesystem::path& source, const std::filesystem::path& target,
                             const Palette& palette) {
    std::string error;
    const auto svg = resolvedSvg(source, palette, error);
    if (!svg)
        return error;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << *svg;
    return out ? std::string() : "cannot write " + target.string();
}

} // namespace assetgen
