#include "gl/PixelExactQuads.h"

#include <cmath>

namespace platform {

namespace {

// Slack for float rounding: a corner at 99.9995 still counts as lying on pixel 100.
constexpr float kTolerance = 1e-3f;

bool same(float a, float b) { return std::abs(a - b) <= kTolerance; }

bool whole(float a) { return same(a, std::round(a)); }

// An edge from one corner to the next: along a row or a column of the output (`across`: a
// row), along a row or a column of the texture (`alongU`: a row), as many texels long as pixels.
bool texelForPixelEdge(const engine::Vertex& from, const engine::Vertex& to, float width, float height, bool& across,
                       bool& alongU) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float du = (to.u - from.u) * width;
    const float dv = (to.v - from.v) * height;
    across = same(dy, 0);
    alongU = same(dv, 0);
    const bool onScreenAxis = across != same(dx, 0);
    const bool onTextureAxis = alongU != same(du, 0);
    return onScreenAxis && onTextureAxis && same(std::abs(dx) + std::abs(dy), std::abs(du) + std::abs(dv));
}

} // namespace

bool isQuadList(const int* indices, int indexCount, int vertexCount) {
    if (vertexCount <= 0 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6)
        return false;
    constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (int quad = 0; quad < vertexCount / 4; ++quad)
        for (int k = 0; k < 6; ++k)
            if (indices[quad * 6 + k] != quad * 4 + kCorners[k])
                return false;
    return true;
}

bool quadMapsTexelsOntoPixels(const engine::Vertex* q, int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0)
        return false;
    const auto width = static_cast<float>(textureWidth);
    const auto height = static_cast<float>(textureHeight);
    for (int corner = 0; corner < 4; ++corner) {
        const engine::Vertex& v = q[corner];
        if (!whole(v.x) || !whole(v.y) || !whole(v.u * width) || !whole(v.v * height))
            return false;
    }
    // Four edges, each keeping to an axis in both, turning a corner in both at every corner:
    // a rectangle laid onto a rectangle of the same sides.
    bool across[4];
    bool alongU[4];
    for (int edge = 0; edge < 4; ++edge)
        if (!texelForPixelEdge(q[edge], q[(edge + 1) % 4], width, height, across[edge], alongU[edge]))
            return false;
    for (int edge = 0; edge < 4; ++edge)
        if (across[edge] == across[(edge + 1) % 4] || alongU[edge] == alongU[(edge + 1) % 4])
            return false;
    return true;
}

bool mapsTexelsOntoPixels(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                          int textureWidth, int textureHeight) {
    if (!isQuadList(indices, indexCount, vertexCount))
        return false;
    for (int quad = 0; quad < vertexCount / 4; ++quad)
        if (!quadMapsTexelsOntoPixels(vertices + quad * 4, textureWidth, textureHeight))
            return false;
    return true;
}

} // namespace platform
