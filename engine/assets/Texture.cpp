#include "assets/Texture.h"

#include "director/Director.h"

#include <chrono>
#include <string>

namespace engine {

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)), width_(image.width), height_(image.height), placeholder_(placeholder),
      image_(std::move(image)) {}

Texture::Texture(std::string name, int width, int height, std::future<DecodedPicture> decoding, PictureDecoder* decoder)
    : name_(std::move(name)), width_(width), height_(height), placeholder_(false), decoding_(std::move(decoding)),
      decoder_(decoder) {}

bool Texture::decodeFinished() const {
    // A deferred future is not ready until it has been run, so it counts as unfinished here;
    // valid() is tested first because waiting on an empty future is undefined.
    return !decoding_.valid() || decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool Texture::decodesWhenAsked() const {
    return decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred;
}

void Texture::settle() {
    if (!decoding_.valid())
        return;
    // Unfinished, the decode is still the decoder's to finish (it finishes every decode before
    // it goes), so the decoder is there to help.
    if (decoder_ && !decodeFinished())
        decoder_->helpUntilReady(decoding_);
    DecodedPicture decoded = decoding_.get();
    decoding_ = {};
    if (decoded.image && decoded.image->width == width_ && decoded.image->height == height_) {
        image_ = std::move(*decoded.image);
        return;
    }
    failure_ = decoded.image ? "its pixels do not match the size its header declares" : decoded.error;
    if (failure_.empty())
        failure_ = "empty picture";
    placeholder_ = true;
    image_ = placeholderImage();
}

// The backend that took the upload must still be alive here.
Texture::~Texture() {
    if (backend_ && id_)
        backend_->destroyTexture(id_);
}

TextureId Texture::handle(RenderBackend& backend) {
    settle();
    if (backend_ != &backend) {
        if (backend_ && id_)
            backend_->destroyTexture(id_);
        backend_ = &backend;
        id_ = backend.createTexture(image_.width, image_.height, image_.rgba.data());
        if (!id_ && !placeholder_) {
            // The renderer cannot hold the picture (too big for the GPU, out of memory): it
            // shows the placeholder over the same size, as an unreadable file does.
            if (Director::exists())
                Director::get().logOnce("picture:" + name_,
                                        "cannot load picture \"" + name_ + "\": the renderer cannot hold its " +
                                            std::to_string(image_.width) + " x " + std::to_string(image_.height) +
                                            " pixels; drawing a placeholder");
            placeholder_ = true;
            image_ = placeholderImage();
            id_ = backend.createTexture(image_.width, image_.height, image_.rgba.data());
        }
        // The renderer's copy is the only one needed from now on.
        if (id_ && backend.keepsPixels())
            image_ = Image{};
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
            // Pixel (20, 0) gives 1 + 0, odd, so white; (20, 20) gives 1 + 1, even, so magenta.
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
