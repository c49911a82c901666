#include "EdgeColours.h"

#include <cstddef>

namespace assetgen {

void spreadEdgeColours(StraightPixels& pixels) {
    const int w = pixels.width;
    const int h = pixels.height;
    if (w <= 0 || h <= 0 || pixels.rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return;
    // Read from a copy, so a pixel coloured here never colours its neighbour in the same pass.
    const std::vector<std::uint8_t> source = pixels.rgba;
    const auto at = [w](int x, int y) { return (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = at(x, y);
            if (source[i + 3] != 0)
                continue;
            // The most covered drawn neighbour gives its colour (the first of equals, row by row):
            // a colour the drawing has already, which keeps the file as small as it can be.
            std::size_t from = 0;
            unsigned best = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const std::size_t n = at(nx, ny);
                    if (source[n + 3] > best) {
                        best = source[n + 3];
                        from = n;
                    }
                }
            }
            if (best == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                pixels.rgba[i + c] = source[from + c];
        }
    }
}

} // namespace assetgen
