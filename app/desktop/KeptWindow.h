#pragma once

#include "WindowSettings.h"

#include <filesystem>
#include <optional>

namespace platform {
class SdlWindow;
}

namespace desktop {

// The window settings of a run in the window: read before the window opens, written again
// when the player switches fullscreen or the sound and when the run ends. Without a folder
// for them the window opens as at first and nothing is kept.
class KeptWindow {
public:
    explicit KeptWindow(const std::optional<std::filesystem::path>& folder);

    const WindowSettings& settings() const { return settings_; }
    void save(const platform::SdlWindow& window, bool muted);

private:
    std::optional<WindowSettingsFile> file_;
    WindowSettings settings_;
    bool complained_ = false;
};

} // namespace desktop
