#pragma once

#include "assets/Image.h"
#include "render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

// A picture: its pixels until they are first drawn, then the backend's copy. A picture that
// could not be loaded is a placeholder (a bright checkerboard) under the name asked for.
class Texture {
public:
    Texture(std::string name, Image image, bool placeholder);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }

    // The backend texture, uploaded on first use.
    TextureId handle(RenderBackend& backend);

    static Image placeholderImage();

private:
    std::string name_;
    int width_;
    int height_;
    bool placeholder_;
    Image image_;
    RenderBackend* backend_ = nullptr;
    TextureId id_ = 0;
};

} // namespace engine
