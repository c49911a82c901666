#pragma once

#include <optional>
#include <span>

namespace platform {

// Where the window stands and how large it is when it is not fullscreen, and whether it is
// fullscreen or maximised. Without a position the window opens centred.
struct WindowPlacement {
    static constexpr int kLeastWidth = 320;
    static constexpr int kLeastHeight = 213;
    static constexpr int kMostSide = 16384;

    std::optional<int> x;
    std::optional<int> y;
    int width = 960;
    int height = 640;
    bool fullscreen = false;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;
};

struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// The placement as it can be shown on the screens there are now: a window larger than its
// screen is made to fit it, and one that would be wholly or mostly off every screen (kept on a
// screen unplugged since, or dragged nearly out of sight) opens centred on the main one instead.
// The first area is the main screen.
WindowPlacement fitToScreens(WindowPlacement placement, std::span<const ScreenArea> screens);

} // namespace platform
