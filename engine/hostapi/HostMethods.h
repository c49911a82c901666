#pragma once

#include <functional>
#include <string>

namespace engine {

// A method of the host activity: takes the call's string argument (empty for methods without
// one) and answers a boolean (ignored for void methods).
using HostMethod = std::function<bool(const std::string& argument)>;

// The host activity's methods, found by class, name and signature at the moment of each call.
class HostMethods {
public:
    virtual ~HostMethods() = default;
    // The method, or nullptr when the host has none by that class, name and signature.
    virtual const HostMethod* find(const std::string& className, const std::string& name,
                                   const std::string& signature) = 0;
};

} // namespace engine
