/*
 * Turns the text of a particle property list into a ParticleConfig. The XML is first flattened
 * into a map of key to text, and small lambdas then read numbers, value-with-variance pairs and
 * colours from that map, filling in defaults and applying the limits table. Structural errors end
 * the parse at once, while a bad number only clears a flag that is tested after the last number is
 * read, so a config is returned only when the whole file is usable.
 */
#include "particles/ParticleConfig.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

namespace engine {

namespace {

// What each number may be; a value outside is brought to the nearest end of its range.
struct Limit {
    // The key must match the property list's spelling exactly. A key without an entry in the table
    // is passed on as read, as the colour channels are.
    const char* key;
    float lowest;
    float highest;
};

constexpr float kFar = 1e5f;    // points, points per second, points per second squared
constexpr float kTurns = 36000; // degrees, degrees per second
constexpr float kLong = 3600;   // seconds

// clang-format off
constexpr Limit kLimits[] = {
    {"duration", -1, 1e6f},
    {"particleLifespan", 0.01f, kLong}, {"particleLifespanVariance", 0, kLong},
    {"emissionRate", 0, 1e5f},
    {"angle", -kTurns, kTurns}, {"angleVariance", 0, kTurns},
    {"speed", -kFar, kFar}, {"speedVariance", 0, kFar},
    {"gravityx", -kFar, kFar}, {"gravityy", -kFar, kFar},
    {"radialAcceleration", -kFar, kFar}, {"radialAccelVariance", 0, kFar},
    {"tangentialAcceleration", -kFar, kFar}, {"tangentialAccelVariance", 0, kFar},
    {"sourcePositionVariancex", 0, kFar}, {"sourcePositionVariancey", 0, kFar},
    {"startParticleSize", 0, 4096}, {"startParticleSizeVariance", 0, 4096},
    {"finishParticleSize", -1, 4096}, {"finishParticleSizeVariance", 0, 4096},
    {"rotationStart", -kTurns, kTurns}, {"rotationStartVariance", 0, kTurns},
    {"rotationEnd", -kTurns, kTurns}, {"rotationEndVariance", 0, kTurns},
    {"maxRadius", 0, kFar}, {"maxRadiusVariance", 0, kFar},
    {"minRadius", 0, kFar}, {"minRadiusVariance", 0, kFar},
    {"rotatePerSecond", -kTurns, kTurns}, {"rotatePerSecondVariance", 0, kTurns},
};
// clang-format on

} // namespace

std::optional<ParticleConfig> ParticleConfig::parse(const std::string& text, std::string& error,
                                                    std::vector<std::string>* clamped) {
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
    // Each round consumes two siblings, the key and then its value, so the loop's own step lands
    // on the next key. The name of the value element is not checked, which makes real, integer and
    // string equivalent here.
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
        // A key that appears twice keeps its last value.
        values[key] = node.text().as_string();
    }

    ParticleConfig c;
    bool ok = true;
    // An absent key quietly gives the fallback. Text that does not start with a number, or that is
    // infinite or NaN, also gives the fallback but records the error and clears ok, so the caller
    // can go on reading and fail once at the end. When several numbers are bad, error names the
    // last one read.
    auto number = [&](const char* key, float fallback) {
        const auto found = values.find(key);
        if (found == values.end())
            return fallback;
        char* end = nullptr;
        float v = std::strtof(found->second.c_str(), &end);
        if (end == found->second.c_str() || !std::isfinite(v)) {
            error = std::string("key '") + key + "' is not a number";
            ok = false;
            return fallback;
        }
        for (const Limit& limit : kLimits) {
            // Skips entries for other keys and values already inside the limits. A speed of 250000
            // passes this test and becomes 100000 below, with a note in clamped if the caller gave
            // a list.
            if (std::string_view(limit.key) != key || (v >= limit.lowest && v <= limit.highest))
                continue;
            const float kept = std::clamp(v, limit.lowest, limit.highest);
            if (clamped)
                clamped->push_back(std::string("'") + key + "' " + found->second + " out of range, using " +
                                   std::to_string(kept));
            v = kept;
        }
        return v;
    };
    // The fallback applies to the centre value only; a missing variance means no spread.
    auto range = [&](const char* key, const char* variance, float fallback) {
        return Range{number(key, fallback), number(variance, 0)};
    };
    // Channel keys are built from the prefix, so "start" reads startColorRed and so on. The
    // variances in the fallback are ignored: an absent variance is 0.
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

