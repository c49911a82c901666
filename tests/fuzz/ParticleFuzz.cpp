// Particle property lists are files anyone can edit: whatever the bytes, the parser answers an
// emitter within the limits the particle system relies on, or a reason.
#include "particles/ParticleConfig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::vector<std::string> clamped;
    const auto config = engine::ParticleConfig::parse(text, error, &clamped);
    if (!config) {
        if (error.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const auto& c = *config;
    const bool bounded = c.maxParticles >= 0 && c.maxParticles <= engine::ParticleConfig::kMostParticles &&
                         (c.emitterType == 0 || c.emitterType == 1) && std::isfinite(c.emissionRate) &&
                         c.emissionRate >= 0 && c.emissionRate <= 1e5f && c.lifespan.value > 0 &&
                         std::isfinite(c.lifespan.value) && std::isfinite(c.startSize.value) &&
                         std::isfinite(c.angle.value) && std::isfinite(c.speed.value);
    if (!bounded)
        std::abort();
    return 0;
}
