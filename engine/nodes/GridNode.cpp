/*
 * Draws a subtree as one picture on a movable mesh. Each draw measures the visible descendants,
 * sizes an offscreen target to them, records their drawing into a separate pass, and queues that
 * pass ahead of the mesh that shows the target. The target and the fingerprint of its content
 * survive between frames, so an unchanged pass is not drawn again while the mesh still moves.
 */
#include "nodes/GridNode.h"

#include "render/DrawContext.h"
#include "render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace engine {

namespace {

void unite(std::optional<Rect>& total, const Rect& r) {
    // A plain container without size would otherwise stretch the box to its origin. A box flat in
    // just one direction still counts.
    if (r.size.width <= 0 && r.size.height <= 0)
        return;
    if (!total) {
        total = r;
        return;
    }
    const float x0 = std::min(total->minX(), r.minX());
    const float y0 = std::min(total->minY(), r.minY());
    const float x1 = std::max(total->maxX(), r.maxX());
    const float y1 = std::max(total->maxY(), r.maxY());
    total = Rect(x0, y0, x1 - x0, y1 - y0);
}

// The design-space box of everything the subtree draws.
void subtreeBounds(const Node& node, const Affine& world, std::optional<Rect>& total) {
    for (const Node* child : node.sortedChildren()) {
        if (!child->isVisible())
            continue;
        const Affine childWorld = world * child->nodeToParentTransform();
        const Size s = child->getContentSize();
        unite(total, childWorld.applyToRect({0, 0, s.width, s.height}));
        subtreeBounds(*child, childWorld, total);
    }
}

} // namespace

// At least one cell each way, because draw divides by both counts.
GridNode::GridNode(int gridWidth, int gridHeight)
    : gridWidth_(std::max(1, gridWidth)), gridHeight_(std::max(1, gridHeight)) {}

GridNode::~GridNode() { releaseTarget(); }

std::shared_ptr<GridNode> GridNode::create(int gridWidth, int gridHeight) {
    return std::shared_ptr<GridNode>(new GridNode(gridWidth, gridHeight));
}

void GridNode::releaseTarget() {
    // backend_ is a plain pointer, so the backend has to outlive the target it made.
    if (backend_ && target_)
        backend_->destroyTexture(target_);
    backend_ = nullptr;
    target_ = 0;
    // Forgetting the fingerprint forces the next target to be filled, even if the pass is the same
    // as before.
    drawnPass_.reset();
    targetWidth_ = targetHeight_ = 0;
}

void GridNode::setLiquidWave(int gridWidth, int gridHeight, unsigned waves, float amplitude, float t) {
    gridWidth_ = std::max(1, gridWidth);
    gridHeight_ = std::max(1, gridHeight);
    waves_ = waves;
    amplitude_ = amplitude;
    phase_ = t;
}

Vec2 GridNode::displacement(float fx, float fy) const {
    if (waves_ == 0 || amplitude_ == 0)
        return {};
    const double turn = 2.0 * std::numbers::pi;
    const double time = turn * static_cast<double>(waves_) * static_cast<double>(phase_);
    const double a = static_cast<double>(amplitude_ * kPointsPerAmplitude);
    // The x shift depends on the height in the grid and the y shift on the horizontal place. With
    // 2 waves, amplitude 4 and phase 0.125, time is a quarter turn, so a vertex at fy = 0 moves 4
    // * 3 = 12 points in x.
    return {static_cast<float>(a * std::sin(time + turn * fy)), static_cast<float>(a * std::sin(time + turn * fx))};
}

