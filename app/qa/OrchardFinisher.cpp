#include "LevelFinishers.h"

#include "scenes/farm/PlantingScene.h"

#include <algorithm>
#include <string>

namespace {

using namespace finish;

constexpr Vec2 kSky{480, 600};
// Moves over each patch still to dig: more than the ten steps any patch needs.
constexpr int kRubs = 12;

std::string at(const char* type, Vec2 p) {
    return std::string(type) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// A tool's run is under way when it has more than its pulse running.
bool running(const engine::Node& tool) { return tool.getNumberOfRunningActions() > 1; }

// Level 7, from wherever the child left it: the spade over every patch still to dig, the rake,
// the bags, the can over the first three dug patches, then every fruit into the basket.
class OrchardFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* p = dynamic_cast<PlantingScene*>(&node);
        if (!p)
            return {};
        if (p->isPending(PlantingScene::kSpade))
            return p->diggingPatches.empty() ? Lines{tap(kSky)} : dig(*p);
        if (p->isPending(PlantingScene::kRake))
            return running(p->tool(PlantingScene::kRake)) ? Lines{}
                                                          : Lines{tap(centreOf(p->tool(PlantingScene::kRake)))};
        for (int n = PlantingScene::kFirstBag; n <= PlantingScene::kLastBag; ++n)
            if (p->isPending(n) && !running(p->tool(n)))
                return {tap(centreOf(p->tool(n)))};
        for (int n = PlantingScene::kFirstBag; n <= PlantingScene::kLastBag; ++n)
            if (p->isPending(n))
                return {}; // still pouring
        if (p->isPending(PlantingScene::kWateringCan))
            return p->wateringUnlocked ? water(*p) : Lines{tap(kSky)};
        for (const auto* list : {&p->mangoFruits, &p->appleFruits, &p->strawberryFruits, &p->orangeFruits})
            for (const auto& fruit : *list)
                if (shown(*fruit))
                    return drag(centreOf(*fruit), centreOf(*p->basketSprite));
        return {tap(kSky)}; // the lift after the last fruit ends the level
    }

private:
    // One touch that takes the tool and works it over each place in turn.
    static Lines workOver(const engine::Node& tool, const std::vector<Vec2>& places, int rubs) {
        Lines lines{at("down", centreOf(tool))};
        for (const Vec2& place : places)
            for (int k = 0; k < rubs; ++k)
                lines.push_back(at("move", {place.x + (k % 2 ? 4.0f : -4.0f), place.y}));
        lines.push_back(at("up", places.empty() ? centreOf(tool) : places.back()));
        return lines;
    }

    static Lines dig(PlantingScene& p) {
        std::vector<Vec2> places;
        for (const auto& patch : p.diggingPatches)
            places.push_back(patch->getPosition());
        return workOver(p.tool(PlantingScene::kSpade), places, kRubs);
    }

    static Lines water(PlantingScene& p) {
        std::vector<Vec2> places;
        for (std::size_t n = 0; n < std::min<std::size_t>(p.dugPatches.size(), p.wateredHoles.size()); ++n)
            places.push_back(p.dugPatches[n]->getPosition());
        return workOver(p.tool(PlantingScene::kWateringCan), places, 1);
    }
};

} // namespace

QUILLMERE_FINISHES(PlantingScene, OrchardFinisher);
