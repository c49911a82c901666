/*
 * Times the hand-over between two scenes and paints whichever is on show. advance() adds up the
 * elapsed time and reports the end; draw() turns that time into a fraction through progress() and
 * changes no state, so drawing more or less often does not alter the pace.
 */
#include "director/Transition.h"

#include "director/Director.h"
#include "nodes/Scene.h"
#include "render/DrawContext.h"
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

const char* transitionName(TransitionKind kind) {
    switch (kind) {
    case TransitionKind::Fade:
        return "fade";
    case TransitionKind::JumpZoom:
        return "jumpzoom";
    case TransitionKind::None:
        break;
    }
    return "none";
}

Transition::Transition(TransitionKind kind, double duration, std::shared_ptr<Scene> outgoing,
                       std::shared_ptr<Scene> incoming)
    : kind_(kind), duration_(duration), outgoing_(std::move(outgoing)), incoming_(std::move(incoming)) {}

bool Transition::advance(double dt) {
    elapsed_ += dt;
    // Summed steps can land a hair short of the duration; the small tolerance avoids an extra
    // frame.
    return elapsed_ + 1e-7 >= duration_;
}

double Transition::progress() const { return duration_ <= 0 ? 1.0 : std::clamp(elapsed_ / duration_, 0.0, 1.0); }

void Transition::draw(DrawContext& context) const {
    const double p = progress();
    const bool firstHalf = p < 0.5;
    const Scene* shown = firstHalf ? outgoing_.get() : incoming_.get();
    // 0 at the ends of the transition, 1 at its middle.
    const double depth = firstHalf ? p * 2.0 : (1.0 - p) * 2.0;
    const Size screen = Director::get().getVisibleSize();

    if (kind_ == TransitionKind::JumpZoom) {
        // Scale down to a third while hopping twice, around the screen's centre.
        const float scale = static_cast<float>(1.0 - depth * 0.66);
        // The sine covers a full turn as depth goes from 0 to 1, and abs() makes that two hops,
        // peaking at depth 0.25 and 0.75. On a 640-high screen each rises 96 points.
        const float hop = static_cast<float>(std::abs(std::sin(depth * std::numbers::pi * 2.0)) * screen.height * 0.15);
        Affine root;
        root.a = root.d = scale;
        // Keeps the centre in place: at width 960 and scale 0.5, tx is 240 and the centre stays at
        // 480 * 0.5 + 240 = 480.
        root.tx = screen.width * 0.5f * (1 - scale);
        root.ty = screen.height * 0.5f * (1 - scale) + hop;
        if (shown)
            SceneRenderer::walk(*shown, context, root);
        return;
    }
    if (shown)
        SceneRenderer::walk(*shown, context, Affine::identity());
    // The darkening comes after the whole scene, over it.
    const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(depth, 0.0, 1.0) * 255.0));
    // Progress 0.25 and 0.75 both give depth 0.5 and alpha 128. At the middle alpha is 255, so the
    // change of scene happens behind full black.
    context.fillRect({0, 0, screen.width, screen.height}, {0, 0, 0, alpha});
}

} // namespace engine
