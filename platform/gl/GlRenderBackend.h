#pragma once

#include "gl/GlContext.h"
#include "gl/GlFunctions.h"
#include "render/RenderBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class GlShaderProgram;

// The engine's drawing on OpenGL ES 2.0 (the subset that desktop GL, Mesa and WebGL 1 share).
// Every drawing call of a frame is recorded: vertices go into one array, streamed into one
// buffer when the frame is flushed (present, read-back, finish), and neighbouring calls with the
// same texture and blend become one draw call. One shader program draws everything: a texture
// times the vertex colour. Opaque pictures drawn at full opacity are drawn without blending, and
// pictures laid texel for pixel (mirrored or turned by quarter turns too) and pictures whose
// texels are all one colour are sampled without filtering (the same result, cheaper).
class GlRenderBackend : public engine::RenderBackend {
public:
    // Nothing, with the reason, when the context lacks what the renderer needs.
    static std::unique_ptr<GlRenderBackend> create(GlContext& context, std::string& error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    engine::TextureId createTexture(int width, int height, const std::uint8_t* rgba) override;
    engine::TextureId createTarget(int width, int height) override;
    void destroyTexture(engine::TextureId texture) override;
    void setTarget(engine::TextureId target) override;
    void clear(engine::Color4B color) override;
    void drawTriangles(engine::TextureId texture, const engine::Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount, engine::BlendMode blend) override;
    void outputSize(int& width, int& height) const override;
    void present() override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    int maxTextureSize() const override { return maxTextureSize_; }
    bool keepsPixels() const override { return true; }
    void finish() override;

    // Draw calls sent to GL so far (one per batch).
    std::uint64_t drawCalls() const { return drawCalls_; }
    // Pictures drawn so far (a quad each; a mesh counts one), by how they were sampled.
    struct Sampling {
        std::uint64_t nearest = 0;
        std::uint64_t filtered = 0;
    };
    const Sampling& sampling() const { return sampling_; }
    GlContext& context() { return context_; }

private:
    enum class Blend : std::uint8_t { Opaque, Alpha, Additive, Premultiplied };
    struct GlTexture {
        GLuint texture = 0;
        GLuint framebuffer = 0; // a render target's
        int width = 0;
        int height = 0;
        bool opaque = false;    // every pixel's alpha is 255
        bool oneColour = false; // every pixel the same
        bool sampledNearest = false;
    };
    struct Op {
        enum class Kind : std::uint8_t { Target, Clear, Draw } kind;
        Blend blend = Blend::Alpha;
        engine::TextureId texture = 0;
        engine::Color4B color{};
        int segment = 0;
        int firstIndex = 0;
        int indexCount = 0;
        bool nearest = false; // texels laid one to one on pixels
    };

    GlRenderBackend(GlContext& context, GlFunctions gl);
    bool init(std::string& error);
    // Vertices are addressed by 16-bit indices: a segment is a run of at most this many.
    static constexpr int kSegmentVertices = 65536;
    void appendTriangles(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                         Blend blend, engine::TextureId id, bool nearest);
    void appendSplit(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount, Blend blend,
                     engine::TextureId id, bool nearest);
    void bindTexture(engine::TextureId id, bool nearest);
    void flush();
    void bindTarget(engine::TextureId target);
    void applyBlend(Blend blend);
    void pointAttributesAt(int firstVertex);
    bool fits(int width, int height) const;
    // A new texture with its sampling set, or 0 when GL refuses it.
    GLuint upload(int width, int height, const std::uint8_t* rgba);
    const GlTexture* find(engine::TextureId id) const;
    void appendQuads(const engine::Vertex* vertices, int quadCount, Blend blend, engine::TextureId id,
                     const GlTexture& texture);
    engine::TextureId remember(const GlTexture& texture);

    GlContext& context_;
    GlFunctions gl_;
    std::unique_ptr<GlShaderProgram> program_;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    int maxTextureSize_ = 0;
    engine::TextureId white_ = 0;
    std::map<engine::TextureId, GlTexture> textures_;
    engine::TextureId nextId_ = 1;

    // The frame recorded since the last flush; drawing starts on flushTarget_.
    std::vector<engine::Vertex> vertices_;
    std::vector<GLushort> indices_;
    std::vector<int> segmentStarts_{0};
    std::vector<Op> ops_;
    engine::TextureId target_ = 0;
    engine::TextureId flushTarget_ = 0;
    std::uint64_t drawCalls_ = 0;
    Sampling sampling_;
    std::vector<int> quadIndices_; // 0 1 2 0 2 3, 4 5 6 4 6 7, ...
};

} // namespace platform
