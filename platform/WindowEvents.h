#pragma once

namespace platform {

// What happened to the window (or the page) since the last look, besides the input it queued.
struct WindowEvents {
    bool quit = false;
    bool background = false;
    bool foreground = false;
    // The player pressed the fullscreen key or the sound key (an odd number of times).
    bool toggleFullscreen = false;
    bool toggleMute = false;
};

} // namespace platform
