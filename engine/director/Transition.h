#pragma once

#include <memory>
#include <string>

namespace engine {

class DrawContext;
class Scene;

enum class TransitionKind { None, Fade, JumpZoom };

const char* transitionName(TransitionKind kind);

// The hand-over between two scenes. A fade goes through black: in the first half the old scene
// darkens, in the second the new one lightens. A jump-zoom makes the old scene hop and shrink
// away, then the new one hop and grow in.
class Transition {
public:
    Transition(TransitionKind kind, double duration, std::shared_ptr<Scene> outgoing, std::shared_ptr<Scene> incoming);

    // Advances by dt; true once it has run its length.
    bool advance(double dt);
    void draw(DrawContext& context) const;
    double progress() const;

    TransitionKind kind() const { return kind_; }
    double duration() const { return duration_; }
    const std::shared_ptr<Scene>& outgoing() const { return outgoing_; }
    const std::shared_ptr<Scene>& incoming() const { return incoming_; }

private:
    TransitionKind kind_;
    double duration_;
    double elapsed_ = 0;
    std::shared_ptr<Scene> outgoing_;
    std::shared_ptr<Scene> incoming_;
};

} // namespace engine
