#include "Autoplay.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

struct EmbeddedText {
    const char* name;
    const char* text;
};
extern const EmbeddedText kLevelWalkthroughs[];
extern const std::size_t kLevelWalkthroughs_count;

namespace {

// How each level is entered from the level map: the button to tap, the scene its walkthrough
// starts in, and how long the way in takes (a 2 s fade; levels 3, 6 and 8 pass through the
// loading screen's 12 s countdown and its 1 s fade as well).
struct Level {
    int number;
    const char* scene;
    float buttonX, buttonY;
    double entrySeconds;
};

constexpr Level kLevels[] = {
    {1, "ClassroomScene", 117.5f, 114, 2.2},
    {2, "TravelSelectionScene", 843.4f, 110, 2.2},
    {3, "ReadyScene", 532.4f, 141, 15.4},
    {4, "RoomSettingScene", 808.7f, 302, 2.2},
    {5, "TrackterCleaningScene", 550.1f, 338, 2.2},
    {6, "ShopScene", 328.7f, 329, 15.4},
    {7, "PlantingScene", 103.9f, 428, 2.2},
    {8, "CowWashScene", 480, 517, 15.4},
    {9, "CakeScene", 751.3f, 501, 2.2},
};

// The value of a "# key: value" header line of a walkthrough, or empty.
std::string header(std::string_view text, std::string_view key) {
    std::istringstream in{std::string(text)};
    const std::string prefix = "# " + std::string(key) + ":";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            std::string value = line.substr(prefix.size());
            const auto first = value.find_first_not_of(' ');
            return first == std::string::npos ? std::string() : value.substr(first);
        }
    }
    return {};
}

// The level's own walkthrough: the one that starts in its scene with nothing opened before.
const char* walkthroughFor(const Level& level) {
    for (std::size_t i = 0; i < kLevelWalkthroughs_count; ++i) {
        const std::string_view text = kLevelWalkthroughs[i].text ? kLevelWalkthroughs[i].text : "";
        if (header(text, "start") == level.scene && header(text, "level").empty())
            return kLevelWalkthroughs[i].text;
    }
    return nullptr;
}

// The touches of a walkthrough without its screenshots and dumps.
std::string touchesOf(const char* walkthrough) {
    std::istringstream in(walkthrough);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (line.compare(first, 4, "shot") == 0 || line.compare(first, 4, "dump") == 0)
            continue;
        out += line.substr(first) + "\n";
    }
    return out;
}

std::string number(double value) {
    std::ostringstream s;
    s << value;
    return s.str();
}

} // namespace

std::string autoplayScript() {
    // The title drops in; play; the loading screen counts down (no advert closes it early) and
    // fades to the level map.
    std::string script = "echo title screen\nwait 1\ntap 791 177\nwait 15.5\necho level map\n";
    for (const Level& level : kLevels) {
        const char* walkthrough = walkthroughFor(level);
        if (!walkthrough)
            break; // the story goes as far as the levels the game has
        script += "echo level " + std::to_string(level.number) + "\n";
        script += "tap " + number(level.buttonX) + " " + number(level.buttonY) + "\n";
        script += "wait " + number(level.entrySeconds) + "\n";
        script += touchesOf(walkthrough);
    }
    script += "echo story played\nwait 1\n";
    return script;
}
