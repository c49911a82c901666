/*
 * Adjusts a wanted window placement to a list of screens. The first screen that shows enough of
 * the window in both directions becomes its home; failing that, the position is dropped and the
 * first screen sets the size limit.
 */
#include "sdl/WindowPlacement.h"

#include <algorithm>

namespace platform {

namespace {

// So much of a window must lie on a screen for a hand to reach it and drag it back.
constexpr int kReachableSide = 64;

// Negative when the spans lie apart: 0 to 100 against 150 to 250 gives 100 - 150 = -50, which
// fails the reach test too.
int overlap(int start, int length, int areaStart, int areaLength) {
    return std::min(start + length, areaStart + areaLength) - std::max(start, areaStart);
}

} // namespace

WindowPlacement fitToScreens(WindowPlacement placement, std::span<const ScreenArea> screens) {
    if (screens.empty())
        return placement;
    const ScreenArea* home = &screens.front();
    bool reachable = false;
    if (placement.x && placement.y) {
        for (const auto& screen : screens) {
            if (overlap(*placement.x, placement.width, screen.x, screen.width) >= kReachableSide &&
                overlap(*placement.y, placement.height, screen.y, screen.height) >= kReachableSide) {
                home = &screen;
                reachable = true;
                break;
            }
        }
    }
    if (!reachable) {
        placement.x.reset();
        placement.y.reset();
    }
    // On a narrower screen the width stays as it is, so this step never shrinks a window below
    // 320.
    if (home->width >= WindowPlacement::kLeastWidth)
        placement.width = std::min(placement.width, home->width);
    if (home->height >= WindowPlacement::kLeastHeight)
        placement.height = std::min(placement.height, home->height);
    return placement;
}

} // namespace platform
