#pragma once

#include "GameHarness.h"

#include "director/Director.h"
#include "math/Geometry.h"

#include <functional>
#include <random>

// A careless child at the screen, for the levels' careless tests: seeded random touches with
// up to three fingers (downs, moves, ups, cancels), the back key, and the game sent to the
// background in the middle of a drag, each at a place `aim` chooses. It stops early when
// `over` says the level has ended.
inline void playCarelessly(
    GameHarness& game, unsigned seed, int events, const std::function<engine::Vec2(std::mt19937&)>& aim,
    const std::function<bool()>& over = [] { return false; }) {
    std::mt19937 rnd(seed);
    for (int step = 0; step < events && !over(); ++step) {
        const engine::Vec2 p = aim(rnd);
        const int finger = static_cast<int>(rnd() % 3);
        switch (rnd() % 9) {
        case 0:
        case 1:
            game.down(p.x, p.y, finger);
            break;
        case 2:
        case 3:
        case 4:
            game.move(p.x, p.y, finger);
            break;
        case 5:
            game.up(p.x, p.y, finger);
            break;
        case 6:
            game.cancel(p.x, p.y, finger);
            break;
        case 7:
            game.key(6);
            break;
        default:
            game.director().stopAnimation();
            game.director().queueInput({engine::InputEvent::Type::Move, finger, {p.x, p.y}});
            game.frames(30);
            game.director().startAnimation();
            game.frames(1 + static_cast<int>(rnd() % 90));
            break;
        }
    }
}

// Anywhere on the screen or a little past its edges.
inline engine::Vec2 anywhere(std::mt19937& rnd) {
    return {static_cast<float>(-100 + static_cast<int>(rnd() % 1160)),
            static_cast<float>(-100 + static_cast<int>(rnd() % 840))};
}
