/*
 * Shows a picture, or a rectangle of it, as a node. The ways of setting a picture lead through
 * setSpriteFrame to setTextureRect, which keeps the content size in step with the rectangle. draw
 * then hands texture, rectangle and size to the context together with the node's colour and
 * opacity.
 */
#include "nodes/Sprite.h"

#include "assets/TextureCache.h"
#include "director/Director.h"
#include "render/DrawContext.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    sprite->setTexture(file);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    auto texture = Director::get().textureCache().load(file);
    // A placeholder keeps its own size: the rectangle of a picture that is not there means nothing.
    sprite->setSpriteFrame(texture, texture->isKnownPlaceholder() ? Rect(0, 0, static_cast<float>(texture->width()),
                                                                         static_cast<float>(texture->height()))
                                                                  : rect);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    // A null texture still gives a sprite, which has no size from a picture and draws nothing.
    if (texture) {
        const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        sprite->setSpriteFrame(std::move(texture), whole);
    }
    return sprite;
}

std::string Sprite::assetName() const { return texture_ ? texture_->name() : std::string(); }

void Sprite::setTexture(const std::string& file) {
    auto texture = Director::get().textureCache().load(file);
    // The size must be read before the texture is moved away in the next call. The loaded pointer
    // is used unchecked, so load has to return a texture.
    const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    setSpriteFrame(std::move(texture), whole);
}

void Sprite::setSpriteFrame(std::shared_ptr<Texture> texture, const Rect& rect) {
    texture_ = std::move(texture);
    setTextureRect(rect);
}

// This overwrites a content size set earlier. Setting the size afterwards leaves rect_ alone, so
// draw passes the same cut with a different target size.
void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(DrawContext& context, const Affine& world) {
    if (!texture_ || getOpacity() == 0)
        return;
    const Color3B c = getColor();
    context.drawTexture(*texture_, rect_, getContentSize(), world, {c.r, c.g, c.b, getOpacity()}, blend_);
}

} // namespace engine
