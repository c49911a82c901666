/*
 * Works out where the user's files belong from a lookup function handed in, so the same rules run
 * on the real environment or on another. It only builds paths and does not look whether the
 * folders exist.
 */
#include "UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace desktop {

UserFolders UserFolders::fromProcess() {
    return UserFolders([](const char* name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name))
            return std::string(value);
        // Reached only when HOME is unset. A HOME that is set but empty was returned above, and
        // folder() then finds nothing under it.
        if (std::string(name) == "HOME")
            if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
                return std::string(user->pw_dir);
        return std::nullopt;
    });
}

std::optional<std::filesystem::path> UserFolders::config() const { return folder("XDG_CONFIG_HOME", ".config"); }

std::optional<std::filesystem::path> UserFolders::data() const { return folder("XDG_DATA_HOME", ".local/share"); }

std::optional<std::filesystem::path> UserFolders::folder(const char* variable, const char* underHome) const {
    // A relative base folder is to be ignored: it would depend on where the program was started.
    if (const auto base = environment_(variable); base && !base->empty() && base->front() == '/')
        return std::filesystem::path(*base) / kAppFolder;
    if (const auto home = environment_("HOME"); home && !home->empty() && home->front() == '/')
        return std::filesystem::path(*home) / underHome / kAppFolder;
    return std::nullopt;
}

} // namespace desktop
