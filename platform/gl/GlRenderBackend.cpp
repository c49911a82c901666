/*
 * Turns drawing calls into a list of operations over shared vertex and index arrays, and sends it
 * to OpenGL in one go. A drawing call picks a texture, a blend and a sampling, then appends
 * triangles, joining them to the previous operation where nothing differs. Target changes and
 * clears take their place in the same list, so order is kept. Flushing uploads both arrays,
 * replays the list and empties it; presenting, finishing, reading back and destroying a texture
 * flush first. Textures live in a map under ids from 1, with 0 for failure or the default
 * framebuffer.
 */
#include "gl/GlRenderBackend.h"

#include "gl/GlShaderProgram.h"
#include "gl/PixelExactQuads.h"

#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// ANDs the alpha bytes together: a single 254 among 255s leaves 254, so one comparison at the end
// settles it.
bool everyPixelOpaque(const std::uint8_t* rgba, std::size_t pixels) {
    std::uint8_t all = 255;
    for (std::size_t i = 0; i < pixels; ++i)
        all &= rgba[i * 4 + 3];
    return all == 255;
}

// A drawn picture differs within its first rows: the loop ends there.
bool everyPixelAlike(const std::uint8_t* rgba, std::size_t pixels) {
    if (pixels == 0)
        return false;
    // Four bytes are compared as one number; memcpy is used because the bytes need not be aligned
    // for a 32-bit read.
    std::uint32_t first = 0;
    std::memcpy(&first, rgba, 4);
    for (std::size_t i = 1; i < pixels; ++i) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, rgba + i * 4, 4);
        if (pixel != first)
            return false;
    }
    return true;
}

// GL keeps an error until it is asked for, so old ones are drained before a step whose own result
// is tested with GetError.
void clearErrors(const GlFunctions& gl) {
    // A lost context keeps answering errors: never more than a handful to drain.
    for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::create(GlContext& context, std::string& error) {
    GlFunctions gl;
    std::string missing;
    if (!gl.load([&context](const char* name) { return context.procAddress(name); }, missing)) {
        error = "the OpenGL context has no " + missing;
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. If init fails halfway, the
    // destructor frees what was already made.
    auto backend = std::unique_ptr<GlRenderBackend>(new GlRenderBackend(context, gl));
    if (!backend->init(error))
        return nullptr;
    return backend;
}

GlRenderBackend::GlRenderBackend(GlContext& context, GlFunctions gl) : context_(context), gl_(gl) {}

// The depth, culling, scissor and alignment settings made here are not touched again by this
// class, and the rest of the drawing relies on them. Clears, for one, cover the whole target only
// because the scissor test is off.
bool GlRenderBackend::init(std::string& error) {
    program_ = GlShaderProgram::build(gl_, context_.isEs(), error);
    if (!program_)
        return false;
    gl_.GenBuffers(1, &vertexBuffer_);
    gl_.GenBuffers(1, &indexBuffer_);
    GLint most = 0;
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    // Zero means the limit is unknown, and fits() then checks only that the sizes are positive.
    maxTextureSize_ = most > 0 ? most : 0;
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    // Stands in for a missing texture: white times the vertex colour is the vertex colour itself,
    // so plain shapes need no second shader.
    white_ = createTexture(1, 1, whitePixel);
    if (!vertexBuffer_ || !indexBuffer_ || !white_) {
        error = "cannot make the renderer's buffers";
        return false;
    }
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLuint attribute : {GlShaderProgram::kPosition, GlShaderProgram::kTexCoord, GlShaderProgram::kColor})
        gl_.EnableVertexAttribArray(attribute);
    return true;
}

// The GL names are deleted through the context, so it has to outlive the backend.
GlRenderBackend::~GlRenderBackend() {
    for (const auto& [id, texture] : textures_) {
        if (texture.framebuffer)
            gl_.DeleteFramebuffers(1, &texture.framebuffer);
        gl_.DeleteTextures(1, &texture.texture);
    }
    if (vertexBuffer_)
        gl_.DeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        gl_.DeleteBuffers(1, &indexBuffer_);
}

engine::TextureId GlRenderBackend::remember(const GlTexture& texture) {
    const engine::TextureId id = nextId_++;
    textures_[id] = texture;
    return id;
}

// The pointer leads into the map and holds until that texture is erased; adding others does not
// move it.
const GlRenderBackend::GlTexture* GlRenderBackend::find(engine::TextureId id) const {
    const auto found = textures_.find(id);
    return found == textures_.end() ? nullptr : &found->second;
}

bool GlRenderBackend::fits(int width, int height) const {
    return width > 0 && height > 0 && (maxTextureSize_ <= 0 || std::max(width, height) <= maxTextureSize_);
}

GLuint GlRenderBackend::upload(int width, int height, const std::uint8_t* rgba) {
    clearErrors(gl_);
    GLuint texture = 0;
    gl_.GenTextures(1, &texture);
    if (!texture)
        return 0;
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // No pixels: a render target's storage, drawn into later.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (gl_.GetError() != GL_NO_ERROR) {
        gl_.DeleteTextures(1, &texture);
        return 0;
    }
    return texture;
}

