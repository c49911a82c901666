// The kept progress is a file anyone may edit: whatever the bytes, the parser answers a level
// of the game (which it writes back as it reads it) or a reason that is safe to print.
#include "ShownText.h"
#include "app/desktop/KeptProgress.h"
#include "common/Levels.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// The harness builds the parser without the scenes: a level table of the game's length.
std::span<const LevelRow> levels::all() {
    static const LevelRow rows[9]{};
    return rows;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto level = desktop::KeptProgress::parse(text, error);
    if (!level) {
        if (error.empty() || !safeToShow(error, 300))
            std::abort();
        return 0;
    }
    if (*level < 1 || *level > levels::count())
        std::abort();
    std::string again;
    if (desktop::KeptProgress::parse(desktop::KeptProgress::format(*level), again) != level)
        std::abort();
    return 0;
}
