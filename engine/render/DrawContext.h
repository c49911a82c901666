#pragma once

#include "math/Geometry.h"
#include "render/RenderBackend.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

class Texture;

// Collects one pass of drawing (the whole screen, or the subtree of a grid effect), then plays
// it to the backend in the order it was given (nodes/DrawOrder.h decides it), batching
// neighbours that share a texture. Positions come in design points and are carried to target pixels by
// the pass's view transform.
class DrawContext {
public:
    DrawContext(RenderBackend& backend, const Affine& view, TextureId target, Texture& white);

    RenderBackend& backend() { return backend_; }
    const Affine& view() const { return view_; }
    TextureId target() const { return target_; }
    Texture& white() { return white_; }
    // Pixels per design point along each axis.
    float pixelScaleX() const { return view_.a; }
    float pixelScaleY() const { return -view_.d; }

    // A rectangle of a picture (pixels, top-left origin) drawn over a content rectangle of the
    // given size under a node-to-design transform.
    void drawTexture(Texture& texture, const Rect& textureRect, Size contentSize, const Affine& world, Color4B color,
                     BlendMode blend);
    // Triangles in design points.
    void drawTriangles(TextureId texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                       BlendMode blend);
    void fillRect(const Rect& designRect, Color4B color);
    // Runs arbitrary backend work (an offscreen pass) at this point of the order.
    void addCustom(std::function<void()> work);

    void execute();
    std::size_t commandCount() const { return commands_.size(); }
    // What the pass draws, as one number: equal for passes that draw the same triangles with the
    // same textures and blends. Nothing for a pass with arbitrary backend work in it.
    std::optional<std::uint64_t> fingerprint() const;

private:
    struct Command {
        TextureId texture;
        BlendMode blend;
        int firstVertex, vertexCount, firstIndex, indexCount;
        int custom; // index into customs_, or -1
    };

    void flushBatch(TextureId texture, BlendMode blend);

    RenderBackend& backend_;
    Affine view_;
    TextureId target_;
    Texture& white_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<std::function<void()>> customs_;
    std::vector<Vertex> batchVertices_;
    std::vector<int> batchIndices_;
};

} // namespace engine