// The pixels are examined once, here, so that each later draw can choose cheaper blending and
// sampling from two flags.
engine::TextureId GlRenderBackend::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (!fits(width, height) || !rgba)
        return 0;
    GlTexture texture;
    texture.width = width;
    texture.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    texture.opaque = everyPixelOpaque(rgba, pixels);
    texture.oneColour = everyPixelAlike(rgba, pixels);
    texture.texture = upload(width, height, rgba);
    return texture.texture ? remember(texture) : 0;
}

engine::TextureId GlRenderBackend::createTarget(int width, int height) {
    if (!fits(width, height))
        return 0;
    // The opaque and oneColour flags stay false, because what will be drawn into the target is not
    // known.
    GlTexture texture;
    texture.width = width;
    texture.height = height;
    texture.texture = upload(width, height, nullptr);
    if (!texture.texture)
        return 0;
    gl_.GenFramebuffers(1, &texture.framebuffer);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, texture.framebuffer);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.texture, 0);
    const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    const bool failed = gl_.GetError() != GL_NO_ERROR;
    // Pending drawing binds its own target when it is flushed.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || failed) {
        gl_.DeleteFramebuffers(1, &texture.framebuffer);
        gl_.DeleteTextures(1, &texture.texture);
        return 0;
    }
    return remember(texture);
}

// The white texel is kept, since drawTriangles falls back on it for unknown ids. Flushing before
// the deletion also means that no recorded operation is left naming an id that is gone.
void GlRenderBackend::destroyTexture(engine::TextureId id) {
    const auto found = textures_.find(id);
    if (found == textures_.end() || id == white_)
        return;
    // Recorded drawing may still sample it or draw into it.
    flush();
    if (target_ == id)
        setTarget(0);
    if (flushTarget_ == id)
        flushTarget_ = target_;
    if (found->second.framebuffer)
        gl_.DeleteFramebuffers(1, &found->second.framebuffer);
    gl_.DeleteTextures(1, &found->second.texture);
    textures_.erase(found);
}

// An unknown id, or a texture without a framebuffer, selects the default framebuffer. With nothing
// recorded, only the starting target of the next flush moves; otherwise the change goes into the
// list, so that earlier drawing still lands on the old target.
void GlRenderBackend::setTarget(engine::TextureId target) {
    const GlTexture* texture = find(target);
    const engine::TextureId next = texture && texture->framebuffer ? target : 0;
    if (next == target_)
        return;
    target_ = next;
    if (ops_.empty())
        flushTarget_ = next;
    else
        ops_.push_back({Op::Kind::Target, Blend::Alpha, next, {}, 0, 0, 0});
}

void GlRenderBackend::clear(engine::Color4B color) {
    if (ops_.empty())
        flushTarget_ = target_;
    ops_.push_back({Op::Kind::Clear, Blend::Alpha, 0, color, 0, 0, 0});
}

