#include "particles/ParticleConfig.h"

#include <pugixml.hpp>

#include <cmath>
#include <functional>
#include <map>

namespace engine {

std::optional<ParticleConfig> ParticleConfig::parse(const std::string& text, std::string& error) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    if (!result) {
        error = std::string("not well-formed XML (") + result.description() + ")";
        return std::nullopt;
    }
    const auto dict = doc.child("plist").child("dict");
    if (!dict) {
        error = "no <plist><dict>";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (auto node = dict.first_child(); node; node = node.next_sibling()) {
        if (std::string(node.name()) != "key") {
            error = std::string("expected <key>, found <") + node.name() + ">";
            return std::nullopt;
        }
        const std::string key = node.text().as_string();
        node = node.next_sibling();
        if (!node) {
            error = "key '" + key + "' has no value";
            return std::nullopt;
        }
        values[key] = node.text().as_string();
    }

    ParticleConfig c;
    bool ok = true;
    auto number = [&](const char* key, float fallback) {
        const auto found = values.find(key);
        if (found == values.end())
            return fallback;
        char* end = nullptr;
        const float v = std::strtof(found->second.c_str(), &end);
        if (end == found->second.c_str() || !std::isfinite(v)) {
            error = std::string("key '") + key + "' is not a number";
            ok = false;
            return fallback;
        }
        return v;
    };
    auto range = [&](const char* key, const char* variance, float fallback) {
        return Range{number(key, fallback), number(variance, 0)};
    };
    auto color = [&](const std::string& prefix, ColorRange fallback) {
        ColorRange r;
        r.r = number((prefix + "ColorRed").c_str(), fallback.r);
        r.g = number((prefix + "ColorGreen").c_str(), fallback.g);
        r.b = number((prefix + "ColorBlue").c_str(), fallback.b);
        r.a = number((prefix + "ColorAlpha").c_str(), fallback.a);
        r.vr = number((prefix + "ColorVarianceRed").c_str(), 0);
        r.vg = number((prefix + "ColorVarianceGreen").c_str(), 0);
        r.vb = number((prefix + "ColorVarianceBlue").c_str(), 0);
        r.va = number((prefix + "ColorVarianceAlpha").c_str(), 0);
        return r;
    };

    for (const char* required : {"textureFileName", "maxParticles", "duration", "particleLifespan"}) {
        if (!values.count(required)) {
            error = std::string("missing key '") + required + "'";
            return std::nullopt;
        }
    }
    c.texture = values["textureFileName"];
    c.maxParticles = static_cast<int>(number("maxParticles", 0));
    c.duration = number("duration", -1);
    c.lifespan = range("particleLifespan", "particleLifespanVariance", 1);
    c.emitterType = static_cast<int>(number("emitterType", 0));
    c.angle = range("angle", "angleVariance", 90);
    c.speed = range("speed", "speedVariance", 0);
    c.gravityX = number("gravityx", 0);
    c.gravityY = number("gravityy", 0);
    c.radialAccel = range("radialAcceleration", "radialAccelVariance", 0);
    c.tangentialAccel = range("tangentialAcceleration", "tangentialAccelVariance", 0);
    c.sourceVarianceX = number("sourcePositionVariancex", 0);
    c.sourceVarianceY = number("sourcePositionVariancey", 0);
    c.startSize = range("startParticleSize", "startParticleSizeVariance", 16);
    c.finishSize = range("finishParticleSize", "finishParticleSizeVariance", -1);
    c.startColor = color("start", {});
    c.finishColor = color("finish", c.startColor);
    c.rotationStart = range("rotationStart", "rotationStartVariance", 0);
    c.rotationEnd = range("rotationEnd", "rotationEndVariance", c.rotationStart.value);
    c.maxRadius = range("maxRadius", "maxRadiusVariance", 0);
    c.minRadius = range("minRadius", "minRadiusVariance", 0);
    c.rotatePerSecond = range("rotatePerSecond", "rotatePerSecondVariance", 0);
    c.additive = number("blendAdditive", 0) != 0;
    const float rate = number("emissionRate", 0);
    if (!ok)
        return std::nullopt;
    if (c.maxParticles < 0 || c.maxParticles > 10000) {
        error = "maxParticles must be between 0 and 10000";
        return std::nullopt;
    }
    if (c.lifespan.value <= 0) {
        error = "particleLifespan must be positive";
        return std::nullopt;
    }
    c.emissionRate = rate > 0 ? rate : static_cast<float>(c.maxParticles) / c.lifespan.value;
    return c;
}

} // namespace engine
