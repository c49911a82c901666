#pragma once

#include "render/RenderBackend.h"

namespace platform {

// Whether every triangle pair is a quad that lays the texture's texels one to one onto whole
// output pixels, unturned and unflipped (a background at its own size): sampling the nearest
// texel then gives exactly what filtering would, at a fraction of the cost in a software
// driver. Quads come as four corners (top-left, top-right, bottom-right, bottom-left) indexed
// 0 1 2 0 2 3, as the engine draws pictures.
bool mapsTexelsOntoPixels(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                          int textureWidth, int textureHeight);

} // namespace platform