// Settles texture, blend and sampling, then takes one of three ways: oversized lists are split,
// lists of quads are sorted by sampling, and the rest is appended as it is. Nothing reaches GL
// here, and the vertices and indices are copied, so the caller may reuse its arrays at once.
void GlRenderBackend::drawTriangles(engine::TextureId id, const engine::Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount, engine::BlendMode mode) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount < 3)
        return;
    const GlTexture* texture = find(id);
    if (texture && texture->framebuffer && id == target_)
        return; // a target cannot be drawn into itself
    if (!texture)
        id = white_;
    texture = find(id);
    Blend blend = mode == engine::BlendMode::Additive        ? Blend::Additive
                  : mode == engine::BlendMode::Premultiplied ? Blend::Premultiplied
                                                             : Blend::Alpha;
    // With texture and vertex alpha both at 255, alpha blending would compute source times 1 plus
    // destination times 0, so leaving it off gives the same pixels. One translucent vertex is
    // enough to keep blending on.
    if (blend == Blend::Alpha && texture->opaque) {
        bool opaque = true;
        for (int i = 0; i < vertexCount && opaque; ++i)
            opaque = vertices[i].color.a == 255;
        if (opaque)
            blend = Blend::Opaque;
    }
    if (ops_.empty())
        flushTarget_ = target_;
    // A picture whose texels are all one colour (a filled rectangle's one texel, say) shows that
    // colour under any filter, wherever it is drawn: its edges clamp to the same texels.
    const bool oneColour = texture->oneColour;
    const bool quads = isQuadList(indices, indexCount, vertexCount);
    // For the sampling counts only: 8 vertices in a quad list count as 2 pictures, a mesh of any
    // size as 1.
    const std::uint64_t draws = quads ? static_cast<std::uint64_t>(vertexCount / 4) : 1;
    if (vertexCount > kSegmentVertices) {
        appendSplit(vertices, vertexCount, indices, indexCount, blend, id, oneColour);
        (oneColour ? sampling_.nearest : sampling_.filtered) += draws;
    } else if (oneColour || !quads) {
        appendTriangles(vertices, vertexCount, indices, indexCount, blend, id, oneColour);
        (oneColour ? sampling_.nearest : sampling_.filtered) += draws;
    } else {
        appendQuads(vertices, vertexCount / 4, blend, id, *texture);
    }
}

void GlRenderBackend::appendQuads(const engine::Vertex* vertices, int quadCount, Blend blend, engine::TextureId id,
                                  const GlTexture& texture) {
    // Runs of quads that lay texels onto pixels are sampled nearest, the others filtered.
    if (static_cast<int>(quadIndices_.size()) < quadCount * 6) {
        // The list only grows. A shorter batch uses the front of it, because quad n always has the
        // indices 4n, 4n+1, 4n+2, 4n, 4n+2, 4n+3.
        quadIndices_.clear();
        for (int quad = 0; quad < quadCount; ++quad)
            for (int corner : {0, 1, 2, 0, 2, 3})
                quadIndices_.push_back(quad * 4 + corner);
    }
    // The loop runs one step past the last quad to close the final run. With three quads judged
    // nearest, nearest, filtered, step 2 emits a run of two and step 3 a run of one.
    int runStart = 0;
    bool runNearest = quadMapsTexelsOntoPixels(vertices, texture.width, texture.height);
    for (int quad = 1; quad <= quadCount; ++quad) {
        const bool nearest =
            quad < quadCount && quadMapsTexelsOntoPixels(vertices + quad * 4, texture.width, texture.height);
        if (quad < quadCount && nearest == runNearest)
            continue;
        const int count = quad - runStart;
        // Indices count from the vertices passed along, so each run can start again at the front
        // of quadIndices_.
        appendTriangles(vertices + runStart * 4, count * 4, quadIndices_.data(), count * 6, blend, id, runNearest);
        (runNearest ? sampling_.nearest : sampling_.filtered) += static_cast<std::uint64_t>(count);
        runStart = quad;
        runNearest = nearest;
    }
}

