/*
 * Keeps host methods in a map keyed by class, name and signature together. Lookup needs all three
 * to match, while presence is switched by name alone.
 */
#include "HostRegistry.h"

namespace host {

// Adding the same key again replaces the method and makes it present, even after setPresent had
// hidden it.
void HostRegistry::add(const std::string& className, const std::string& name, const std::string& signature,
                       engine::HostMethod method) {
    methods_[{className, name, signature}] = Entry{std::move(method), true};
}

void HostRegistry::setPresent(const std::string& name, bool present) {
    for (auto& [key, entry] : methods_)
        if (std::get<1>(key) == name)
            entry.present = present;
}

bool HostRegistry::isPresent(const std::string& name) const {
    for (const auto& [key, entry] : methods_)
        if (std::get<1>(key) == name)
            return entry.present;
    return false;
}

// A hidden method and an unknown one both give nullptr.
const engine::HostMethod* HostRegistry::find(const std::string& className, const std::string& name,
                                             const std::string& signature) {
    const auto found = methods_.find({className, name, signature});
    if (found == methods_.end() || !found->second.present)
        return nullptr;
    return &found->second.method;
}

} // namespace host
