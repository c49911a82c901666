#include "LevelFinishers.h"

#include "scenes/farm/CakeScene.h"

namespace {

using namespace finish;

// A spot of the worktop's front edge where nothing lies: a tap there is only a release.
constexpr Vec2 kNothingHere{620, 20};

// Level 9: every ingredient not yet on its way tapped, the cooking waited for, each fruit still
// beside the cake dragged onto it, the knife dragged onto the cream, the piece tapped. The
// cream and knife come out, and the piece is served, at a release.
class CakeFinisher : public Finisher {
public:
    Lines next(engine::Node& node) override {
        auto* c = dynamic_cast<CakeScene*>(&node);
        if (!c)
            return {};
        for (std::size_t k = 0; k < c->tableTools.size(); ++k)
            if (shown(*c->tableTools[k]) && !c->toolStarted[k])
                return {tap(centreOf(*c->tableTools[k]))};
        if (!shown(*c->cakeBase))
            return {}; // the ingredients pour, the cake cooks
        for (int k = 1; k <= CakeScene::kFruitCount; ++k) {
            const auto& fruit = c->cakeFruits[static_cast<std::size_t>(k - 1)];
            if (shown(*fruit) && !c->isOnTheCake(k))
                return drag(centreOf(*fruit), centreOf(*c->cakeBase));
        }
        if (!c->cutDone) {
            if (!shown(*c->knifeSprite))
                return {tap(kNothingHere)};
            return drag(centreOf(*c->knifeSprite), centreOf(*c->cakeTopping));
        }
        if (c->servePending)
            return {tap(kNothingHere)};
        if (!c->leaveScheduled && shown(*c->cakePiece) && c->cakePiece->getScale() > 0)
            return {tap(centreOf(*c->cakePiece))};
        return {}; // the piece flies and the level map comes
    }
};

} // namespace

QUILLMERE_FINISHES(CakeScene, CakeFinisher);