    // Checked before any value is used, so the fallbacks given for these keys below matter only
    // when their text is not a number.
    for (const char* required : {"textureFileName", "maxParticles", "duration", "particleLifespan"}) {
        if (!values.count(required)) {
            error = std::string("missing key '") + required + "'";
            return std::nullopt;
        }
    }
    c.texture = values["textureFileName"];
    // Whole numbers are checked as numbers first: a float beyond int's range cannot be converted.
    const float most = number("maxParticles", 0);
    // An excessive count is refused, not clamped, because this key has no entry in the limits
    // table. A fraction is cut off by the cast: 12.7 gives 12.
    if (!(most >= 0 && most <= kMostParticles)) {
        error = "maxParticles must be between 0 and " + std::to_string(kMostParticles);
        return std::nullopt;
    }
    c.maxParticles = static_cast<int>(most);
    c.duration = number("duration", -1);
    c.lifespan = range("particleLifespan", "particleLifespanVariance", 1);
    const float type = number("emitterType", 0);
    // Only these two exact values pass, so the particle code can test for 1 and treat the rest as
    // gravity.
    if (type != 0 && type != 1) {
        error = "emitterType must be 0 (gravity) or 1 (radial)";
        return std::nullopt;
    }
    c.emitterType = static_cast<int>(type);
    c.angle = range("angle", "angleVariance", 90);
    c.speed = range("speed", "speedVariance", 0);
    c.gravityX = number("gravityx", 0);
    c.gravityY = number("gravityy", 0);
    c.radialAccel = range("radialAcceleration", "radialAccelVariance", 0);
    c.tangentialAccel = range("tangentialAcceleration", "tangentialAccelVariance", 0);
    c.sourceVarianceX = number("sourcePositionVariancex", 0);
    c.sourceVarianceY = number("sourcePositionVariancey", 0);
    c.startSize = range("startParticleSize", "startParticleSizeVariance", 16);
    // The default of -1 means that a particle keeps its start size. The table's lower limit is -1
    // as well, so a file's -5 is clamped to -1 and keeps that meaning.
    c.finishSize = range("finishParticleSize", "finishParticleSizeVariance", -1);
    c.startColor = color("start", {});
    // Must follow the start colour, whose channels are the defaults here: a file without finish
    // colours does not fade. The end rotation below leans on the start rotation in the same way.
    c.finishColor = color("finish", c.startColor);
    c.rotationStart = range("rotationStart", "rotationStartVariance", 0);
    c.rotationEnd = range("rotationEnd", "rotationEndVariance", c.rotationStart.value);
    c.maxRadius = range("maxRadius", "maxRadiusVariance", 0);
    c.minRadius = range("minRadius", "minRadiusVariance", 0);
    c.rotatePerSecond = range("rotatePerSecond", "rotatePerSecondVariance", 0);
    c.additive = number("blendAdditive", 0) != 0;
    // Read before ok is tested so that a malformed rate is caught too. A rate of 0 counts as
    // absent: 100 particles living 2 seconds give 50 a second, while 10000 living 0.01 seconds
    // would give a million and are held to 100000.
    const float rate = number("emissionRate", 0);
    if (!ok)
        return std::nullopt;
    // Without a rate, the emitter keeps its particles topped up: as many a second as live at
    // once, over their lifespan. The lifespan's lower limit keeps that rate finite.
    c.emissionRate = rate > 0 ? rate : std::min(1e5f, static_cast<float>(c.maxParticles) / c.lifespan.value);
    return c;
}

} // namespace engine
