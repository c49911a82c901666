/*
 * Simulates and draws the particles that a property list describes. create loads the config and
 * its texture; each update emits the particles that are due, moves the living ones and erases the
 * dead, and draw turns the rest into one batch of textured quads. Particles are kept in world
 * coordinates from birth, so moving the node later shifts the emission point but not the particles
 * already in flight. Without a config the node stays valid, and update and draw return early.
 */
#include "particles/ParticleSystem.h"

#include "assets/AssetPaths.h"
#include "assets/TextureCache.h"
#include "director/Director.h"
#include "render/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kDegrees = static_cast<float>(std::numbers::pi / 180.0);

// A draw of -0.5 turns a value of 10 with variance 4 into 8. The result can leave the limits that
// the parser applied, so callers clamp where it matters.
float vary(Random& random, const ParticleConfig::Range& range) {
    return range.value + range.variance * random.signedUnit();
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto system = std::shared_ptr<ParticleSystem>(new ParticleSystem());
    system->file_ = file;
    system->setAnchorPoint({0.5f, 0.5f});
    auto& director = Director::get();
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (director.assetPaths().read(file, bytes, reason)) {
        const std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> clamped;
        system->config_ = ParticleConfig::parse(text, reason, &clamped);
        for (const auto& key : clamped)
            director.logOnce("particles:" + file + key, "particle file \"" + file + "\": " + key);
    }
    if (system->config_) {
        system->texture_ = director.textureCache().load(system->config_->texture);
    } else {
        director.logOnce("particles:" + file,
                         "cannot load particle file \"" + file + "\": " + reason + "; the emitter stays empty");
    }
    system->enableUpdate();
    return system;
}

// Restarts emission and its clock. Living particles are kept and go on fading out alongside the
// new ones.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// Needs config_ to be set, which update checks before calling. World is the node's transform for
// this frame.
void ParticleSystem::emit(const Affine& world) {
    const ParticleConfig& c = *config_;
    Random& random = Director::get().particleRandom();
    Particle p{};
    const Vec2 local{c.sourceVarianceX * random.signedUnit(), c.sourceVarianceY * random.signedUnit()};
    // The emitter point is the node's anchor; directions follow the node's rotation and scale.
    const Size s = getContentSize();
    const Vec2 anchorPoint{getAnchorPoint().x * s.width, getAnchorPoint().y * s.height};
    p.source = world.apply(anchorPoint);
    p.position = world.apply(anchorPoint + local);
    // Sizes, accelerations and radii need a single factor, so this takes the square root of the
    // area scale: scales of 2 and 3 give about 2.45. A pure rotation gives 1.
    const float scale = std::sqrt(std::abs(world.a * world.d - world.b * world.c));
    const float angle = vary(random, c.angle) * kDegrees;
    const float speed = vary(random, c.speed);
    const Vec2 dirLocal{std::cos(angle), std::sin(angle)};
    // Only the linear part of the transform is applied, since a direction must not be shifted by
    // the node's position. The node's scale enters the speed here, so it is not multiplied by
    // scale again.
    p.velocity = {(world.a * dirLocal.x + world.c * dirLocal.y) * speed,
                  (world.b * dirLocal.x + world.d * dirLocal.y) * speed};
    p.radialAccel = vary(random, c.radialAccel) * scale;
    p.tangentialAccel = vary(random, c.tangentialAccel) * scale;
    // The variance can push a lifespan to zero or below. The floor of 0.05 seconds keeps the
    // divisions by lifeTotal below finite.
    p.lifeTotal = p.life = std::max(0.05f, vary(random, c.lifespan));
    p.size = std::max(0.0f, vary(random, c.startSize)) * scale;
    const float finish = c.finishSize.value < 0 ? p.size : std::max(0.0f, vary(random, c.finishSize)) * scale;
    // Change per second, spread over the particle's own life: from 16 to 4 in 2 seconds is -6.
    // Rotation, colour and radius use the same scheme.
    p.sizeDelta = (finish - p.size) / p.lifeTotal;
    p.rotation = vary(random, c.rotationStart);
    p.rotationDelta = (vary(random, c.rotationEnd) - p.rotation) / p.lifeTotal;
    auto channel = [&](float base, float variance) { return clamp01(base + variance * random.signedUnit()); };
    p.r = channel(c.startColor.r, c.startColor.vr);
    p.g = channel(c.startColor.g, c.startColor.vg);
    p.b = channel(c.startColor.b, c.startColor.vb);
    p.a = channel(c.startColor.a, c.startColor.va);
    p.dr = (channel(c.finishColor.r, c.finishColor.vr) - p.r) / p.lifeTotal;
    p.dg = (channel(c.finishColor.g, c.finishColor.vg) - p.g) / p.lifeTotal;
    p.db = (channel(c.finishColor.b, c.finishColor.vb) - p.b) / p.lifeTotal;
    p.da = (channel(c.finishColor.a, c.finishColor.va) - p.a) / p.lifeTotal;
    // A radial particle's position is computed from source, angle and radius in the update that
    // emits it, so the scattered start position does not last. Both angle and degreesPerSecond
    // hold radians here, whatever the latter's name says.
    if (c.emitterType == 1) {
        p.radius = vary(random, c.maxRadius) * scale;
        p.radiusDelta = (vary(random, c.minRadius) * scale - p.radius) / p.lifeTotal;
        p.angle = angle;
        p.degreesPerSecond = vary(random, c.rotatePerSecond) * kDegrees;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (!config_)
        return;
    const ParticleConfig& c = *config_;
    if (active_) {
        const Affine world = nodeToWorldTransform();
        // Whole particles due this frame; those that find no room are dropped, as a full
        // emitter drops them, and no frame makes more than a bounded number.
        emitCounter_ += dt * c.emissionRate;
        // The fraction is carried over so that low rates still emit evenly. At 100 a second and
        // 0.016 seconds a frame the counter reaches 1.6, emits 1 and keeps 0.6; the next frame
        // reaches 2.2 and emits 2.
        const double due = std::floor(emitCounter_);
        emitCounter_ = std::clamp(emitCounter_ - due, 0.0, 1.0);
        const int room = std::max(0, c.maxParticles - static_cast<int>(particles_.size()));
        const int count = static_cast<int>(std::min<double>(
            {due, static_cast<double>(room), static_cast<double>(ParticleConfig::kMostEmittedPerFrame)}));
        for (int i = 0; i < count; ++i)
            emit(world);
        // Time is added after emitting, so a duration of 0 still gives one frame of particles. A
        // negative duration never ends by itself.
        elapsed_ += dt;
        if (c.duration >= 0 && elapsed_ >= c.duration)
            active_ = false;
    }
    // Runs for a stopped emitter too, letting its last particles live out their time. New
    // particles are also moved by the full frame in which they were made.
    for (auto& p : particles_) {
        p.life -= dt;
        if (p.life <= 0)
            continue;
        if (c.emitterType == 1) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.radiusDelta * dt;
            p.position = {p.source.x - std::cos(p.angle) * p.radius, p.source.y - std::sin(p.angle) * p.radius};
        } else {
            Vec2 radial = p.position - p.source;
            // A particle exactly on its source has no outward direction. The zero vector avoids a
            // division by zero and leaves only gravity acting on it.
            const float len = radial.length();
            radial = len > 0 ? radial * (1.0f / len) : Vec2{};
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel = Vec2{c.gravityX, c.gravityY} + radial * p.radialAccel + tangential * p.tangentialAccel;
            p.velocity = p.velocity + accel * dt;
            p.position = p.position + p.velocity * dt;
        }
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        p.r = clamp01(p.r + p.dr * dt);
        p.g = clamp01(p.g + p.dg * dt);
        p.b = clamp01(p.b + p.db * dt);
        p.a = clamp01(p.a + p.da * dt);
    }
    // Survivors keep their order, so older particles stay ahead of newer ones in the batch.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
        particles_.end());
}

