#pragma once

#include "assets/Image.h"
#include "assets/PictureDecoder.h"
#include "render/RenderBackend.h"

#include <future>
#include <memory>
#include <string>

namespace engine {

// A picture: its pixels until they are first drawn, then the backend's copy (the pixels are let
// go where the backend keeps a copy of its own). A picture that
// could not be loaded is a placeholder (a bright checkerboard) under the name asked for. A
// picture may still be decoding on a worker thread: its size is known from the file's header,
// and its pixels are waited for where they are needed.
class Texture {
public:
    Texture(std::string name, Image image, bool placeholder);
    // A picture of the declared size whose pixels are on their way.
    // A decoder, if given, is helped with its queue while this picture is waited for.
    Texture(std::string name, int width, int height, std::future<DecodedPicture> decoding,
            PictureDecoder* decoder = nullptr);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Waits for the decode under way, if any.
    bool isPlaceholder() {
        settle();
        return placeholder_;
    }
    // Without waiting: the picture is already known to be missing or broken.
    bool isKnownPlaceholder() const { return placeholder_; }
    bool isDecoding() const { return decoding_.valid(); }
    // The decode has ended (or there was none): settle() would not wait.
    bool decodeFinished() const;
    // The pixels are decoded by the first settle() (where there are no threads for it).
    bool decodesWhenAsked() const;
    // Takes the decoded pixels, waiting for them if need be; a file that turned out broken
    // becomes the placeholder over the declared size. The texture cache logs why.
    void settle();
    // Why the decode failed; empty when it did not (or has not yet).
    const std::string& decodeFailure() const { return failure_; }

    // The backend texture, uploaded on first use.
    TextureId handle(RenderBackend& backend);

    static Image placeholderImage();

private:
    std::string name_;
    int width_;
    int height_;
    bool placeholder_;
    Image image_;
    std::future<DecodedPicture> decoding_;
    PictureDecoder* decoder_ = nullptr;
    std::string failure_;
    RenderBackend* backend_ = nullptr;
    TextureId id_ = 0;
};

} // namespace engine
