#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Resolves the game's relative asset names under one root folder. Names are used exactly as
// written (spaces and case included); an absolute name, or one that climbs out of the root,
// is refused.
class AssetPaths {
public:
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    // The file for a name, or nothing (with the reason) when the name is not allowed.
    std::optional<std::filesystem::path> resolve(const std::string& name, std::string& reason) const;
    // Reads a whole file; false with the reason when it is refused, missing or unreadable.
    bool read(const std::string& name, std::vector<std::uint8_t>& bytes, std::string& reason) const;

    static bool isSafeName(const std::string& name, std::string& reason);

    // Files still on their way (a web page fetching them while the game runs): only their
    // beginning is there yet, such as a picture's header. Without this every file is whole.
    using OnItsWay = std::function<bool(const std::string& name)>;
    void setOnItsWay(OnItsWay onItsWay) { onItsWay_ = std::move(onItsWay); }
    bool onItsWay(const std::string& name) const { return onItsWay_ && onItsWay_(name); }

private:
    std::filesystem::path root_;
    OnItsWay onItsWay_;
};

} // namespace engine
