#pragma once

#include "nodes/Node.h"
#include "render/RenderBackend.h"

#include <cstdint>
#include <optional>

namespace engine {

class RenderBackend;

// Draws its children into an offscreen picture and shows that picture through a grid whose
// vertices a liquid-wave action displaces. The offscreen picture covers the children's
// bounding box (with room for the waves), not the whole screen.
class GridNode : public Node {
public:
    static std::shared_ptr<GridNode> create(int gridWidth = 10, int gridHeight = 10);
    ~GridNode() override;

    NodeKind kind() const override { return NodeKind::Grid; }
    bool drawsOwnChildren() const override { return true; }
    void draw(DrawContext& context, const Affine& world) override;

    // Set by the liquid-wave action: progress t (0..1) through one run of the waves.
    void setLiquidWave(int gridWidth, int gridHeight, unsigned waves, float amplitude, float t);
    int gridWidth() const { return gridWidth_; }
    int gridHeight() const { return gridHeight_; }

    // Displacement in design points of a grid vertex at fractions (fx, fy) of the grid.
    Vec2 displacement(float fx, float fy) const;

    // How many design points one unit of amplitude moves a vertex.
    static constexpr float kPointsPerAmplitude = 3.0f;

private:
    GridNode(int gridWidth, int gridHeight);
    void releaseTarget();

    int gridWidth_;
    int gridHeight_;
    unsigned waves_ = 0;
    float amplitude_ = 0;
    float phase_ = 0;
    RenderBackend* backend_ = nullptr;
    TextureId target_ = 0;
    // What the target holds: the fingerprint of the pass last drawn into it.
    std::optional<std::uint64_t> drawnPass_;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
};

} // namespace engine
