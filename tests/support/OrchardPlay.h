#pragma once

#include "GameHarness.h"
#include "math/Geometry.h"

// The orchard (level 7) played by the book, for the tests and benchmarks that need it at a
// given step: its places as the level lays them out, and the touches of each step.
namespace orchardplay {

using engine::Vec2;

// clang-format off
constexpr Vec2 kSpadeHome{559.4366f, 184};
constexpr Vec2 kRakeHome{607.3239f, 55.000015f};
constexpr Vec2 kCanHome{659.71826f, 178};
constexpr Vec2 kBagHomes[4] = {{313.2394f, 172.00003f}, {441.6901f, 160}, {473.80286f, 110}, {366.47885f, 103.999985f}};
constexpr Vec2 kPourPlaces[4] = {{496.61966f, 255.00002f}, {772.9577f, 68.00003f}, {221.97177f, 47.00003f}, {152.67596f, 220.00002f}};
constexpr Vec2 kRakePath[4] = {{513.80286f, 147}, {480.84515f, 199}, {402.25354f, 144}, {360.00006f, 210.99994f}};
// clang-format on
constexpr Vec2 kBasket{472.1127f, 115.999985f};
// Empty sky: a touch there takes nothing.
constexpr Vec2 kSky{480, 600};

// The four planting spots: patches 1 and 2 together, then 3, 4 and 5.
constexpr Vec2 kDoubleSpot{183.09863f, 21};
constexpr Vec2 kPatch3{470.42258f, 229.00002f};
constexpr Vec2 kPatch4{738.3099f, 43.000046f};
constexpr Vec2 kPatch5{103.66202f, 186.00002f};
// Moves over a spot that dig it out: ten steps of 25; the double spot's two patches rise
// twice a move, the second finishing a move after the first.
constexpr int kMovesToDig = 10;
constexpr int kMovesToDigDoubleSpot = 6;

constexpr double kRakeRunSeconds = 8;
constexpr double kBagRunSeconds = 4;
constexpr double kFruitFadeSeconds = 4;

// Works whatever the finger holds to and fro over a spot.
inline void rub(GameHarness& game, Vec2 spot, int moves) {
    for (int k = 0; k < moves; ++k)
        game.move(spot.x + (k % 2 ? 4.0f : -4.0f), spot.y);
}

// Takes the spade and digs every spot; the finger stays down.
inline void digEverySpot(GameHarness& game) {
    game.down(kSpadeHome.x, kSpadeHome.y);
    rub(game, kPatch3, kMovesToDig);
    rub(game, kPatch4, kMovesToDig);
    rub(game, kDoubleSpot, kMovesToDigDoubleSpot);
    rub(game, kPatch5, kMovesToDig);
}

inline void runRake(GameHarness& game) {
    game.tap(kRakeHome.x, kRakeHome.y);
    game.seconds(kRakeRunSeconds + 0.1);
}

inline void pourEveryBag(GameHarness& game) {
    for (Vec2 home : kBagHomes)
        game.tap(home.x, home.y);
    game.seconds(kBagRunSeconds + 0.1);
}

// Every spot dug, the rake run, the bags poured and a lift since: the can is ready to water.
inline void readyTheCan(GameHarness& game) {
    digEverySpot(game);
    game.up(kPatch5.x, kPatch5.y);
    runRake(game);
    pourEveryBag(game);
    game.tap(kSky.x, kSky.y);
}

// Then watered: the trees grow and the fruit come in, ripe once their fade-in is over.
inline void growTheOrchard(GameHarness& game, bool waitForTheFruit = true) {
    readyTheCan(game);
    game.down(kCanHome.x, kCanHome.y);
    game.move(kPatch3.x, kPatch3.y);
    game.move(kPatch4.x, kPatch4.y);
    game.move(kDoubleSpot.x, kDoubleSpot.y);
    game.up(kDoubleSpot.x, kDoubleSpot.y);
    if (waitForTheFruit)
        game.seconds(kFruitFadeSeconds + 0.1);
}

} // namespace orchardplay
