#pragma once

#include "SavedFile.h"
#include "sdl/WindowPlacement.h"

#include <filesystem>
#include <string>

namespace desktop {

// What the window keeps between runs: its placement and whether the sound is off.
struct WindowSettings {
    platform::WindowPlacement placement;
    bool muted = false;

    bool operator==(const WindowSettings&) const = default;
};

// The settings file. A setting that cannot be read keeps its default, and the run says which.
class WindowSettingsFile {
public:
    static constexpr const char* kFileName = "settings";

    explicit WindowSettingsFile(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& path() const { return file_.path(); }

    // The settings; note says what was wrong (empty when nothing was, or when there is no file yet).
    WindowSettings load(std::string& note) const;
    bool save(const WindowSettings& settings, std::string& error) const;

    static WindowSettings parse(const std::string& text, std::string& note);
    static std::string format(const WindowSettings& settings);

private:
    SavedFile file_;
};

} // namespace desktop
