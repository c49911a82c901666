#pragma once

#include "events/Touch.h"
#include "nodes/Node.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Texture;
class TouchListener;

// A picture that takes touches by itself: a touch that comes down on it is claimed (and kept
// from anything behind it); the handler hears the phases down, move, up inside, and cancelled
// (released outside or cancelled). Pressed, it shows its pressed picture, or a darker normal
// one when it has none.
class Button : public Node {
public:
    enum class Phase { Began, Moved, Ended, Canceled };
    using Handler = std::function<void(Node* sender, Phase phase)>;

    static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = {},
                                          const std::string& disabled = {});

    NodeKind kind() const override { return NodeKind::Button; }
    std::string assetName() const override { return normalName_; }

    void addTouchEventListener(Handler handler) { handler_ = std::move(handler); }
    bool hasTouchEventListener() const { return static_cast<bool>(handler_); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return pressed_; }

    void draw(DrawContext& context, const Affine& world) override;
    void onEnter() override;

protected:
    Button() = default;

private:
    bool hit(Vec2 worldPoint) const;
    bool visibleInTree() const;

    std::string normalName_;
    std::shared_ptr<Texture> normal_;
    std::shared_ptr<Texture> pressedTexture_;
    std::shared_ptr<Texture> disabledTexture_;
    std::shared_ptr<TouchListener> listener_;
    Handler handler_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool listening_ = false;
};

} // namespace engine
