#pragma once

#include "nodes/Node.h"
#include "particles/ParticleConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

// An emitter built from a particle property list. Particles live in design space once emitted
// (a moving emitter leaves its spray behind). stopSystem() ends the emission and lets live
// particles finish; resetSystem() plays the emission again from its start. A file that cannot
// be read or parsed gives an emitter that never emits, with one log line.
class ParticleSystem : public Node {
public:
    static std::shared_ptr<ParticleSystem> create(const std::string& file);

    NodeKind kind() const override { return NodeKind::Particle; }
    std::string assetName() const override { return file_; }

    void stopSystem() { active_ = false; }
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    bool isEmpty() const { return !config_.has_value(); }

    void update(float dt) override;
    void draw(DrawContext& context, const Affine& world) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        Vec2 source; // radial emitters circle this point
        float radialAccel, tangentialAccel;
        float angle, radius, radiusDelta, degreesPerSecond;
        float size, sizeDelta;
        float rotation, rotationDelta;
        float r, g, b, a, dr, dg, db, da;
        float life, lifeTotal;
    };

    void emit(const Affine& world);

    std::string file_;
    std::optional<ParticleConfig> config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    double emitCounter_ = 0;
};

} // namespace engine
