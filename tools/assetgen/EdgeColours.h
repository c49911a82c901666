#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// A picture's pixels as the PNG stores them: rows of straight (not premultiplied) RGBA.
struct StraightPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Gives every fully transparent pixel that touches a drawn one (of its eight neighbours) the
// colour of the most covered of those neighbours, alpha left at 0. The game draws pictures smoothly
// scaled: a sample between an edge pixel and its transparent neighbour mixes their colours,
// and a transparent black there darkens the edge into a thin grey ring wherever a picture
// lies over its own colour (a lid over the face it closes).
void spreadEdgeColours(StraightPixels& pixels);

} // namespace assetgen
