/*
 * Records each draw as a command over shared vertex and index arrays, with positions already
 * turned into target pixels; no triangles reach the backend until execute(). A command's indices
 * count from its own first vertex, so it can join any batch by adding one base to them. Custom
 * work sits in the same command list and so keeps its place among the draws. Neither execute() nor
 * fingerprint() clears the recording, so a pass can be fingerprinted first and then played.
 */
#include "render/DrawContext.h"

#include "assets/Texture.h"

namespace engine {

DrawContext::DrawContext(RenderBackend& backend, const Affine& view, TextureId target, Texture& white)
    : backend_(backend), view_(view), target_(target), white_(white) {}

void DrawContext::drawTexture(Texture& texture, const Rect& textureRect, Size contentSize, const Affine& world,
                              Color4B color, BlendMode blend) {
    const float tw = static_cast<float>(texture.width());
    const float th = static_cast<float>(texture.height());
    // Nothing is recorded for an empty texture, whose size would be a zero divisor below.
    if (tw <= 0 || th <= 0)
        return;
    // The right-hand transform applies first: node space to design points, then the view to
    // pixels.
    const Affine toPixels = view_ * world;
    // Picture pixels become 0..1 coordinates: in a texture 64 wide, a rectangle from x 16 to 48
    // gives u 0.25 to 0.75.
    const float u0 = textureRect.minX() / tw;
    const float u1 = textureRect.maxX() / tw;
    const float v0 = textureRect.minY() / th;
    const float v1 = textureRect.maxY() / th;
    const float w = contentSize.width;
    const float h = contentSize.height;
    // Node space has y up: its top edge (y = h) shows the top row of the rectangle.
    const Vec2 p0 = toPixels.apply({0, h});
    const Vec2 p1 = toPixels.apply({w, h});
    const Vec2 p2 = toPixels.apply({w, 0});
    const Vec2 p3 = toPixels.apply({0, 0});
    // The first-vertex and first-index offsets are the array sizes before this quad is added, so
    // the command must be built ahead of the pushes. The -1 marks it as a draw, not custom work.
    Command command{texture.handle(backend_),
                    blend,
                    static_cast<int>(vertices_.size()),
                    4,
                    static_cast<int>(indices_.size()),
                    6,
                    -1};
    vertices_.push_back({p0.x, p0.y, u0, v0, color});
    vertices_.push_back({p1.x, p1.y, u1, v0, color});
    vertices_.push_back({p2.x, p2.y, u1, v1, color});
    vertices_.push_back({p3.x, p3.y, u0, v1, color});
    // Two triangles sharing the diagonal from p0 to p2.
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(i);
    commands_.push_back(command);
}

// The indices must count from 0 within the given vertices; they are stored unchanged and rebased
// in execute().
void DrawContext::drawTriangles(TextureId texture, const std::vector<Vertex>& vertices, const std::vector<int>& indices,
                                BlendMode blend) {
    if (vertices.empty() || indices.empty())
        return;
    Command command{texture,
                    blend,
                    static_cast<int>(vertices_.size()),
                    static_cast<int>(vertices.size()),
                    static_cast<int>(indices_.size()),
                    static_cast<int>(indices.size()),
                    -1};
    // Each vertex is taken by value, so the caller's list keeps its design points.
    for (Vertex v : vertices) {
        const Vec2 p = view_.apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), indices.begin(), indices.end());
    commands_.push_back(command);
}

// Stretches one pixel of the white texture over the rectangle, so a fill goes through
// drawTexture() and can batch like a picture.
void DrawContext::fillRect(const Rect& r, Color4B color) {
    Affine world;
    world.tx = r.minX();
    world.ty = r.minY();
    drawTexture(white_, {0, 0, 1, 1}, r.size, world, color, BlendMode::Alpha);
}

void DrawContext::addCustom(std::function<void()> work) {
    customs_.push_back(std::move(work));
    // The work is already in the list, so its index is the size less one: the first gets 0. The
    // zero counts keep it from adding anything to a batch.
    commands_.push_back({0, BlendMode::Alpha, 0, 0, 0, 0, static_cast<int>(customs_.size()) - 1});
}

// An empty batch draws nothing, so execute() can call this without checking, even before its first
// command.
void DrawContext::flushBatch(TextureId texture, BlendMode blend) {
    if (!batchIndices_.empty())
        backend_.drawTriangles(texture, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                               batchIndices_.data(), static_cast<int>(batchIndices_.size()), blend);
    batchVertices_.clear();
    batchIndices_.clear();
}

namespace {

// FNV-1a, over the bytes of each value in turn.
class Fingerprint {
public:
    template <typename T>
    void add(const T& value) {
        // This reads the raw memory of the value, so a type with padding bytes would give unstable
        // results. Vertices are therefore added field by field.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

} // namespace

std::optional<std::uint64_t> DrawContext::fingerprint() const {
    // A callable's effect cannot be read as bytes, so one custom command leaves the whole pass
    // without a number.
    if (!customs_.empty())
        return std::nullopt;
    Fingerprint print;
    for (const Command& c : commands_) {
        print.add(c.texture);
        print.add(c.blend);
        for (int i = 0; i < c.vertexCount; ++i) {
            const Vertex& v = vertices_[static_cast<std::size_t>(c.firstVertex + i)];
            print.add(v.x);
            print.add(v.y);
            print.add(v.u);
            print.add(v.v);
            print.add(v.color.r);
            print.add(v.color.g);
            print.add(v.color.b);
            print.add(v.color.a);
        }
        for (int i = 0; i < c.indexCount; ++i)
            print.add(indices_[static_cast<std::size_t>(c.firstIndex + i)]);
    }
    return print.value();
}

// Only neighbours merge, because the order must hold: textures A, A, B, A give three backend
// calls. The target is set here only after custom work, so the caller must have it set before the
// call.
void DrawContext::execute() {
    TextureId batchTexture = 0;
    BlendMode batchBlend = BlendMode::Alpha;
    for (const Command& c : commands_) {
        if (c.custom >= 0) {
            // Draws recorded earlier must land before the custom work runs. That work may switch
            // targets, so this pass's own is set again afterwards.
            flushBatch(batchTexture, batchBlend);
            customs_[static_cast<std::size_t>(c.custom)]();
            backend_.setTarget(target_);
            continue;
        }
        if (c.texture != batchTexture || c.blend != batchBlend)
            flushBatch(batchTexture, batchBlend);
        batchTexture = c.texture;
        batchBlend = c.blend;
        // A second quad in a batch starts at vertex 4, so its indices 0, 1, 2, 0, 2, 3 become 4,
        // 5, 6, 4, 6, 7.
        const int base = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(batchVertices_.end(), vertices_.begin() + c.firstVertex,
                              vertices_.begin() + c.firstVertex + c.vertexCount);
        for (int i = 0; i < c.indexCount; ++i)
            batchIndices_.push_back(base + indices_[static_cast<std::size_t>(c.firstIndex + i)]);
    }
    // The last batch has no later change of texture or blend to send it.
    flushBatch(batchTexture, batchBlend);
}

} // namespace engine
