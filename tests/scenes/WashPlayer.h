#pragma once

#include "GameHarness.h"

#include "math/Geometry.h"
#include "nodes/Sprite.h"
#include "scenes/tractor/TrackterCleaningScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The tractor wash played on a harness, each step by the touches a child makes: the scene
// tests and the benchmarks share it.
namespace wash {

using engine::Vec2;

inline const Vec2 kToolIn{880, 400};
inline const Vec2 kToolWaiting{1000, 400};
inline const Vec2 kPumpAtTyre{553.52124f, 143};
inline const Vec2 kFrontDust{662.2535f, 111};
inline const Vec2 kBackDust{309.85928f, 141};
inline const Vec2 kMud{483.94366f, 317};
inline const Vec2 kStain{510.1409f, 263};

// Plays the wash on a harness: the touches of each step, as a child would make them.
class WashPlayer {
public:
    explicit WashPlayer(GameHarness& g) : game(g) {}

    void begin() { game.start("TrackterCleaningScene"); }
    TrackterCleaningScene* scene() { return dynamic_cast<TrackterCleaningScene*>(game.layer()); }
    engine::Sprite& tool(int n) { return scene()->tool(n); }
    engine::Sprite& button(int n) { return scene()->button(n); }

    void at(Vec2 p, int id = 0) { game.move(p.x, p.y, id); }
    // Touches button n where it stands now and lets the tool end its slide.
    // A child can touch only what is on the screen.
    void bringIn(int n) {
        const Vec2 b = button(n).getPosition();
        if (b.y < 0 || b.y > 640)
            ADD_FAILURE() << "button " << n << " is off the screen";
        game.tap(b.x, b.y);
        game.seconds(2.1);
    }
    // Where a finger touches tool n: inside its box on the screen, clear of the buttons.
    Vec2 onTool(int n) { return scene()->touchPointOn(n); }
    // Puts a finger on tool n, bringing it in first unless it is out already.
    void hold(int n) {
        if (!tool(n).isVisible())
            bringIn(n);
        const Vec2 p = onTool(n);
        game.down(p.x, p.y);
    }
    // Touches tool n, so that every later drag carries it.
    void take(int n) {
        hold(n);
        const Vec2 p = onTool(n);
        game.up(p.x, p.y);
    }
    // A drag along a line with a move every few points; the finger lifts at the end.
    void sweep(Vec2 from, Vec2 to, int steps) { game.drag(from.x, from.y, to.x, to.y, steps); }
    // Moves to and fro by a few points over a place, `moves` times, with the finger down.
    void rubAt(Vec2 p, int moves) {
        for (int k = 0; k < moves; ++k)
            at({p.x + static_cast<float>(k % 2) * 6, p.y});
    }

    void pumpTheTyre() {
        take(1);
        game.seconds(6.1);
    }
    void scrubBothTyres() {
        hold(6);
        rubAt(kFrontDust, 51);
        rubAt(kBackDust, 51);
        game.up(kBackDust.x, kBackDust.y);
        game.frames(1);
    }
    void foamTheBody() {
        take(4);
        sweep({230, 200}, {790, 200}, 112);
        sweep({790, 340}, {230, 340}, 112);
    }
    void showerTheBody(float until = 820, int steps = 134) {
        take(5);
        sweep({150, 290}, {until, 290}, steps);
    }
    void wipeTheDrops() {
        take(10);
        sweep({200, 180}, {800, 180}, 120);
        sweep({800, 290}, {200, 290}, 120);
        sweep({200, 400}, {800, 400}, 120);
    }
    // Plays step n with the gesture a child makes for it.
    void play(int n) {
        switch (n) {
        case 1:
            return pumpTheTyre();
        case 2:
            return vacuumTheGrime();
        case 3:
            return spongeTheMud();
        case 4:
            return foamTheBody();
        case 5:
            return showerTheBody();
        case 6:
            return scrubBothTyres();
        case 7:
            return sprayPolish();
        case 8:
            return pickTheClods();
        case 9:
            return buffWithoutLifting();
        default:
            return wipeTheDrops();
        }
    }
    // The steps of a page of the column, in the order the wash plays them.
    std::vector<int> page(int p) {
        std::vector<int> tools;
        for (const auto& step : TrackterCleaningScene::steps())
            if (step.page == p)
                tools.push_back(step.tool);
        return tools;
    }
    void firstPage() {
        for (int n : page(1))
            play(n);
        game.seconds(2.1);
    }
    // Tool n rubbed 51 times over a layer, a touch of its own.
    void rubWith(int n, Vec2 layer) {
        take(n);
        game.down(layer.x, layer.y);
        rubAt(layer, 51);
        game.up(layer.x, layer.y);
    }
    void spongeTheMud() { rubWith(3, kMud); }
    void pickTheClods() {
        take(8);
        for (const auto& clod : std::vector(scene()->mudParticles)) {
            const Vec2 p = clod->getPosition();
            sweep({p.x - 5, p.y - 5}, {p.x + 5, p.y + 5}, 12);
        }
    }
    void vacuumTheGrime() { rubWith(2, kStain); }
    void sprayPolish() {
        take(7);
        sweep({220, 220}, {780, 220}, 112);
        sweep({780, 330}, {220, 330}, 112);
    }
    // Buffs the polish off with the finger kept down, the machine ending low over the road.
    void buffWithoutLifting() {
        take(9);
        game.down(250, 220);
        for (int k = 0; k <= 40; ++k)
            at({250 + 12.5f * static_cast<float>(k), 220});
        for (int k = 0; k <= 40; ++k)
            at({750 - 12.5f * static_cast<float>(k), 330});
        at({480, 30});
    }
    // The second page; its last step (the polisher's) is played without lifting the finger.
    void secondPageButTheLastRelease() {
        for (int n : page(2))
            play(n);
    }

    GameHarness& game;
};

} // namespace wash
