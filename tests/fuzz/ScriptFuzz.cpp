// Scripts come from outside the game (files, standard input): whatever the bytes, the parser
// answers commands or a reason safe to print, and every command it answers is within the
// bounds the runner relies on.
#include "ShownText.h"
#include "automation/Script.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ScriptCommand> commands;
    std::string error;
    const bool ok = engine::ScriptParser::parse(text, "fuzz.script", commands, error);
    // A refusal always names the file and the line, and shows the script's bytes safely.
    if (!ok && (error.rfind("fuzz.script:", 0) != 0 || !safeToShow(error, 400)))
        std::abort();
    for (const auto& c : commands) {
        const bool bounded = std::isfinite(c.seconds) && c.seconds >= 0 && c.frames >= 0 && c.steps >= 1 &&
                             std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.x2) && std::isfinite(c.y2) &&
                             c.text.find('\0') == std::string::npos;
        if (!bounded)
            std::abort();
    }
    return 0;
}
