#include "LevelFinishers.h"

#include "scenes/tractor/ShopScene.h"
#include "scenes/tractor/TrackterCleaningScene.h"
#include "scenes/tractor/TruckRunningScene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace finish;

// Where nothing takes a touch: above the tractor, right of the buttons.
constexpr Vec2 kAside{600, 560};

std::string at(Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Level 5: the ten steps in the order of the wash's table, each tool brought in by its button
// (waiting for the second page to come up), then worked in one touch over everything still
// left for it, a few more moves over each picture than it needs. The drive that follows ends
// by itself.
class WashFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* wash = dynamic_cast<TrackterCleaningScene*>(&node);
        if (!wash)
            return {};
        if (const auto* next = wash->nextStep()) {
            const auto& step = *next;
            const int n = step.tool;
            engine::Sprite& tool = wash->tool(n);
            if (!shown(tool)) {
                engine::Sprite& button = wash->button(n);
                const Vec2 b = centreOf(button);
                const bool reachable = shown(button) && b.y > 0 && b.y < 640 && button.getNumberOfRunningActions() == 0;
                return reachable ? Lines{tap(b)} : Lines{};
            }
            if (!step.move)
                // A tool that works by itself once touched (the pump): wait while it does.
                return tool.getNumberOfRunningActions() > 0 ? Lines{} : Lines{tap(wash->touchPointOn(n))};
            std::vector<Vec2> stops;
            const float reach = step.moves > kMarkMoves ? 4.0f : 2.0f;
            for (const auto& picture : (wash->*step.left)())
                rubOver(stops, picture->getPosition(), step.moves + step.moves / 10, reach);
            return rubAlong(wash->touchPointOn(n), stops);
        }
        // Everything is done: a release lets the tractor shine if no release has yet.
        return wash->shineLayer->getNumberOfRunningActions() > 0 ? Lines{} : Lines{tap(kAside)};
    }

private:
    // A mark comes up or goes in ten moves; a layer takes more, and wider ones.
    static constexpr int kMarkMoves = 10;
};

// The drive that follows the wash goes on by itself.
class DriveFinisher : public Finisher {
public:
    Lines next(engine::Node&) override { return {}; }
};

// Level 6: every good not yet touching the cart's front dragged onto it; when all are in, a
// release ends the level (a drop made in a cancelled touch waits for one).
class ShopFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* shop = dynamic_cast<ShopScene*>(&node);
        if (!shop)
            return {};
        const engine::Rect front = shop->cartFront->getBoundingBox();
        if (shop->placedCount < ShopScene::kGoodsCount) {
            for (const auto& good : shop->shopItems)
                if (!good->getBoundingBox().intersectsRect(front))
                    return drag(centreOf(*good), centreOf(*shop->cartFront));
            // All in the cart with drops still to make: take one out and let it drop again.
            const Vec2 in = centreOf(*shop->shopItems.back());
            return {"down " + at(in), "move " + at({in.x + 2, in.y}), "up " + at({in.x + 2, in.y})};
        }
        return {tap(kAside)};
    }
};

} // namespace

QUILLMERE_FINISHES(TrackterCleaningScene, WashFinisher);
QUILLMERE_FINISHES(TruckRunningScene, DriveFinisher);
QUILLMERE_FINISHES(ShopScene, ShopFinisher);
