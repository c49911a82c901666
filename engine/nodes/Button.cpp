/*
 * Runs a button on one touch listener, registered when the node first enters a running tree. The
 * began handler decides whether a touch is claimed; the later ones keep pressed_ in step with the
 * finger and pass a phase to handler_. Drawing reads enabled_ and pressed_ to choose a picture or
 * a darker tint.
 */
#include "nodes/Button.h"

#include "assets/TextureCache.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "render/DrawContext.h"

namespace engine {

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    auto button = std::shared_ptr<Button>(new Button());
    auto& cache = Director::get().textureCache();
    button->normalName_ = normal;
    button->normal_ = cache.load(normal);
    if (!pressed.empty())
        button->pressedTexture_ = cache.load(pressed);
    if (!disabled.empty())
        button->disabledTexture_ = cache.load(disabled);
    button->setAnchorPoint({0.5f, 0.5f});
    // The normal picture alone sets the size; draw fits the pressed and disabled pictures into it.
    button->setContentSize(
        {static_cast<float>(button->normal_->width()), static_cast<float>(button->normal_->height())});
    return button;
}

void Button::onEnter() {
    Node::onEnter();
    // A node can enter more than once; the flag keeps a later entry from adding a second listener.
    if (listening_)
        return;
    listening_ = true;
    listener_ = TouchListener::create();
    listener_->swallowTouches = true;
    // The handlers capture a plain this, since a shared pointer would form a cycle through
    // listener_ and keep the button alive forever. Enabled state and visibility are tested here
    // alone, so a touch already claimed goes on reporting if either changes.
    listener_->onTouchBegan = [this](const Touch& touch) {
        if (!enabled_ || !visibleInTree() || !hit(touch.getLocation()))
            return false;
        // A button that does nothing (no handler yet) keeps its look under the finger.
        pressed_ = static_cast<bool>(handler_);
        // The handler may drop the last outside reference to the button; keep stops handler_ from
        // being destroyed while it runs.
        auto keep = shared_from_this();
        if (handler_)
            handler_(this, Phase::Began);
        return true;
    };
    listener_->onTouchMoved = [this](const Touch& touch) {
        pressed_ = handler_ && hit(touch.getLocation());
        auto keep = shared_from_this();
        if (handler_)
            handler_(this, Phase::Moved);
    };
    listener_->onTouchEnded = [this](const Touch& touch) {
        const bool inside = hit(touch.getLocation());
        pressed_ = false;
        auto keep = shared_from_this();
        if (handler_)
            handler_(this, inside ? Phase::Ended : Phase::Canceled);
    };
    listener_->onTouchCancelled = [this](const Touch&) {
        pressed_ = false;
        auto keep = shared_from_this();
        if (handler_)
            handler_(this, Phase::Canceled);
    };
    Director::get().eventDispatcher().addTouchListener(listener_, this);
}

bool Button::visibleInTree() const {
    // Touch order includes hidden nodes, so a hidden ancestor has to be noticed here.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

bool Button::hit(Vec2 worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

void Button::draw(DrawContext& context, const Affine& world) {
    Texture* texture = normal_.get();
    Color3B tint = getColor();
    // The disabled picture wins over the pressed look. Without one, a disabled button is drawn
    // like an enabled one.
    if (!enabled_ && disabledTexture_) {
        texture = disabledTexture_.get();
    } else if (pressed_) {
        if (pressedTexture_ && pressedTexture_ != normal_) {
            texture = pressedTexture_.get();
        } else {
            // The product is computed as int, so it cannot overflow a byte: 255 becomes 1020 / 5 =
            // 204.
            tint = {static_cast<std::uint8_t>(tint.r * 4 / 5), static_cast<std::uint8_t>(tint.g * 4 / 5),
                    static_cast<std::uint8_t>(tint.b * 4 / 5)};
        }
    }
    if (!texture || getOpacity() == 0)
        return;
    const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    context.drawTexture(*texture, whole, getContentSize(), world, {tint.r, tint.g, tint.b, getOpacity()},
                        BlendMode::Alpha);
}

} // namespace engine
