/*
 * Loads the window settings once at the start and saves them when they change. settings_ holds
 * what was last loaded or saved. Without a folder file_ stays empty and save() does nothing.
 */
#include "KeptWindow.h"

#include "sdl/SdlWindow.h"

#include <iostream>

namespace desktop {

KeptWindow::KeptWindow(const std::optional<std::filesystem::path>& folder) {
    if (!folder) {
        std::cerr << "quillmere: no folder for the window settings (neither $XDG_CONFIG_HOME nor $HOME is set); "
                     "they are not kept\n";
        return;
    }
    file_.emplace(*folder / WindowSettingsFile::kFileName);
    std::string note;
    settings_ = file_->load(note);
    if (!note.empty())
        std::cerr << "quillmere: " << note << "\n";
}

void KeptWindow::save(const platform::SdlWindow& window, bool muted) {
    if (!file_)
        return;
    WindowSettings now{window.placement(), muted};
    if (now == settings_)
        return;
    std::string error;
    // settings_ moves on only after a successful write, so a failed save is tried again at the
    // next call, though the complaint is printed once.
    if (file_->save(now, error)) {
        settings_ = now;
    } else if (!complained_) {
        // Once: a folder that cannot be written stays so for the rest of the run.
        complained_ = true;
        std::cerr << "quillmere: the window settings are not kept: " << error << "\n";
    }
}

} // namespace desktop
