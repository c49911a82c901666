#include "GameHarness.h"
#include "OrchardPlay.h"

#include "nodes/Sprite.h"
#include "scenes/WashPlayer.h"
#include "scenes/farm/CakeScene.h"
#include "scenes/farm/CowWashScene.h"
#include "scenes/farm/PlantingScene.h"
#include "scenes/tractor/ShopScene.h"
#include "scenes/tractor/TrackterCleaningScene.h"
#include "scenes/trip/ClassroomScene.h"
#include "scenes/trip/ReadyScene.h"
#include "scenes/trip/RoomSettingScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// A finger that picks a thing is never quite still: if the thing already lay next to the place
// that takes it, the first wobble would drop it there before the child has carried it. Every
// draggable thing therefore lies, at home and at its full size, at least this far from the box
// that takes it.
namespace {

constexpr float kPickMargin = 12;

// The shortest distance between two boxes (0 when they touch or overlap): no move of one box
// shorter than this makes them overlap.
float distanceBetween(const engine::Rect& a, const engine::Rect& b) {
    const float dx = std::max({0.0f, a.minX() - b.maxX(), b.minX() - a.maxX()});
    const float dy = std::max({0.0f, a.minY() - b.maxY(), b.minY() - a.maxY()});
    return std::hypot(dx, dy);
}

template <class Layer>
Layer& layerOf(GameHarness& game) {
    return *dynamic_cast<Layer*>(game.layer());
}

template <class List>
engine::Node& nth(const List& list, int n) {
    return *list[static_cast<std::size_t>(n - 1)];
}

// Level 1: the bag opens after the intro, and the desk items start pulsing from their full size.
void openTheSchoolBag(GameHarness& game, int) {
    game.seconds(7.5);
    const engine::Vec2 bag = layerOf<ClassroomScene>(game).closedBag->getPosition();
    game.tap(bag.x, bag.y);
}
engine::Node& deskItem(GameHarness& game, int n) { return nth(layerOf<ClassroomScene>(game).tableItems, n); }
engine::Node& openBag(GameHarness& game, int) { return *layerOf<ClassroomScene>(game).openBag; }

// Level 3: the things wait from the start; only the owner's suitcase takes a thing.
void nothingToDo(GameHarness&, int) {}
engine::Node& looseThing(GameHarness& game, int n) { return nth(layerOf<ReadyScene>(game).looseItems, n); }
engine::Node& dadsSuitcase(GameHarness& game, int) { return *layerOf<ReadyScene>(game).dadSuitcase; }
engine::Node& kidsSuitcase(GameHarness& game, int) { return *layerOf<ReadyScene>(game).kidSuitcase; }
engine::Node& momsSuitcase(GameHarness& game, int) { return *layerOf<ReadyScene>(game).momSuitcase; }

// Level 4: the room is cleaned (window, duster over the three cobwebs, mop over the dirt) so
// that the outlines show, then the furnishing's button brings it in and it ends its slide.
void bringInTheFurnishing(GameHarness& game, int n) {
    auto& room = layerOf<RoomSettingScene>(game);
    const auto centre = [](const engine::Node& node) {
        const engine::Rect box = node.getBoundingBox();
        return engine::Vec2{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    };
    const auto tap = [&game](engine::Vec2 p) { game.tap(p.x, p.y); };
    const auto takeTool = [&](int tool) {
        tap(nth(room.trayButtons, tool).getPosition());
        const engine::Vec2 at = nth(room.pieces, tool).getPosition();
        game.down(at.x, at.y);
    };
    tap(room.closedWindow->getPosition());
    takeTool(4);
    for (const auto& web : room.cobwebs)
        game.move(centre(*web).x, centre(*web).y);
    game.up(0, 0);
    takeTool(7);
    const engine::Vec2 dirt = centre(*room.floorDirt);
    for (int k = 0; k < 60; ++k)
        game.move(dirt.x + static_cast<float>(k % 2), dirt.y);
    game.up(dirt.x, dirt.y);
    tap(nth(room.trayButtons, n).getPosition());
    game.seconds(1.1);
}
engine::Node& furnishing(GameHarness& game, int n) { return nth(layerOf<RoomSettingScene>(game).pieces, n); }
engine::Node& itsOutline(GameHarness& game, int n) { return nth(layerOf<RoomSettingScene>(game).pieceOutlines, n); }

// Level 8: tool n - 1 lies on its button once the button is pressed; it works on the spots it
// overlaps, so each tool keeps its margin from the nearest of them.
void takeTheTool(GameHarness& game, int n) {
    const engine::Vec2 home = CowWashScene::homePosition(n - 1);
    game.tap(home.x, home.y);
}
engine::Node& cowTool(GameHarness& game, int n) { return nth(layerOf<CowWashScene>(game).toolItems, n); }
engine::Node& nearestOf(GameHarness& game, int n, const std::vector<CowWashScene::SpritePtr>& spots) {
    const engine::Rect tool = cowTool(game, n).getBoundingBox();
    return **std::min_element(spots.begin(), spots.end(), [&](const auto& a, const auto& b) {
        return distanceBetween(tool, a->getBoundingBox()) < distanceBetween(tool, b->getBoundingBox());
    });
}
engine::Node& nearestBit(GameHarness& game, int n) {
    return nearestOf(game, n, layerOf<CowWashScene>(game).looseElements);
}
engine::Node& nearestInsect(GameHarness& game, int n) {
    return nearestOf(game, n, layerOf<CowWashScene>(game).insectSprites);
}
engine::Node& nearestSoapSpot(GameHarness& game, int n) {
    return nearestOf(game, n, layerOf<CowWashScene>(game).soapSpots);
}
engine::Node& nearestDropSpot(GameHarness& game, int n) {
    return nearestOf(game, n, layerOf<CowWashScene>(game).dropSpots);
}

// Level 9: the five ingredients are tapped and the cake cooks until it comes out with the
// fruits beside it.
void bakeTheCake(GameHarness& game, int) {
    auto& kitchen = layerOf<CakeScene>(game);
    for (const auto& ingredient : kitchen.tableTools)
        game.tap(ingredient->getPosition().x, ingredient->getPosition().y);
    game.seconds(18.5);
}
engine::Node& cakeFruit(GameHarness& game, int n) { return nth(layerOf<CakeScene>(game).cakeFruits, n); }
engine::Node& theCake(GameHarness& game, int) { return *layerOf<CakeScene>(game).cakeBase; }
// Level 7: the watering can works on the dug patches, so once every spot is dug it keeps its
// margin from the nearest of them; the fruit, ripe on the grown trees, keep theirs from the
// basket (fruit 1 to 8 the mangoes, 9 to 16 the apples, 17 to 24 the strawberries, 25 to 28
// the oranges). The spade is not here: the patches it digs only show once it digs them; its
// own test measures it at the top of its pulse.
void readyTheCan(GameHarness& game, int) { orchardplay::readyTheCan(game); }
void ripenTheFruit(GameHarness& game, int) { orchardplay::growTheOrchard(game); }
engine::Node& wateringCan(GameHarness& game, int) {
    return layerOf<PlantingScene>(game).tool(PlantingScene::kWateringCan);
}
engine::Node& nearestDugPatch(GameHarness& game, int) {
    auto& orchard = layerOf<PlantingScene>(game);
    const engine::Rect can = wateringCan(game, 0).getBoundingBox();
    return **std::min_element(orchard.dugPatches.begin(), orchard.dugPatches.end(), [&](const auto& a, const auto& b) {
        return distanceBetween(can, a->getBoundingBox()) < distanceBetween(can, b->getBoundingBox());
    });
}
engine::Node& ripeFruit(GameHarness& game, int n) {
    auto& orchard = layerOf<PlantingScene>(game);
    const std::vector<PlantingScene::SpritePtr>* lists[] = {&orchard.mangoFruits, &orchard.appleFruits,
                                                            &orchard.strawberryFruits, &orchard.orangeFruits};
    return nth(*lists[(n - 1) / 8], (n - 1) % 8 + 1);
}
engine::Node& basket(GameHarness& game, int) { return *layerOf<PlantingScene>(game).basketSprite; }

// Level 5: tool n slides in from the right; a tool of the second page comes once the first
// page is done. Each tool works on the boxes it overlaps, so it keeps its margin from the
// nearest of them where it ends its slide.
void bringInTheTool(GameHarness& game, int n) {
    wash::WashPlayer player(game);
    if (player.button(n).getPositionY() < 0)
        player.firstPage();
    player.bringIn(n);
}
engine::Node& washTool(GameHarness& game, int n) { return layerOf<TrackterCleaningScene>(game).tool(n); }
engine::Node& nearestOf(const engine::Node& tool, const std::vector<std::shared_ptr<engine::Sprite>>& boxes) {
    const engine::Rect at = tool.getBoundingBox();
    return **std::min_element(boxes.begin(), boxes.end(), [&](const auto& a, const auto& b) {
        return distanceBetween(at, a->getBoundingBox()) < distanceBetween(at, b->getBoundingBox());
    });
}
engine::Node& nearestFoam(GameHarness& game, int n) {
    return nearestOf(washTool(game, n), layerOf<TrackterCleaningScene>(game).tool4Marks);
}
engine::Node& nearestDrop(GameHarness& game, int n) {
    return nearestOf(washTool(game, n), layerOf<TrackterCleaningScene>(game).tool5Marks);
}
engine::Node& nearestPolish(GameHarness& game, int n) {
    return nearestOf(washTool(game, n), layerOf<TrackterCleaningScene>(game).tool7Marks);
}
engine::Node& nearestClod(GameHarness& game, int n) {
    return nearestOf(washTool(game, n), layerOf<TrackterCleaningScene>(game).mudParticles);
}
engine::Node& frontTyreDust(GameHarness& game, int) { return *layerOf<TrackterCleaningScene>(game).frontTyreDust; }
engine::Node& grime(GameHarness& game, int) { return *layerOf<TrackterCleaningScene>(game).stainLayer; }
engine::Node& mud(GameHarness& game, int) { return *layerOf<TrackterCleaningScene>(game).mudLayer; }
engine::Node& tractor(GameHarness& game, int) { return *layerOf<TrackterCleaningScene>(game).tractorSprite; }

// Level 6: the goods wait on the shelves; any good drops into the cart when it touches the
// cart's front.
engine::Node& shopGood(GameHarness& game, int n) { return nth(layerOf<ShopScene>(game).shopItems, n); }
engine::Node& cartFront(GameHarness& game, int) { return *layerOf<ShopScene>(game).cartFront; }

using NodeOf = engine::Node& (*)(GameHarness&, int n);

struct Level {
    const char* className;
    // Brings the level to where the thing can be picked at home and its target takes drops.
    void (*prepare)(GameHarness&, int n);
    NodeOf thing;
};

const Level kClassroom{"ClassroomScene", openTheSchoolBag, deskItem};
const Level kSuitcases{"ReadyScene", nothingToDo, looseThing};
const Level kRoom{"RoomSettingScene", bringInTheFurnishing, furnishing};
const Level kCowWash{"CowWashScene", takeTheTool, cowTool};
const Level kKitchen{"CakeScene", bakeTheCake, cakeFruit};
const Level kOrchardWatering{"PlantingScene", readyTheCan, wateringCan};
const Level kOrchardHarvest{"PlantingScene", ripenTheFruit, ripeFruit};
const Level kTractorWash{"TrackterCleaningScene", bringInTheTool, washTool};
const Level kShop{"ShopScene", nothingToDo, shopGood};

struct Row {
    const Level* level;
    int thing;
    const char* targetName;
    NodeOf target;
};

// clang-format off
const Row kRows[] = {
    {&kClassroom, 1, "open bag", openBag},
    {&kClassroom, 2, "open bag", openBag},
    {&kClassroom, 3, "open bag", openBag},
    {&kClassroom, 4, "open bag", openBag},
    {&kClassroom, 5, "open bag", openBag},
    {&kClassroom, 6, "open bag", openBag},
    {&kClassroom, 7, "open bag", openBag},
    {&kClassroom, 8, "open bag", openBag},
    {&kClassroom, 9, "open bag", openBag},
    {&kClassroom, 10, "open bag", openBag},
    {&kClassroom, 11, "open bag", openBag},
    {&kClassroom, 12, "open bag", openBag},
    {&kSuitcases, 1, "dad's suitcase", dadsSuitcase},
    {&kSuitcases, 2, "mom's suitcase", momsSuitcase},
    {&kSuitcases, 3, "dad's suitcase", dadsSuitcase},
    {&kSuitcases, 4, "kid's suitcase", kidsSuitcase},
    {&kSuitcases, 5, "kid's suitcase", kidsSuitcase},
    {&kSuitcases, 6, "mom's suitcase", momsSuitcase},
    {&kSuitcases, 7, "kid's suitcase", kidsSuitcase},
    {&kSuitcases, 8, "mom's suitcase", momsSuitcase},
    {&kSuitcases, 9, "dad's suitcase", dadsSuitcase},
    {&kRoom, 1, "its outline", itsOutline},
    {&kRoom, 2, "its outline", itsOutline},
    {&kRoom, 3, "its outline", itsOutline},
    {&kRoom, 5, "its outline", itsOutline},
    {&kRoom, 6, "its outline", itsOutline},
    {&kRoom, 8, "its outline", itsOutline},
    {&kRoom, 9, "its outline", itsOutline},
    {&kCowWash, 5, "the nearest loose bit", nearestBit},
    {&kCowWash, 4, "the nearest insect", nearestInsect},
    {&kCowWash, 1, "the nearest soap spot", nearestSoapSpot},
    {&kCowWash, 3, "the nearest soap spot", nearestSoapSpot},
    {&kCowWash, 3, "the nearest drop spot", nearestDropSpot},
    {&kCowWash, 2, "the nearest drop spot", nearestDropSpot},
    {&kKitchen, 1, "the cake", theCake},
    {&kKitchen, 2, "the cake", theCake},
    {&kKitchen, 3, "the cake", theCake},
    {&kOrchardWatering, 7, "the nearest dug patch", nearestDugPatch},
    {&kOrchardHarvest, 1, "the basket", basket},
    {&kOrchardHarvest, 2, "the basket", basket},
    {&kOrchardHarvest, 3, "the basket", basket},
    {&kOrchardHarvest, 4, "the basket", basket},
    {&kOrchardHarvest, 5, "the basket", basket},
    {&kOrchardHarvest, 6, "the basket", basket},
    {&kOrchardHarvest, 7, "the basket", basket},
    {&kOrchardHarvest, 8, "the basket", basket},
    {&kOrchardHarvest, 9, "the basket", basket},
    {&kOrchardHarvest, 10, "the basket", basket},
    {&kOrchardHarvest, 11, "the basket", basket},
    {&kOrchardHarvest, 12, "the basket", basket},
    {&kOrchardHarvest, 13, "the basket", basket},
    {&kOrchardHarvest, 14, "the basket", basket},
    {&kOrchardHarvest, 15, "the basket", basket},
    {&kOrchardHarvest, 16, "the basket", basket},
    {&kOrchardHarvest, 17, "the basket", basket},
    {&kOrchardHarvest, 18, "the basket", basket},
    {&kOrchardHarvest, 19, "the basket", basket},
    {&kOrchardHarvest, 20, "the basket", basket},
    {&kOrchardHarvest, 21, "the basket", basket},
    {&kOrchardHarvest, 22, "the basket", basket},
    {&kOrchardHarvest, 23, "the basket", basket},
    {&kOrchardHarvest, 24, "the basket", basket},
    {&kOrchardHarvest, 25, "the basket", basket},
    {&kOrchardHarvest, 26, "the basket", basket},
    {&kOrchardHarvest, 27, "the basket", basket},
    {&kOrchardHarvest, 28, "the basket", basket},
    {&kTractorWash, 2, "the grime", grime},
    {&kTractorWash, 3, "the mud", mud},
    {&kTractorWash, 4, "the nearest foam", nearestFoam},
    {&kTractorWash, 5, "the nearest foam", nearestFoam},
    {&kTractorWash, 5, "the nearest drop", nearestDrop},
    {&kTractorWash, 6, "the front tyre's dust", frontTyreDust},
    {&kTractorWash, 7, "the tractor", tractor},
    {&kTractorWash, 8, "the nearest clod", nearestClod},
    {&kTractorWash, 9, "the nearest polish", nearestPolish},
    {&kTractorWash, 10, "the nearest drop", nearestDrop},
    {&kShop, 1, "the cart's front", cartFront},
    {&kShop, 2, "the cart's front", cartFront},
    {&kShop, 3, "the cart's front", cartFront},
    {&kShop, 4, "the cart's front", cartFront},
    {&kShop, 5, "the cart's front", cartFront},
    {&kShop, 6, "the cart's front", cartFront},
};
// clang-format on

TEST(PickMargin, EveryThingLiesClearOfTheBoxThatTakesIt) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.level->className) + " thing " + std::to_string(row.thing) + " and " +
                     row.targetName);
        GameHarness game;
        game.start(row.level->className);
        ASSERT_NE(game.layer(), nullptr);
        row.level->prepare(game, row.thing);
        ASSERT_EQ(game.runningClass(), row.level->className);
        const engine::Node& thing = row.level->thing(game, row.thing);
        const engine::Node& target = row.target(game, row.thing);
        ASSERT_TRUE(thing.isVisible()) << "the thing can be picked";
        ASSERT_TRUE(target.isVisible()) << "its target takes drops";
        // A thing that pulses to say "take me" is measured at the top of its pulse.
        if (thing.getScaleX() > 1)
            for (int frame = 0; frame < 120 && thing.getScaleX() < 1.099f; ++frame)
                game.frames(1);
        ASSERT_GE(thing.getScaleX(), 1) << "measured at its full size";
        const float margin = distanceBetween(thing.getBoundingBox(), target.getBoundingBox());
        EXPECT_GE(margin, kPickMargin);
    }
}

} // namespace