// Copies the vertices and rebases the indices onto the current segment. vertexCount must not
// exceed kSegmentVertices, which the callers see to; otherwise even a fresh segment could not hold
// them and the 16-bit indices would wrap.
void GlRenderBackend::appendTriangles(const engine::Vertex* vertices, int vertexCount, const int* indices,
                                      int indexCount, Blend blend, engine::TextureId id, bool nearest) {
    // With 65000 vertices in the first segment, 1000 more would make 66000, over the 65536
    // allowed, so a new segment starts at 65000 and base becomes 0.
    if (static_cast<int>(vertices_.size()) - segmentStarts_.back() + vertexCount > kSegmentVertices)
        segmentStarts_.push_back(static_cast<int>(vertices_.size()));
    const int segment = static_cast<int>(segmentStarts_.size()) - 1;
    const int base = static_cast<int>(vertices_.size()) - segmentStarts_.back();
    const int firstIndex = static_cast<int>(indices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Leftover indices that make no whole triangle are dropped: 7 indices give 6.
    const int whole = indexCount - indexCount % 3;
    for (int t = 0; t < whole; t += 3) {
        const int a = indices[t];
        const int b = indices[t + 1];
        const int c = indices[t + 2];
        // A triangle naming a vertex that was not given is left out.
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        indices_.push_back(static_cast<GLushort>(base + a));
        indices_.push_back(static_cast<GLushort>(base + b));
        indices_.push_back(static_cast<GLushort>(base + c));
    }
    const int count = static_cast<int>(indices_.size()) - firstIndex;
    if (count == 0)
        return;
    // Only the very last operation may grow, so a clear or a target change in between starts a new
    // draw and order holds. If it covers indices 0 to 5 and this call added 6 more from 6 on, it
    // now counts 12.
    if (!ops_.empty()) {
        Op& last = ops_.back();
        if (last.kind == Op::Kind::Draw && last.texture == id && last.blend == blend && last.segment == segment &&
            last.nearest == nearest && last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += count;
            return;
        }
    }
    ops_.push_back({Op::Kind::Draw, blend, id, {}, segment, firstIndex, count, nearest});
}

// Unrolls the triangles, so shared vertices are repeated and the order within a piece is simply 0,
// 1, 2 and so on. A piece holds 65536 / 3 = 21845 triangles, or 65535 vertices, and therefore fits
// one segment.
void GlRenderBackend::appendSplit(const engine::Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                  Blend blend, engine::TextureId id, bool nearest) {
    // More vertices than 16-bit indices reach: each triangle gets its own copies, a piece at a time.
    constexpr int kPieceTriangles = kSegmentVertices / 3;
    std::vector<engine::Vertex> piece;
    piece.reserve(kPieceTriangles * 3);
    std::vector<int> order;
    order.reserve(kPieceTriangles * 3);
    for (int t = 0; t + 2 < indexCount; t += 3) {
        // The check has to come before the vertices are read; appendTriangles sees only the new,
        // always valid order.
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && indices[t + k] >= 0 && indices[t + k] < vertexCount;
        if (!inside)
            continue;
        for (int k = 0; k < 3; ++k) {
            order.push_back(static_cast<int>(piece.size()));
            piece.push_back(vertices[indices[t + k]]);
        }
        if (static_cast<int>(piece.size()) >= kPieceTriangles * 3) {
            appendTriangles(piece.data(), static_cast<int>(piece.size()), order.data(), static_cast<int>(order.size()),
                            blend, id, nearest);
            piece.clear();
            order.clear();
        }
    }
    if (!piece.empty())
        appendTriangles(piece.data(), static_cast<int>(piece.size()), order.data(), static_cast<int>(order.size()),
                        blend, id, nearest);
}

// Sets framebuffer, viewport and the scale from pixels to clip space together, since all three
// depend on the target's size. For a target 200 wide, x is scaled by 0.01 and shifted by -1, so 0
// goes to -1 and 200 to 1.
void GlRenderBackend::bindTarget(engine::TextureId target) {
    const GlTexture* texture = find(target);
    if (texture && texture->framebuffer) {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, texture->framebuffer);
        gl_.Viewport(0, 0, texture->width, texture->height);
        // Row 0 of a target is its top row, as in an uploaded picture: y runs up in clip space.
        program_->setPixelsToClip(2.0f / static_cast<float>(texture->width), 2.0f / static_cast<float>(texture->height),
                                  -1.0f, -1.0f);
        return;
    }
    int width = 0;
    int height = 0;
    context_.drawableSize(width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(0, 0, width, height);
    // Here y is flipped: for a height of 100, y = 0 goes to 1, the top of the window, and y = 100
    // to -1. A size of zero is raised to 1 to avoid dividing by it.
    program_->setPixelsToClip(2.0f / static_cast<float>(std::max(width, 1)),
                              -2.0f / static_cast<float>(std::max(height, 1)), -1.0f, 1.0f);
}

void GlRenderBackend::bindTexture(engine::TextureId id, bool nearest) {
    const auto found = textures_.find(id);
    if (found == textures_.end())
        return;
    GlTexture& texture = found->second;
    gl_.BindTexture(GL_TEXTURE_2D, texture.texture);
    if (texture.sampledNearest != nearest) {
        // ES 2.0 keeps the filter with the texture.
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        texture.sampledNearest = nearest;
    }
}

// Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1 gives
// 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75. Additive drawing leaves the
// target's alpha as it was. Premultiplied colours already contain their alpha, so the source
// factor is 1.
void GlRenderBackend::applyBlend(Blend blend) {
    switch (blend) {
    case Blend::Opaque:
        gl_.Disable(GL_BLEND);
        return;
    case Blend::Alpha:
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case Blend::Additive:
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case Blend::Premultiplied:
        gl_.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
    gl_.Enable(GL_BLEND);
}

// ES 2.0 cannot add a base vertex to a draw call, so the attributes themselves are moved to the
// segment's start and its indices begin at 0 again. GL takes the offsets relative to the array
// buffer bound at this moment, so vertexBuffer_ must be bound.
void GlRenderBackend::pointAttributesAt(int firstVertex) {
    const auto stride = static_cast<GLsizei>(sizeof(engine::Vertex));
    const std::size_t base = static_cast<std::size_t>(firstVertex) * sizeof(engine::Vertex);
    // Offsets into the bound buffer travel as pointers in GL's interface.
    const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    gl_.VertexAttribPointer(GlShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::Vertex, x)));
    gl_.VertexAttribPointer(GlShaderProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(engine::Vertex, u)));
    gl_.VertexAttribPointer(GlShaderProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            at(offsetof(engine::Vertex, color)));
}

