/*
 * Checks a particle property list from start to end and copies it unchanged to the target. One
 * pass over the dictionary takes the entries as pairs of key and value, and the keys seen on the
 * way are then held against the required ones. The copy comes last, so a source that fails a check
 * leaves an existing target as it was. The first problem found is the one returned.
 */
#include "Particles.h"

#include <pugixml.hpp>

#include <set>

namespace assetgen {

namespace {

// The keys the engine's emitter reads (see engine/particles/ParticleConfig.h). Anything else
// is a typo that would otherwise be ignored silently.
const std::set<std::string>& knownKeys() {
    // The set is built on the first call and shared by later ones. Names must match exactly, case
    // included, as in gravityx with its small x. A key added to the emitter has to be added here
    // too, or files that use it are refused.
    static const std::set<std::string> keys = {"textureFileName",
                                               "maxParticles",
                                               "duration",
                                               "emitterType",
                                               "emissionRate",
                                               "angle",
                                               "angleVariance",
                                               "speed",
                                               "speedVariance",
                                               "gravityx",
                                               "gravityy",
                                               "radialAcceleration",
                                               "radialAccelVariance",
                                               "tangentialAcceleration",
                                               "tangentialAccelVariance",
                                               "particleLifespan",
                                               "particleLifespanVariance",
                                               "startParticleSize",
                                               "startParticleSizeVariance",
                                               "finishParticleSize",
                                               "finishParticleSizeVariance",
                                               "startColorRed",
                                               "startColorGreen",
                                               "startColorBlue",
                                               "startColorAlpha",
                                               "startColorVarianceRed",
                                               "startColorVarianceGreen",
                                               "startColorVarianceBlue",
                                               "startColorVarianceAlpha",
                                               "finishColorRed",
                                               "finishColorGreen",
                                               "finishColorBlue",
                                               "finishColorAlpha",
                                               "finishColorVarianceRed",
                                               "finishColorVarianceGreen",
                                               "finishColorVarianceBlue",
                                               "finishColorVarianceAlpha",
                                               "sourcePositionVariancex",
                                               "sourcePositionVariancey",
                                               "rotationStart",
                                               "rotationStartVariance",
                                               "rotationEnd",
                                               "rotationEndVariance",
                                               "maxRadius",
                                               "maxRadiusVariance",
                                               "minRadius",
                                               "minRadiusVariance",
                                               "rotatePerSecond",
                                               "rotatePerSecondVariance",
                                               "blendAdditive"};
    return keys;
}

} // namespace

std::string buildParticleFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    pugi::xml_document doc;
    // By default pugixml leaves comments and blank text between elements out of the tree, so
    // neither disturbs the pairing of keys and values below.
    const auto parsed = doc.load_file(source.c_str());
    if (!parsed)
        return std::string("not well-formed XML: ") + parsed.description();
    // Asking a null node for a child gives another null node, so this one test covers a missing
    // <plist> as well as a missing <dict>.
    const auto dict = doc.child("plist").child("dict");
    if (!dict)
        return "expected <plist><dict>";
    std::set<std::string> seen;
    // Each turn moves on twice: the body steps from the key to its value, and the loop header from
    // the value to the next key. Children key, real, key, string therefore take two turns. Stray
    // text between them has an empty node name and is reported as "found <>".
    for (auto node = dict.first_child(); node; node = node.next_sibling()) {
        if (std::string(node.name()) != "key")
            return std::string("expected <key>, found <") + node.name() + ">";
        const std::string key = node.text().as_string();
        if (!knownKeys().count(key))
            return "unknown key '" + key + "'";
        // insert reports false for a key already in the set. Unknown keys have been refused by
        // now, so seen holds known ones only.
        if (!seen.insert(key).second)
            return "key '" + key + "' given twice";
        // After a key that comes last this is a null node, which is caught before its name is read
        // as a type.
        node = node.next_sibling();
        if (!node)
            return "key '" + key + "' has no value";
        // The kind of element is checked, not its text, so a number may also be written as a
        // <string>.
        const std::string type = node.name();
        if (type != "real" && type != "integer" && type != "string")
            return "key '" + key + "' needs a <real>, <integer> or <string> value";
    }
    // These four have to be present; the other known keys may be left out. For the texture, it is
    // the key that is looked for, not the file it names.
    for (const char* required : {"textureFileName", "maxParticles", "duration", "particleLifespan"})
        if (!seen.count(required))
            return std::string("missing key '") + required + "'";
    // With an error code passed in, a failed copy comes back as text instead of an exception.
    // Without overwrite_existing, a second build would fail on the file left by the first. The
    // target's folder must already exist, since copy_file does not create it.
    std::error_code ec;
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? "cannot copy: " + ec.message() : std::string();
}

} // namespace assetgen
