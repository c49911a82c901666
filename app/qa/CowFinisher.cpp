#include "LevelFinishers.h"

#include "scenes/farm/CowWashScene.h"

#include <string>

namespace {

using C = CowWashScene;
using namespace finish;

// Level 8: brush, net, sponge, shower and towel in the order each step opens the next, each
// worked over every spot still left for it, then the feed box.
class CowFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* cow = dynamic_cast<C*>(&node);
        if (!cow)
            return {};
        for (int n : {C::kBrush, C::kNet, C::kSponge, C::kShower, C::kTowel}) {
            if (cow->toolDone[static_cast<std::size_t>(n)])
                continue;
            const auto& tool = cow->toolItems[static_cast<std::size_t>(n)];
            if (cow->activeTool != tool || !shown(*tool) || !cow->busy) {
                const auto& button = cow->toolButtons[static_cast<std::size_t>(n)];
                return shown(*button) ? Lines{tap(centreOf(*button))} : Lines{};
            }
            return workOver(*tool, spotsFor(*cow, n));
        }
        if (cow->feedBox->isVisible() && cow->feedBox->getOpacity() == 255 && !fed_) {
            fed_ = true;
            return {tap(centreOf(*cow->feedBox))};
        }
        return {};
    }

private:
    static std::vector<C::SpritePtr> spotsFor(C& cow, int n) {
        switch (n) {
        case C::kBrush:
            return cow.looseElements;
        case C::kNet:
            return cow.insectSprites;
        case C::kSponge:
            return cow.soapSpots;
        case C::kShower: {
            auto spots = cow.latheredSpots;
            spots.insert(spots.end(), cow.dropSpots.begin(), cow.dropSpots.end());
            return spots;
        }
        default:
            return cow.wetDrops;
        }
    }

    // One touch: down on the tool, a dozen small moves over each spot, up at the last one.
    static Lines workOver(const engine::Sprite& tool, const std::vector<C::SpritePtr>& spots) {
        auto at = [](engine::Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
        Lines lines{"down " + at(centreOf(tool))};
        engine::Vec2 last = centreOf(tool);
        for (const auto& spot : spots) {
            const engine::Vec2 c = centreOf(*spot);
            for (int k = 0; k < 12; ++k) {
                last = {c.x + static_cast<float>(k % 2 ? 2 : -2), c.y};
                lines.push_back("move " + at(last));
            }
        }
        lines.push_back("up " + at(last));
        return lines;
    }

    bool fed_ = false;
};

} // namespace

void addCowFinishers(const AddFinisher& add) {
    add("CowWashScene", [] { return std::make_unique<CowFinisher>(); });
}
