#include "LevelFinishers.h"

#include "scenes/farm/CowWashScene.h"

#include <string>

namespace {

using C = CowWashScene;
using namespace finish;

// Level 8: the five steps in the order of the wash's table, each tool chosen by its button and
// worked over every spot still left for it, then the feed box.
class CowFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* cow = dynamic_cast<C*>(&node);
        if (!cow)
            return {};
        if (const auto* next = cow->nextStep()) {
            const int n = next->tool;
            const auto& tool = cow->toolItems[static_cast<std::size_t>(n)];
            if (cow->activeTool != tool || !shown(*tool) || !cow->busy) {
                const auto& button = cow->toolButtons[static_cast<std::size_t>(n)];
                return shown(*button) ? Lines{tap(centreOf(*button))} : Lines{};
            }
            // A dozen small moves over each spot, more than any spot needs.
            std::vector<Vec2> stops;
            for (const auto& spot : (cow->*next->left)())
                rubOver(stops, centreOf(*spot), kRubs, 2);
            return rubAlong(centreOf(*tool), stops);
        }
        if (cow->feedBox->isVisible() && cow->feedBox->getOpacity() == 255 && !fed_) {
            fed_ = true;
            return {tap(centreOf(*cow->feedBox))};
        }
        return {};
    }

private:
    static constexpr int kRubs = 12;
    bool fed_ = false;
};

} // namespace

QUILLMERE_FINISHES(CowWashScene, CowFinisher);