void GridNode::draw(DrawContext& context, const Affine& world) {
    std::optional<Rect> bounds;
    subtreeBounds(*this, world, bounds);
    if (!bounds)
        return;
    // The largest shift plus 2 points on each side: amplitude 4 gives 14. It also keeps the area
    // from having zero width or height, by which the view below divides.
    const float margin = std::abs(amplitude_ * kPointsPerAmplitude) + 2.0f;
    const Rect area(bounds->minX() - margin, bounds->minY() - margin, bounds->size.width + 2 * margin,
                    bounds->size.height + 2 * margin);
    const float sx = context.pixelScaleX();
    const float sy = context.pixelScaleY();
    // Rounded up so that a partial pixel is still covered. An area above 4096 pixels is not cut
    // off: the view scales it down to fit.
    const int width = std::clamp(static_cast<int>(std::ceil(area.size.width * sx)), 1, 4096);
    const int height = std::clamp(static_cast<int>(std::ceil(area.size.height * sy)), 1, 4096);

    RenderBackend& backend = context.backend();
    // After a failed creation backend_ stays null, so the next draw tries again.
    if (backend_ != &backend || width != targetWidth_ || height != targetHeight_) {
        releaseTarget();
        target_ = backend.createTarget(width, height);
        if (!target_)
            return;
        backend_ = &backend;
        targetWidth_ = width;
        targetHeight_ = height;
    }

    // The offscreen pass: design points of the area map onto the target's pixels.
    Affine view;
    // The y axis is flipped: maxY lands on 0 and minY on the target's height. For an area from 0
    // to 100 on 200 pixels, d is -2 and ty is 200. The mesh's 1 - fy texture coordinate matches
    // this.
    view.a = static_cast<float>(width) / area.size.width;
    view.d = -static_cast<float>(height) / area.size.height;
    view.tx = -area.minX() * view.a;
    view.ty = area.maxY() * -view.d;
    auto pass = std::make_shared<DrawContext>(backend, view, target_, context.white());
    SceneRenderer::walkChildren(*this, *pass, world);

    // Still pictures under a wave draw the same pass frame after frame: the target keeps it.
    const std::optional<std::uint64_t> fingerprint = pass->fingerprint();
    // A pass without a fingerprint cannot be compared, so it is drawn each time.
    if (!fingerprint || fingerprint != drawnPass_) {
        drawnPass_ = fingerprint;
        const TextureId target = target_;
        // The closure shares ownership of the pass, which must last until the queued command runs,
        // after this method may have returned.
        context.addCustom([pass, target, &backend]() {
            backend.setTarget(target);
            backend.clear({0, 0, 0, 0});
            pass->execute();
        });
    }

    // The mesh, in design points, showing the offscreen picture.
    const int gw = gridWidth_;
    const int gh = gridHeight_;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(static_cast<std::size_t>((gw + 1) * (gh + 1)));
    const std::uint8_t o = getOpacity();
    // The picture is blended as premultiplied, so opacity has to scale the colour channels as well
    // as alpha.
    const Color4B color{o, o, o, o};
    for (int j = 0; j <= gh; ++j) {
        for (int i = 0; i <= gw; ++i) {
            const float fx = static_cast<float>(i) / static_cast<float>(gw);
            const float fy = static_cast<float>(j) / static_cast<float>(gh);
            const Vec2 d = displacement(fx, fy);
            const float x = area.minX() + fx * area.size.width + d.x;
            const float y = area.minY() + fy * area.size.height + d.y;
            vertices.push_back({x, y, fx, 1.0f - fy, color});
        }
    }
    for (int j = 0; j < gh; ++j) {
        for (int i = 0; i < gw; ++i) {
            // Vertices lie row by row, gw + 1 to a row. With gw = 10, cell i = 2, j = 1 has
            // corners 13, 14, 24 and 25, giving triangles 13-14-25 and 13-25-24.
            const int v0 = j * (gw + 1) + i;
            const int v1 = v0 + 1;
            const int v2 = v0 + gw + 1;
            const int v3 = v2 + 1;
            for (int k : {v0, v1, v3, v0, v3, v2})
                indices.push_back(k);
        }
    }
    context.drawTriangles(target_, vertices, indices, BlendMode::Premultiplied);
}

} // namespace engine
