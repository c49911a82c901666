#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The emitter a particle property list describes. The file is a <plist><dict> of <key> and
// <real>/<integer>/<string> values; these are the keys (all optional but the four marked):
//
//   textureFileName  (required) picture of one particle, a game asset name
//   maxParticles     (required) most particles alive at once
//   duration         (required) seconds of emission after a restart; -1 emits until stopped
//   particleLifespan (required) seconds a particle lives, particleLifespanVariance +/-
//   emissionRate     particles per second (default maxParticles / particleLifespan)
//   emitterType      0 gravity (default), 1 radial
//   angle, angleVariance             direction of emission, degrees counter-clockwise from +x
//   speed, speedVariance             points per second (gravity)
//   gravityx, gravityy               points per second squared (gravity)
//   radialAcceleration, radialAccelVariance, tangentialAcceleration, tangentialAccelVariance
//   sourcePositionVariancex, sourcePositionVariancey  spread of the emission point, points
//   startParticleSize, startParticleSizeVariance, finishParticleSize, finishParticleSizeVariance
//                                    points across; a finish size of -1 keeps the start size
//   startColor{Red,Green,Blue,Alpha}, startColorVariance{...}, finishColor{...},
//   finishColorVariance{...}         0..1
//   rotationStart, rotationStartVariance, rotationEnd, rotationEndVariance   degrees, clockwise
//   maxRadius, maxRadiusVariance, minRadius, minRadiusVariance, rotatePerSecond,
//   rotatePerSecondVariance          radial emitters: particles circle the source
//   blendAdditive    1 adds the particles' light (glows), 0 blends normally
//
// Directions and speeds are in the particle system's own space: rotating or scaling the node
// turns and scales its spray.
struct ParticleConfig {
    struct Range {
        float value = 0;
        float variance = 0;
    };
    struct ColorRange {
        float r = 1, g = 1, b = 1, a = 1;
        float vr = 0, vg = 0, vb = 0, va = 0;
    };

    std::string texture;
    int maxParticles = 0;
    float duration = -1;
    Range lifespan;
    float emissionRate = 0;
    int emitterType = 0;
    Range angle;
    Range speed;
    float gravityX = 0, gravityY = 0;
    Range radialAccel;
    Range tangentialAccel;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    Range startSize;
    Range finishSize{-1, 0};
    ColorRange startColor;
    ColorRange finishColor;
    Range rotationStart;
    Range rotationEnd;
    Range maxRadius;
    Range minRadius;
    Range rotatePerSecond;
    bool additive = false;

    // The most particles a file may ask for, and the most an emitter makes in one frame.
    static constexpr int kMostParticles = 10000;
    static constexpr int kMostEmittedPerFrame = 2000;

    // Parses the text of a property list; nothing (with the reason) when it is malformed.
    // Values outside what an emitter can sensibly do (a rate of a billion a second, a size of
    // a kilometre) are brought into range; each such key is named in `clamped`.
    static std::optional<ParticleConfig> parse(const std::string& text, std::string& error,
                                               std::vector<std::string>* clamped = nullptr);
};

} // namespace engine
