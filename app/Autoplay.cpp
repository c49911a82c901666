#include "Autoplay.h"

#include <array>
#include <string_view>

namespace {

// One piece of the story each. Waits leave time for the transitions (2 s fades, the loading
// screen's 12 s countdown) and for the intro animations of each level.
constexpr std::array<std::string_view, 2> kStory = {
    // Title screen: the title drops in, then play. The loading screen goes on when its countdown
    // runs out and hands over to the level map.
    "echo title screen\n"
    "wait 4\n"
    "tap 791 177\n"
    "wait 16\n",
    "echo level map\n"
    "wait 2\n",
};

} // namespace

std::string autoplayScript() {
    std::string script;
    for (const auto& piece : kStory)
        script += piece;
    return script;
}
