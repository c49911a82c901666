/*
 * Keeps one process-wide table from class names to scene factories; find answers an unknown name
 * with an empty factory, which must be tested before it is called.
 */
#include "SceneRegistry.h"

SceneRegistry& SceneRegistry::instance() {
    static SceneRegistry registry;
    return registry;
}

SceneRegistry::Factory SceneRegistry::find(const std::string& className) const {
    const auto found = factories_.find(className);
    return found == factories_.end() ? Factory() : found->second;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_)
        out.push_back(name);
    return out;
}
