// The colour given to the transparent pixels round a picture's drawing: what a smooth scale
// mixes into the drawing's edge.

#include "EdgeColours.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kSkin{243, 195, 151, 255};
// Same colour as kSkin at alpha 128, so it counts as drawn but loses to a fully covered neighbour.
constexpr Pixel kHalfSkin{243, 195, 151, 128};
constexpr Pixel kOutline{74, 44, 29, 255};

// Joins the pixels row by row into one RGBA byte array. Nothing checks their number against the
// size, so a case must list exactly width * height of them.
assetgen::StraightPixels picture(int width, int height, const std::vector<Pixel>& rows) {
    assetgen::StraightPixels pixels{width, height, {}};
    for (const Pixel& p : rows)
        pixels.rgba.insert(pixels.rgba.end(), p.begin(), p.end());
    return pixels;
}

// Four bytes per pixel, rows first: (1, 1) in a 2 by 2 picture starts at byte (1 * 2 + 1) * 4 =
// 12. The caller keeps x and y inside the picture.
Pixel pixelAt(const assetgen::StraightPixels& pixels, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * pixels.width + x) * 4;
    return {pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2], pixels.rgba[i + 3]};
}

// Goes through std::to_string because a std::uint8_t sent straight to a stream prints as a
// character.
std::string text(const Pixel& p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

struct Case {
    const char* what;
    int width;
    int height;
    // Row by row from the top left; only the pixel at (x, y) is compared afterwards, alpha
    // included.
    std::vector<Pixel> before;
    int x;
    int y;
    Pixel expected;
};

TEST(EdgeColours, ClearPixelsBesideTheDrawingTakeItsColourAndStayClear) {
    const std::vector<Case> cases = {
        {"beside a half-covered edge pixel", 3, 1, {kHalfSkin, kClear, kClear}, 1, 0, {243, 195, 151, 0}},
        {"diagonally beside a drawn pixel", 2, 2, {kSkin, kClear, kClear, kClear}, 1, 1, {243, 195, 151, 0}},
        {"between two drawn pixels: the more covered one's",
         3,
         1,
         {kHalfSkin, kClear, kOutline},
         1,
         0,
         {74, 44, 29, 0}},
        {"between two as covered: the first, row by row", 3, 1, {kSkin, kClear, kOutline}, 1, 0, {243, 195, 151, 0}},
        {"two pixels away from anything: untouched", 3, 1, {kSkin, kClear, kClear}, 2, 0, kClear},
        {"a drawn pixel keeps its colour", 2, 1, {kHalfSkin, kClear}, 0, 0, kHalfSkin},
        {"coloured in the same pass does not colour its neighbour",
         4,
         1,
         {kSkin, kClear, kClear, kClear},
         2,
         0,
         kClear},
        {"nothing drawn: all stays clear", 2, 2, {kClear, kClear, kClear, kClear}, 0, 0, kClear},
    };
    for (const Case& c : cases) {
        // A fresh picture for each case, since spreadEdgeColours works in place.
        auto pixels = picture(c.width, c.height, c.before);
        assetgen::spreadEdgeColours(pixels);
        EXPECT_EQ(pixelAt(pixels, c.x, c.y), c.expected) << c.what << ": got " << text(pixelAt(pixels, c.x, c.y));
    }
}

TEST(EdgeColours, PixelsOfTheWrongCountAreLeftAlone) {
    // 2 by 2 needs 16 bytes, but only 8 are given.
    assetgen::StraightPixels pixels{2, 2, {243, 195, 151, 255, 0, 0, 0, 0}};
    const auto before = pixels.rgba;
    assetgen::spreadEdgeColours(pixels);
    EXPECT_EQ(pixels.rgba, before);
}

} // namespace
