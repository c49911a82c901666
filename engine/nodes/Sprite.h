#pragma once

#include "nodes/Node.h"
#include "render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

class Texture;

// A picture, or a rectangle cut from it (in the picture's pixels, origin at its top-left
// corner). Its content size is the rectangle's size; its anchor is the centre.
class Sprite : public Node {
public:
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> create(const std::string& file, const Rect& rect);
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);

    NodeKind kind() const override { return NodeKind::Sprite; }
    std::string assetName() const override;

    void setTexture(const std::string& file);
    void setSpriteFrame(std::shared_ptr<Texture> texture, const Rect& rect);
    void setTextureRect(const Rect& rect);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    Rect getTextureRect() const { return rect_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    void draw(DrawContext& context, const Affine& world) override;

protected:
    Sprite();

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace engine
