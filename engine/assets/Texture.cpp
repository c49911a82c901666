#include "assets/Texture.h"

namespace engine {

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)), width_(image.width), height_(image.height), placeholder_(placeholder),
      image_(std::move(image)) {}

Texture::~Texture() {
    if (backend_ && id_)
        backend_->destroyTexture(id_);
}

TextureId Texture::handle(RenderBackend& backend) {
    if (backend_ != &backend) {
        if (backend_ && id_)
            backend_->destroyTexture(id_);
        backend_ = &backend;
        id_ = backend.createTexture(width_, height_, image_.rgba.data());
    }
    return id_;
}

Image Texture::placeholderImage() {
    constexpr int kSize = 64;
    constexpr int kCell = 16;
    Image image;
    image.width = image.height = kSize;
    image.rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool magenta = ((x / kCell) + (y / kCell)) % 2 == 0;
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = 255;
            p[1] = magenta ? 0 : 255;
            p[2] = magenta ? 255 : 255;
            p[3] = 255;
        }
    }
    return image;
}

} // namespace engine
