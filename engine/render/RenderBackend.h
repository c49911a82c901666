#pragma once

#include "math/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine {

// A vertex in target pixels (origin top-left, y down), with texture coordinates 0..1 and a
// colour that multiplies the texture (straight alpha).
struct Vertex {
    float x, y;
    float u, v;
    Color4B color;
};

using TextureId = std::uint32_t; // 0: none
// Premultiplied is for pictures drawn offscreen (their colours already carry their alpha).
enum class BlendMode { Alpha, Additive, Premultiplied };

// What the engine needs from a drawing backend. The window and headless runs implement it on
// OpenGL ES 2.0 (platform/gl), with SDL_Renderer as the fallback where no GL context can be
// made; tests may implement it to record what is drawn.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Pixels are RGBA8, straight alpha, rows top to bottom.
    virtual TextureId createTexture(int width, int height, const std::uint8_t* rgba) = 0;
    virtual TextureId createTarget(int width, int height) = 0;
    virtual void destroyTexture(TextureId texture) = 0;
    // 0 draws to the output (window or offscreen frame).
    virtual void setTarget(TextureId target) = 0;
    virtual void clear(Color4B color) = 0;
    virtual void drawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount, BlendMode blend) = 0;
    // Size of the output in pixels.
    virtual void outputSize(int& width, int& height) const = 0;
    virtual void present() = 0;
    // Reads the output back as RGBA8 rows top to bottom.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    // The widest and tallest texture the backend can make, or 0 when it has no known limit.
    virtual int maxTextureSize() const { return 0; }
    // Whether a texture, once made, holds its own copy of the pixels for as long as it lives, so
    // that the caller may let go of them.
    virtual bool keepsPixels() const { return false; }
    // Waits until everything drawn so far has reached the output (benchmarks time whole frames).
    virtual void finish() {}
};

} // namespace engine
