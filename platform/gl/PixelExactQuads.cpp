/*
 * Decides whether a list of quads can be sampled without filtering and still look the same. The
 * index pattern is checked first, because only then are the four vertices of each group known to
 * be the corners of one quad; the geometry of each quad follows. One quad that does not fit makes
 * the answer no for the whole list.
 */
#include "gl/PixelExactQuads.h"

#include <cmath>

namespace platform {

namespace {

// Slack for float rounding: a corner at 99.9995 still counts as lying on pixel 100.
constexpr float kTolerance = 1e-3f;

bool same(float a, float b) { return std::abs(a - b) <= kTolerance; }

bool whole(float a) { return same(a, std::round(a)); }

// Sizes are compared with their sign, so a quad running from x 110 to 10 while u goes from 0 to 1
// on a 100 texel texture gives -100 against 100 and is refused as mirrored. Checking one corner
// for whole numbers is enough: with equal sizes, texels and pixels stay in step across the quad.
bool exactQuad(const engine::Vertex* q, float width, float height) {
    const engine::Vertex& topLeft = q[0];
    const engine::Vertex& topRight = q[1];
    const engine::Vertex& bottomRight = q[2];
    const engine::Vertex& bottomLeft = q[3];
    const bool upright = same(topLeft.y, topRight.y) && same(bottomLeft.y, bottomRight.y) &&
                         same(topLeft.x, bottomLeft.x) && same(topRight.x, bottomRight.x) &&
                         same(topLeft.v, topRight.v) && same(bottomLeft.v, bottomRight.v) &&
                         same(topLeft.u, bottomLeft.u) && same(topRight.u, bottomRight.u);
    if (!upright)
        return false;
    // One texel a pixel, and texel edges on pixel edges.
    return same(topRight.x - topLeft.x, (topRight.u - topLeft.u) * width) &&
           same(bottomLeft.y - topLeft.y, (bottomLeft.v - topLeft.v) * height) && whole(topLeft.x) &&
           whole(topLeft.y) && whole(topLeft.u * width) && whole(topLeft.v * height);
}

} // namespace

bool mapsTexelsOntoPixels(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                          int textureWidth, int textureHeight) {
    // Each quad has 4 vertices and 6 indices, so 8 vertices need exactly 12 indices. An empty list
    // or a texture without a size answers no.
    if (vertexCount <= 0 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6 || textureWidth <= 0 ||
        textureHeight <= 0)
        return false;
    constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    const auto width = static_cast<float>(textureWidth);
    const auto height = static_cast<float>(textureHeight);
    // The second quad must be indexed 4 5 6 4 6 7, the third 8 9 10 8 10 11, and so on.
    for (int quad = 0; quad < vertexCount / 4; ++quad) {
        for (int k = 0; k < 6; ++k)
            if (indices[quad * 6 + k] != quad * 4 + kCorners[k])
                return false;
        if (!exactQuad(vertices + quad * 4, width, height))
            return false;
    }
    return true;
}

} // namespace platform