// The transform argument is ignored because the positions are already in world space; applying it
// would move the particles twice.
void ParticleSystem::draw(DrawContext& context, const Affine&) {
    if (!config_ || !texture_ || particles_.empty() || getOpacity() == 0)
        return;
    const TextureId id = texture_->handle(context.backend());
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(particles_.size() * 4);
    indices.reserve(particles_.size() * 6);
    const float nodeAlpha = static_cast<float>(getOpacity()) / 255.0f;
    for (const auto& p : particles_) {
        const float half = p.size * 0.5f;
        // Negated because rotation is positive clockwise while the sine and cosine turn
        // counter-clockwise with y up. Both products include the half size, so the corners are
        // plain sums.
        const float rad = -p.rotation * kDegrees;
        const float cs = std::cos(rad) * half;
        const float sn = std::sin(rad) * half;
        const auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
        const Color4B color{to8(p.r), to8(p.g), to8(p.b), to8(p.a * nodeAlpha)};
        const int base = static_cast<int>(vertices.size());
        // Corners top-left, top-right, bottom-right, bottom-left (y up).
        vertices.push_back({p.position.x - cs - sn, p.position.y - sn + cs, 0, 0, color});
        vertices.push_back({p.position.x + cs - sn, p.position.y + sn + cs, 1, 0, color});
        vertices.push_back({p.position.x + cs + sn, p.position.y + sn - cs, 1, 1, color});
        vertices.push_back({p.position.x - cs + sn, p.position.y - sn - cs, 0, 1, color});
        // Two triangles share the diagonal from top-left to bottom-right. The second particle's
        // base is 4, giving 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + k);
    }
    context.drawTriangles(id, vertices, indices, config_->additive ? BlendMode::Additive : BlendMode::Alpha);
}

} // namespace engine
