/*
 * Turns the kept text into a level and back, over whatever storage kept_ stands for. A load always
 * yields a level: a problem becomes a note beside the default level 1. Keeping goes through the
 * storage's update, so the comparison with the kept level and the replacement belong to one
 * operation, and parse() judges the text in both cases.
 */
#include "KeptProgress.h"

#include "common/Levels.h"
#include "util/PrintableText.h"

#include <charconv>

namespace desktop {

KeptProgress::Loaded KeptProgress::load() const {
    Loaded loaded;
    std::string text;
    std::string error;
    switch (kept_->read(text, error)) {
    case KeptText::Read::Missing:
        loaded.note = "no kept progress yet (" + where() + "): starting at level 1";
        return loaded;
    case KeptText::Read::Failed:
        loaded.note = error + ": starting at level 1";
        return loaded;
    case KeptText::Read::Ok:
        break;
    }
    if (const auto level = parse(text, error))
        loaded.level = *level;
    else
        loaded.note = "the kept progress in " + where() + " is unusable (" + error + "): starting at level 1";
    return loaded;
}

bool KeptProgress::keep(int level, std::string& error) const {
    // Refused here because parse() would reject the same number at the next load.
    if (level < 1 || level > levels::count()) {
        error = "level " + std::to_string(level) + " is not one to keep";
        return false;
    }
    return kept_->update(
        [level](const std::optional<std::string>& now) -> std::optional<std::string> {
            std::string unusable;
            // Missing or unusable text gives no level, so any valid level replaces it. With 5
            // kept, 3 and 5 change nothing and 6 is written.
            const std::optional<int> kept = now ? parse(*now, unusable) : std::nullopt;
            if (kept && *kept >= level)
                return std::nullopt;
            return format(level);
        },
        error);
}

// Written directly, since keep() would leave a higher level in place.
bool KeptProgress::startOver(std::string& error) const { return kept_->write(format(1), error); }

std::optional<int> KeptProgress::parse(const std::string& text, std::string& error) {
    const auto values = parseKeyValues(text, error);
    if (!values)
        return std::nullopt;
    const auto found = values->find("level");
    if (found == values->end()) {
        error = "no level in it";
        return std::nullopt;
    }
    const std::string& value = found->second;
    int level = 0;
    const auto [end, result] = std::from_chars(value.data(), value.data() + value.size(), level);
    // The number must fill the whole value: "12x" stops early and a number too large for an int
    // reports an error, so both are refused here. "-3" passes and falls to the range check below.
    if (result != std::errc() || end != value.data() + value.size()) {
        error = "the level '" + engine::printable(value) + "' is not a whole number";
        return std::nullopt;
    }
    if (level < 1 || level > levels::count()) {
        error = "level " + engine::printable(value) + " is not one of 1 to " + std::to_string(levels::count());
        return std::nullopt;
    }
    return level;
}

std::string KeptProgress::format(int level) {
    return "# Quillmere: the highest open level on the level map\nlevel " + std::to_string(level) + "\n";
}

} // namespace desktop
