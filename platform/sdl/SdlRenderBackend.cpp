/*
 * Draws textured triangles, clears and reads back frames through an SDL_Renderer that it is handed
 * and does not own. Textures and render targets share one map under ids counted from 1, which
 * leaves 0 free to mean a failed creation, no texture, or the renderer's own output. The current
 * target is remembered, so drawing and clearing go to whatever setTarget() chose last.
 */
#include "sdl/SdlRenderBackend.h"

#include <algorithm>

namespace platform {

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    // Adds the source as it is to the destination times (1 - source alpha), for pictures whose
    // colours already carry their alpha. Half-transparent white stored as 128, 128, 128, 128 over
    // black stays 128; the ordinary blend would multiply by alpha again and give about 64.
    premultiplied_ =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Has to run while the renderer still exists, because SDL frees a renderer's textures along with
// it.
SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [id, texture] : textures_)
        SDL_DestroyTexture(texture);
}

engine::TextureId SdlRenderBackend::createTexture(int width, int height, const std::uint8_t* rgba) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return 0;
    // The rows must be tightly packed, four bytes a pixel: a picture 100 wide has 400 bytes to the
    // row.
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const engine::TextureId id = nextId_++;
    textures_[id] = texture;
    return id;
}

engine::TextureId SdlRenderBackend::createTarget(int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture)
        return 0;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const engine::TextureId id = nextId_++;
    textures_[id] = texture;
    return id;
}

void SdlRenderBackend::destroyTexture(engine::TextureId id) {
    const auto found = textures_.find(id);
    if (found == textures_.end())
        return;
    // SDL must not be left drawing into a texture that is about to go.
    if (currentTarget_ == id)
        setTarget(0);
    SDL_DestroyTexture(found->second);
    textures_.erase(found);
}

void SdlRenderBackend::setTarget(engine::TextureId target) {
    if (target == currentTarget_)
        return;
    // Both 0 and an unknown id find nothing here and select the renderer's own output. It is
    // recorded as 0, so a later setTarget(0) returns early.
    const auto found = textures_.find(target);
    SDL_SetRenderTarget(renderer_, found == textures_.end() ? nullptr : found->second);
    currentTarget_ = found == textures_.end() ? 0 : target;
}

void SdlRenderBackend::clear(engine::Color4B c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderBackend::drawTriangles(engine::TextureId id, const engine::Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, engine::BlendMode blend) {
    const auto found = textures_.find(id);
    SDL_Texture* texture = found == textures_.end() ? nullptr : found->second;
    if (texture) {
        // SDL keeps the blend mode on the texture, so it is set for each draw; otherwise the mode
        // of the texture's previous draw would carry over.
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (blend == engine::BlendMode::Additive)
            mode = SDL_BLENDMODE_ADD;
        else if (blend == engine::BlendMode::Premultiplied)
            mode = premultiplied_;
        // The software renderer knows no custom blend: plain blending is the nearest look.
        if (SDL_SetTextureBlendMode(texture, mode) != 0)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    scratch_.resize(static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const engine::Vertex& v = vertices[i];
        scratch_[static_cast<std::size_t>(i)] =
            SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    }
    SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices, indexCount);
}

void SdlRenderBackend::outputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        width = height = 0;
}

void SdlRenderBackend::present() { SDL_RenderPresent(renderer_); }

bool SdlRenderBackend::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // The finished frame is wanted, not an offscreen target, and 0 stays selected afterwards. Call
    // this before present(), after which SDL no longer promises what the back buffer holds.
    setTarget(0);
    outputSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

void SdlRenderBackend::finish() {
    // Reading a pixel back waits for everything drawn before it.
    std::uint8_t pixel[4];
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
}

int SdlRenderBackend::maxTextureSize() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0)
        return 0;
    if (info.max_texture_width <= 0 || info.max_texture_height <= 0)
        return 0;
    // The smaller side, so that a square of this size fits: limits of 16384 by 8192 give 8192.
    return std::min(info.max_texture_width, info.max_texture_height);
}

} // namespace platform