void GlRenderBackend::flush() {
    if (ops_.empty())
        return;
    program_->use();
    gl_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    if (!vertices_.empty()) {
        // The whole frame in one upload; the old contents are let go rather than waited for.
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(engine::Vertex)),
                       vertices_.data(), GL_STREAM_DRAW);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(GLushort)),
                       indices_.data(), GL_STREAM_DRAW);
    }
    gl_.ActiveTexture(GL_TEXTURE0);
    // Bound afresh on each flush, because createTarget and readPixels leave the default
    // framebuffer bound.
    bindTarget(flushTarget_);
    // These start at values that force the first draw to set everything: no segment is -1 and no
    // texture has id 0. They live only for this flush, since uploads between flushes change GL's
    // texture binding.
    int segment = -1;
    engine::TextureId bound = 0;
    bool boundNearest = false;
    bool blendKnown = false;
    Blend blend = Blend::Alpha;
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Op::Kind::Target:
            bindTarget(op.texture);
            break;
        case Op::Kind::Clear:
            gl_.ClearColor(op.color.r / 255.0f, op.color.g / 255.0f, op.color.b / 255.0f, op.color.a / 255.0f);
            gl_.Clear(GL_COLOR_BUFFER_BIT);
            break;
        case Op::Kind::Draw: {
            if (op.segment != segment) {
                segment = op.segment;
                pointAttributesAt(segmentStarts_[static_cast<std::size_t>(segment)]);
            }
            if (op.texture != bound || op.nearest != boundNearest) {
                bindTexture(op.texture, op.nearest);
                bound = op.texture;
                boundNearest = op.nearest;
            }
            if (!blendKnown || op.blend != blend) {
                applyBlend(op.blend);
                blend = op.blend;
                blendKnown = true;
            }
            // The last argument is an offset in bytes into the index buffer: firstIndex 6 becomes
            // 12.
            gl_.DrawElements(GL_TRIANGLES, op.indexCount, GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<std::size_t>(op.firstIndex) * sizeof(GLushort)));
            ++drawCalls_;
            break;
        }
        }
    }
    ops_.clear();
    vertices_.clear();
    indices_.clear();
    // One entry must remain, as appendTriangles reads the last segment start without checking for
    // an empty list.
    segmentStarts_.assign(1, 0);
    flushTarget_ = target_;
}

void GlRenderBackend::outputSize(int& width, int& height) const { context_.drawableSize(width, height); }

void GlRenderBackend::present() {
    flush();
    context_.swap();
}

void GlRenderBackend::finish() {
    flush();
    gl_.Finish();
}

// Reads the default framebuffer, not the target in use, and leaves it selected as the target
// afterwards. On a false result, width and height have still been written, and rgba may have been
// resized.
bool GlRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    setTarget(0);
    flush();
    context_.drawableSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    clearErrors(gl_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl_.GetError() != GL_NO_ERROR)
        return false;
    // GL's rows run bottom to top.
    std::vector<std::uint8_t> swap(row);
    // Rows are swapped in pairs from the outside in: with 5 rows, 0 changes with 4 and 1 with 3,
    // while the middle one stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* bottom = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return true;
}

} // namespace platform
