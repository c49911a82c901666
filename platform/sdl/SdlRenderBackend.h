#pragma once

#include "render/RenderBackend.h"

#include <SDL2/SDL.h>

#include <map>

namespace platform {

// Draws through an SDL_Renderer: the fallback where no OpenGL context can be made (the window's
// own SDL renderer, or the software renderer on a memory frame for headless screenshots).
class SdlRenderBackend : public engine::RenderBackend {
public:
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;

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
    int maxTextureSize() const override;
    bool keepsPixels() const override { return true; }
    void finish() override;

    SDL_Renderer* sdl() const { return renderer_; }

private:
    SDL_Renderer* renderer_;
    std::map<engine::TextureId, SDL_Texture*> textures_;
    engine::TextureId nextId_ = 1;
    engine::TextureId currentTarget_ = 0;
    SDL_BlendMode premultiplied_;
    std::vector<SDL_Vertex> scratch_;
};

} // namespace platform
