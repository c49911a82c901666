// The window settings are a file anyone may edit: whatever the bytes, the parser answers a
// placement the window can take (each value in its range, a position whole or not at all) and
// a note that is safe to print; what it answers is written back as it is read.
#include "ShownText.h"
#include "app/desktop/WindowSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using desktop::WindowSettingsFile;
    using platform::WindowPlacement;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string note;
    const desktop::WindowSettings settings = WindowSettingsFile::parse(text, note);
    const WindowPlacement& p = settings.placement;
    const bool bounded = p.width >= WindowPlacement::kLeastWidth && p.width <= WindowPlacement::kMostSide &&
                         p.height >= WindowPlacement::kLeastHeight && p.height <= WindowPlacement::kMostSide &&
                         p.x.has_value() == p.y.has_value() && (!p.x || (*p.x >= -(1 << 20) && *p.x <= 1 << 20)) &&
                         (!p.y || (*p.y >= -(1 << 20) && *p.y <= 1 << 20));
    if (!bounded || !safeToShow(note, 300))
        std::abort();
    std::string again;
    if (!(WindowSettingsFile::parse(WindowSettingsFile::format(settings), again) == settings) || !again.empty())
        std::abort();
    return 0;
}
