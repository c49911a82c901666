#pragma once

#include "render/RenderBackend.h"

namespace platform {

// Whether the indices draw quads as the engine draws pictures: four corners each (top-left,
// top-right, bottom-right, bottom-left in the picture) indexed 0 1 2 0 2 3, one after another.
bool isQuadList(const int* indices, int indexCount, int vertexCount);

// Whether a quad (four corners as above) lays the texture's texels one to one onto whole
// output pixels: edges along the pixel rows and columns, one texel a pixel, corners on whole
// pixels and whole texels; mirrored or turned by quarter turns is fine. Every pixel's centre is
// then a texel's centre, so sampling the nearest texel gives exactly what filtering would, at a
// fraction of the cost in a software driver.
bool quadMapsTexelsOntoPixels(const engine::Vertex* quad, int textureWidth, int textureHeight);

// Both of the above for every quad of a call.
bool mapsTexelsOntoPixels(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                          int textureWidth, int textureHeight);

} // namespace platform
