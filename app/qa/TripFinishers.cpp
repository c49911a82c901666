#include "LevelFinishers.h"

#include "scenes/trip/ClassroomScene.h"
#include "scenes/trip/ReadyScene.h"
#include "scenes/trip/RoomSettingScene.h"
#include "scenes/trip/TravelSelectionScene.h"

#include <array>

namespace {

using namespace finish;

template <class Scene>
Scene* as(engine::Node& node) {
    return dynamic_cast<Scene*>(&node);
}

// Level 1: the bag opened once the intro is over, then every piece still on the desks into it.
class ClassroomFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* c = as<ClassroomScene>(node);
        if (!c || !c->isIntroOver)
            return {};
        if (!c->isBagOpen)
            return {tap(centreOf(*c->closedBag))};
        for (const auto& item : c->tableItems)
            if (shown(*item))
                return drag(centreOf(*item), centreOf(*c->openBag));
        return {};
    }
};

// Level 2: the page in front, once no page is turning, until the farm is chosen.
class TravelFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* t = as<TravelSelectionScene>(node);
        if (!t || shown(*t->choiceTick))
            return {};
        for (const auto& page : {t->villagePage, t->seasidePage, t->farmPage})
            if (page->getNumberOfRunningActions() > 0)
                return {};
        for (const auto& page : {t->villagePage, t->seasidePage, t->farmPage})
            if (shown(*page) && page->getOpacity() > 0 && page->getBoundingBox().size.width > 0)
                return {tap(centreOf(*page))};
        return {};
    }
};

// Level 3: each thing still out tried on the three suitcases in turn; only its owner's takes it.
class SuitcaseFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* r = as<ReadyScene>(node);
        if (!r)
            return {};
        const std::array<engine::Sprite*, 3> suitcases{r->dadSuitcase.get(), r->kidSuitcase.get(),
                                                       r->momSuitcase.get()};
        for (const auto& item : r->looseItems) {
            if (!shown(*item))
                continue;
            const int tried = attempts_++;
            return drag(centreOf(*item), centreOf(*suitcases[static_cast<std::size_t>(tried % 3)]));
        }
        return {};
    }

private:
    int attempts_ = 0;
};

// Level 4: the window, the tray, the duster over every cobweb, the mop over the dirt, then each
// furnishing from the tray onto its outline.
class RoomFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* r = as<RoomSettingScene>(node);
        if (!r)
            return {};
        if (!r->isWindowOpen)
            return {tap(centreOf(*r->closedWindow))};
        if (!r->isTrayShown)
            return {tap({480, 600})};
        // A tool already out of the tray is used first: the tray hands out nothing else.
        const bool dusterOut = shown(*r->pieces[kDuster - 1]) && !r->areCobwebsDone;
        const bool mopOut = shown(*r->pieces[kMop - 1]) && !r->isFloorDone;
        if (dusterOut || (!r->areCobwebsDone && !mopOut))
            return useTool(*r, kDuster);
        if (!r->isFloorDone)
            return useTool(*r, kMop);
        if (r->floorState < 2)
            return {tap({480, 600})};
        for (int n : {1, 2, 3, 5, 6, 8, 9}) {
            if (!r->piecePending[static_cast<std::size_t>(n - 1)])
                continue;
            const auto& piece = r->pieces[static_cast<std::size_t>(n - 1)];
            if (!shown(*piece)) {
                if (r->isBusy)
                    continue; // another piece is out: that one first
                return takeFromTray(*r, n);
            }
            if (piece->getNumberOfRunningActions() > 0)
                return {}; // still sliding in
            return drag(centreOf(*piece), centreOf(*r->pieceOutlines[static_cast<std::size_t>(n - 1)]));
        }
        return {tap({480, 600})}; // the release after the last task ends the level
    }

private:
    static constexpr int kDuster = 4;
    static constexpr int kMop = 7;

    static Lines takeFromTray(RoomSettingScene& r, int n) {
        const auto& button = r.trayButtons[static_cast<std::size_t>(n - 1)];
        if (!shown(*button))
            return {};
        return {tap(centreOf(*button))};
    }

    static Lines useTool(RoomSettingScene& r, int n) {
        const auto& tool = r.pieces[static_cast<std::size_t>(n - 1)];
        if (!shown(*tool))
            return takeFromTray(r, n);
        // One touch that sweeps over every place the tool works on, back and forth.
        const Vec2 start = centreOf(*tool);
        Lines lines{"down " + std::to_string(start.x) + " " + std::to_string(start.y)};
        std::vector<Vec2> stops;
        if (n == kDuster) {
            for (const auto& web : r.cobwebs)
                stops.push_back(web->getPosition());
        } else {
            const Vec2 dirt = r.floorDirt->getPosition();
            for (int k = 0; k < 30; ++k) {
                stops.push_back({dirt.x - 20, dirt.y});
                stops.push_back({dirt.x + 20, dirt.y});
            }
        }
        for (const Vec2& p : stops)
            lines.push_back("move " + std::to_string(p.x) + " " + std::to_string(p.y));
        const Vec2 end = stops.empty() ? start : stops.back();
        lines.push_back("up " + std::to_string(end.x) + " " + std::to_string(end.y));
        return lines;
    }
};

} // namespace

QUILLMERE_FINISHES(ClassroomScene, ClassroomFinisher);
QUILLMERE_FINISHES(TravelSelectionScene, TravelFinisher);
QUILLMERE_FINISHES(ReadyScene, SuitcaseFinisher);
QUILLMERE_FINISHES(RoomSettingScene, RoomFinisher);
