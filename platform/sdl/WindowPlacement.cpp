#include "sdl/WindowPlacement.h"

#include <algorithm>

namespace platform {

namespace {

int overlap(int start, int length, int areaStart, int areaLength) {
    return std::max(0, std::min(start + length, areaStart + areaLength) - std::max(start, areaStart));
}

// Whether a window of that size at (x, y) is plainly on the screen: its top edge (where a hand
// takes a window to drag it) on it, and at least half of it.
bool mostlyOn(int x, int y, int width, int height, const ScreenArea& screen) {
    const long long shown =
        static_cast<long long>(overlap(x, width, screen.x, screen.width)) * overlap(y, height, screen.y, screen.height);
    const bool topOnIt = y >= screen.y && y < screen.y + screen.height;
    return topOnIt && 2 * shown >= static_cast<long long>(width) * height;
}

// The window's size made to fit the screen.
int fitted(int side, int screenSide, int least) { return screenSide >= least ? std::min(side, screenSide) : side; }

} // namespace

WindowPlacement fitToScreens(WindowPlacement placement, std::span<const ScreenArea> screens) {
    if (screens.empty())
        return placement;
    const ScreenArea* home = &screens.front();
    bool onAScreen = false;
    if (placement.x && placement.y) {
        for (const auto& screen : screens) {
            const int width = fitted(placement.width, screen.width, WindowPlacement::kLeastWidth);
            const int height = fitted(placement.height, screen.height, WindowPlacement::kLeastHeight);
            if (mostlyOn(*placement.x, *placement.y, width, height, screen)) {
                home = &screen;
                onAScreen = true;
                break;
            }
        }
    }
    // Wholly or mostly off every screen (or on one unplugged since): centred on the main one.
    if (!onAScreen) {
        placement.x.reset();
        placement.y.reset();
    }
    placement.width = fitted(placement.width, home->width, WindowPlacement::kLeastWidth);
    placement.height = fitted(placement.height, home->height, WindowPlacement::kLeastHeight);
    return placement;
}

} // namespace platform
