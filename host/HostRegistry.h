#pragma once

#include "hostapi/HostMethods.h"

#include <map>
#include <string>
#include <tuple>

namespace host {

// Host methods by class, name and signature. A method can be taken away and given back by
// name, as a test host does to play a device that lacks it.
class HostRegistry : public engine::HostMethods {
public:
    void add(const std::string& className, const std::string& name, const std::string& signature,
             engine::HostMethod method);
    void setPresent(const std::string& name, bool present);
    bool isPresent(const std::string& name) const;

    const engine::HostMethod* find(const std::string& className, const std::string& name,
                                   const std::string& signature) override;

private:
    struct Entry {
        engine::HostMethod method;
        bool present = true;
    };
    std::map<std::tuple<std::string, std::string, std::string>, Entry> methods_;
};

} // namespace host
