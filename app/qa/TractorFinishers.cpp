#include "LevelFinishers.h"

#include "scenes/tractor/ShopScene.h"
#include "scenes/tractor/TrackterCleaningScene.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace finish;
using SpritePtr = std::shared_ptr<engine::Sprite>;

// Where nothing takes a touch: above the tractor, right of the buttons.
constexpr Vec2 kAside{600, 560};

std::string at(Vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// Level 5: the ten tools in the order their steps open one another, each brought in by its
// button (waiting for the second page to come up), then worked in one touch over everything
// still left for it. The drive that follows ends by itself.
class WashFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* wash = dynamic_cast<TrackterCleaningScene*>(&node);
        if (!wash)
            return {};
        for (int n : kOrder) {
            if (wash->isToolDone(n))
                continue;
            engine::Sprite& tool = wash->tool(n);
            if (!shown(tool)) {
                engine::Sprite& button = wash->button(n);
                const Vec2 b = centreOf(button);
                const bool reachable = shown(button) && b.y > 0 && b.y < 640 && button.getNumberOfRunningActions() == 0;
                return reachable ? Lines{tap(b)} : Lines{};
            }
            if (n == 1)
                // The pump works by itself once touched; wait while it does.
                return tool.getNumberOfRunningActions() > 0 ? Lines{} : Lines{tap(onTool(tool))};
            return workOver(tool, stops(*wash, n));
        }
        // Everything is done: a release lets the tractor shine if no release has yet.
        return wash->shineLayer->getNumberOfRunningActions() > 0 ? Lines{} : Lines{tap(kAside)};
    }

private:
    static constexpr int kOrder[] = {1, 6, 4, 5, 10, 3, 8, 2, 7, 9};

    // Inside the tool's box on the screen, clear of the button column.
    static Vec2 onTool(const engine::Sprite& tool) {
        const engine::Rect box = tool.getBoundingBox();
        const Vec2 c = centreOf(tool);
        return {std::clamp(c.x, std::max(box.minX(), 140.0f), std::min(box.maxX(), 960.0f)),
                std::clamp(c.y, std::max(box.minY(), 0.0f), std::min(box.maxY(), 640.0f))};
    }

    static void over(std::vector<Vec2>& out, const std::vector<SpritePtr>& marks, int moves) {
        for (const auto& mark : marks)
            for (int k = 0; k < moves; ++k)
                out.push_back({mark->getPositionX() + static_cast<float>(k % 2 ? 2 : -2), mark->getPositionY()});
    }
    static void rubbing(std::vector<Vec2>& out, const engine::Sprite& layer) {
        if (layer.getOpacity() == 0)
            return;
        for (int k = 0; k < 56; ++k)
            out.push_back({layer.getPositionX() + static_cast<float>(k % 2 ? 4 : -4), layer.getPositionY()});
    }

    // The points one touch of tool n passes over.
    static std::vector<Vec2> stops(TrackterCleaningScene& w, int n) {
        std::vector<Vec2> out;
        switch (n) {
        case 2:
            rubbing(out, *w.stainLayer);
            break;
        case 3:
            rubbing(out, *w.mudLayer);
            break;
        case 4:
            over(out, w.tool4Marks, 11);
            break;
        case 5:
            over(out, w.tool4Applied, 11);
            over(out, w.tool5Marks, 11);
            break;
        case 6:
            if (w.frontTyrePending)
                rubbing(out, *w.frontTyreDust);
            if (w.backTyrePending)
                rubbing(out, *w.backTyreDust);
            break;
        case 7:
            over(out, w.tool7Marks, 11);
            break;
        case 8:
            over(out, w.mudParticles, 11);
            break;
        case 9:
            over(out, w.tool7Applied, 11);
            break;
        default:
            over(out, w.tool5Applied, 11);
            break;
        }
        return out;
    }

    static Lines workOver(const engine::Sprite& tool, const std::vector<Vec2>& stops) {
        const Vec2 start = onTool(tool);
        Lines lines{"down " + at(start)};
        for (const Vec2& p : stops)
            lines.push_back("move " + at(p));
        lines.push_back("up " + at(stops.empty() ? start : stops.back()));
        return lines;
    }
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

void addTractorFinishers(const AddFinisher& add) {
    add("TrackterCleaningScene", [] { return std::make_unique<WashFinisher>(); });
    add("ShopScene", [] { return std::make_unique<ShopFinisher>(); });
}
