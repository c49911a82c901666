#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace desktop {

// The folders of the user's own files, found the way Linux desktops agree on: the XDG base
// folder from the environment when it is an absolute path, otherwise the usual one under the
// home folder. Nothing when neither is known.
class UserFolders {
public:
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The process's own environment (the home folder from the password database when $HOME is unset).
    static UserFolders fromProcess();
    explicit UserFolders(Environment environment) : environment_(std::move(environment)) {}

    // $XDG_CONFIG_HOME/quillmere, or ~/.config/quillmere: the window settings.
    std::optional<std::filesystem::path> config() const;
    // $XDG_DATA_HOME/quillmere, or ~/.local/share/quillmere: the kept progress.
    std::optional<std::filesystem::path> data() const;

    static constexpr const char* kAppFolder = "quillmere";

private:
    std::optional<std::filesystem::path> folder(const char* variable, const char* underHome) const;

    Environment environment_;
};

} // namespace desktop
