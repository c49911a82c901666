// Frame costs of the engine: logic (actions, timers, touch dispatch) and drawing, on scenes of
// the sizes the game's levels reach.
#include "GameHarness.h"
#include "OrchardPlay.h"
#include "scenes/WashPlayer.h"

#include "actions/Action.h"
#include "events/EventDispatcher.h"
#include "gl/GlRenderBackend.h"
#include "nodes/Button.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "scenes/farm/CowWashScene.h"
#include "sdl/SdlGlContext.h"
#include "sdl/SdlImageCodec.h"
#include "sdl/SdlRenderBackend.h"
#include "sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

// 10,000 running actions over 1,000 nodes: moves, turns, fades, pulses and swings in sequences
// repeated forever, as the idle loops of a level run them.
void BM_StepTenThousandActions(benchmark::State& state) {
    GameHarness game;
    auto scene = Scene::create("Bench");
    game.director().runWithScene(scene);
    for (int n = 0; n < 1000; ++n) {
        auto node = Node::create();
        scene->addChild(node);
        for (int k = 0; k < 10; ++k) {
            switch (k % 5) {
            case 0:
                node->runAction(
                    RepeatForever::create(Sequence::create(MoveBy::create(1, {5, 0}), MoveBy::create(1, {-5, 0}))));
                break;
            case 1:
                node->runAction(
                    RepeatForever::create(Sequence::create(RotateBy::create(1, 15), RotateBy::create(1, -15))));
                break;
            case 2:
                node->runAction(RepeatForever::create(Sequence::create(FadeOut::create(0), DelayTime::create(3),
                                                                       FadeIn::create(0), DelayTime::create(0.5))));
                break;
            case 3:
                node->runAction(
                    RepeatForever::create(Sequence::create(ScaleTo::create(1, 1.1f), ScaleTo::create(1, 1.0f))));
                break;
            default:
                node->runAction(
                    RepeatForever::create(Spawn::create(MoveBy::create(2, {1, 1}), RotateBy::create(2, 1))));
                break;
            }
        }
    }
    for (auto _ : state)
        game.director().runFrame();
    state.counters["actions"] = static_cast<double>(game.director().actionManager().runningActionCount());
}
BENCHMARK(BM_StepTenThousandActions)->Unit(benchmark::kMicrosecond);

// A touch going down, moving and up through a scene of 500 nodes, 100 of them buttons in
// front of the scene's own listener.
void BM_DispatchTouchThroughFiveHundredNodes(benchmark::State& state) {
    GameHarness game;
    auto scene = Scene::create("Bench");
    game.director().runWithScene(scene);
    auto layer = Node::create();
    scene->addChild(layer);
    auto listener = TouchListener::create();
    int claimed = 0;
    listener->onTouchBegan = [&](const Touch&) { return ++claimed > 0; };
    listener->onTouchMoved = [](const Touch&) {};
    listener->onTouchEnded = [](const Touch&) {};
    game.director().eventDispatcher().addTouchListener(listener, layer.get());
    for (int n = 0; n < 400; ++n) {
        auto node = Node::create();
        node->setContentSize({20, 20});
        node->setPosition(static_cast<float>(n % 40) * 24, static_cast<float>(n / 40) * 24);
        layer->addChild(node, n % 7);
    }
    for (int n = 0; n < 100; ++n) {
        auto button = Button::create("Indicators/hand.png");
        button->setPosition(static_cast<float>(n % 10) * 90 + 40, 400 + static_cast<float>(n / 10) * 20);
        button->addTouchEventListener([](Node*, Button::Phase) {});
        layer->addChild(button, 3);
    }
    game.frames(1);
    for (auto _ : state) {
        game.director().queueInput({InputEvent::Type::Down, 0, {480, 100}});
        game.director().queueInput({InputEvent::Type::Move, 0, {490, 110}});
        game.director().queueInput({InputEvent::Type::Up, 0, {490, 110}});
        game.director().runFrame();
    }
    benchmark::DoNotOptimize(claimed);
}
BENCHMARK(BM_DispatchTouchThroughFiveHundredNodes)->Unit(benchmark::kMicrosecond);

// A 960 x 640 frame: a background and 300 alpha-blended, turned, half-transparent sprites,
// each frame waited for until it is drawn.
void drawThreeHundredSprites(benchmark::State& state, RenderBackend& backend) {
    platform::SdlImageCodec codec;
    Director::Services services;
    services.renderer = &backend;
    services.images = &codec;
    auto& director = Director::create(services, GameHarness::assetDir());
    director.setLogToStderr(false);
    auto scene = Scene::create("Bench");
    director.runWithScene(scene);
    auto background = Sprite::create("MainPage/bg.png");
    background->setPosition(480, 320);
    scene->addChild(background);
    const char* pictures[] = {"Indicators/hand.png", "ParticalSystem/star.png", "ParticalSystem/flower.png"};
    for (int n = 0; n < 300; ++n) {
        auto s = Sprite::create(pictures[n % 3]);
        s->setPosition(static_cast<float>((n * 37) % 960), static_cast<float>((n * 53) % 640));
        s->setRotation(static_cast<float>(n % 90));
        s->setScale(2);
        s->setOpacity(static_cast<std::uint8_t>(128 + n % 128));
        scene->addChild(s, n % 5);
    }
    director.drawFrame();
    for (auto _ : state) {
        director.drawFrame();
        backend.present();
        backend.finish();
    }
    Director::destroy();
}

// SDL's software renderer: the headless fallback where no GL context can be made.
void BM_DrawFrameSoftwareFallback(benchmark::State& state) {
    SDL_Init(0);
    std::string error;
    auto canvas = platform::SoftwareCanvas::create(960, 640, error);
    if (!canvas) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::SdlRenderBackend backend(canvas->renderer());
    drawThreeHundredSprites(state, backend);
}
BENCHMARK(BM_DrawFrameSoftwareFallback)->Unit(benchmark::kMillisecond);

// The game's GL renderer on an offscreen context (Mesa's llvmpipe where there is no GPU), as
// headless screenshots draw.
class OffscreenGl {
public:
    OffscreenGl() {
        context_ = platform::SdlGlContext::offscreen(960, 640, error_);
        if (context_)
            backend_ = platform::GlRenderBackend::create(*context_, error_);
    }
    platform::GlRenderBackend* backend() const { return backend_.get(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    std::unique_ptr<platform::SdlGlContext> context_;
    std::unique_ptr<platform::GlRenderBackend> backend_;
};

void BM_DrawFrameOpenGL(benchmark::State& state) {
    OffscreenGl gl;
    if (!gl.backend()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    drawThreeHundredSprites(state, *gl.backend());
}
BENCHMARK(BM_DrawFrameOpenGL)->Unit(benchmark::kMillisecond);

// What packing a scene's pictures into one atlas page could save at most: the same 60
// translucent 96 x 96 quads over a background, each from a picture of its own (the classroom's
// first 60) or all from one picture, so that only the texture changes between draw calls differ.
void drawSixtyPictures(benchmark::State& state, bool onePicture) {
    OffscreenGl gl;
    if (!gl.backend()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    platform::SdlImageCodec codec;
    Director::Services services;
    services.renderer = gl.backend();
    services.images = &codec;
    auto& director = Director::create(services, GameHarness::assetDir());
    director.setLogToStderr(false);
    auto scene = Scene::create("Bench");
    director.runWithScene(scene);
    auto background = Sprite::create("ClassroomScene/bg.png");
    background->setPosition(480, 320);
    scene->addChild(background);
    std::ifstream manifest(GameHarness::assetDir() + "/manifest.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(manifest, line) && names.size() < 60;)
        if (line.starts_with("ClassroomScene/") && line.ends_with(".png") && line != "ClassroomScene/bg.png")
            names.push_back(line);
    for (std::size_t n = 0; n < 60; ++n) {
        auto s = Sprite::create(onePicture ? names.front() : names[n % names.size()]);
        const Size size = s->getContentSize();
        s->setScale(96 / size.width, 96 / size.height);
        s->setPosition(static_cast<float>(60 + (n % 10) * 90), static_cast<float>(60 + (n / 10) * 90));
        s->setOpacity(200);
        scene->addChild(s);
    }
    director.drawFrame();
    gl.backend()->finish();
    const std::uint64_t callsBefore = gl.backend()->drawCalls();
    for (auto _ : state) {
        director.drawFrame();
        gl.backend()->present();
        gl.backend()->finish();
    }
    state.counters["drawCalls"] = benchmark::Counter(static_cast<double>(gl.backend()->drawCalls() - callsBefore) /
                                                     static_cast<double>(state.iterations()));
    Director::destroy();
}

void BM_SixtyPicturesEachFromItsOwnTexture(benchmark::State& state) { drawSixtyPictures(state, false); }
BENCHMARK(BM_SixtyPicturesEachFromItsOwnTexture)->Unit(benchmark::kMillisecond);

void BM_SixtyPicturesFromOneTexture(benchmark::State& state) { drawSixtyPictures(state, true); }
BENCHMARK(BM_SixtyPicturesFromOneTexture)->Unit(benchmark::kMillisecond);

// The title screen, the busiest menu: a whole logic frame, and a whole drawn frame.
void BM_TitleScreenLogicFrame(benchmark::State& state) {
    GameHarness game;
    game.start("MainScene");
    game.seconds(1);
    for (auto _ : state)
        game.director().runFrame();
}
BENCHMARK(BM_TitleScreenLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_TitleScreenDrawnFrame(benchmark::State& state) {
    GameHarness::Options options;
    options.drawing = true;
    GameHarness game(options);
    game.start("MainScene");
    game.seconds(1);
    for (auto _ : state) {
        game.director().runFrame();
        benchmark::DoNotOptimize(game.pixelAt(0, 0));
    }
}
BENCHMARK(BM_TitleScreenDrawnFrame)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The busiest level scene after a long game: the classroom with its bag open and an item
// dragged back and forth by 5,000 move events (and released), then one logic frame, and one
// frame drawn through OpenGL.
void playClassroomHard(GameHarness& game) {
    game.start("ClassroomScene");
    game.seconds(7.5);
    game.tap(747, 330);
    game.down(405, 218);
    for (int i = 0; i < 5000; ++i)
        game.director().queueInput(
            {InputEvent::Type::Move, 0, {static_cast<float>(100 + i % 300), static_cast<float>(150 + i % 90)}});
    game.frames(1);
    game.up(100, 150);
    game.seconds(1);
}

void BM_ClassroomLogicFrameAfterFiveThousandMoves(benchmark::State& state) {
    GameHarness game;
    playClassroomHard(game);
    for (auto _ : state)
        game.director().runFrame();
}
BENCHMARK(BM_ClassroomLogicFrameAfterFiveThousandMoves)->Unit(benchmark::kMicrosecond);

// Draws a level's frames through OpenGL once `play` has brought it to its busiest moment;
// `beforeEachFrame` runs ahead of every drawn frame.
void drawLevelThroughOpenGL(benchmark::State& state, void (*play)(GameHarness&),
                            const std::function<void(GameHarness&)>& beforeEachFrame) {
    // The renderer outlives the game, whose pictures it holds.
    OffscreenGl gl;
    if (!gl.backend()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    GameHarness game;
    game.director().setRenderer(gl.backend());
    play(game);
    game.director().drawFrame();
    const std::uint64_t callsBefore = gl.backend()->drawCalls();
    for (auto _ : state) {
        beforeEachFrame(game);
        game.director().drawFrame();
        gl.backend()->present();
        gl.backend()->finish();
    }
    state.counters["drawCalls"] = benchmark::Counter(static_cast<double>(gl.backend()->drawCalls() - callsBefore) /
                                                     static_cast<double>(state.iterations()));
}

void BM_ClassroomDrawOpenGL(benchmark::State& state) {
    drawLevelThroughOpenGL(state, playClassroomHard, [](GameHarness&) {});
}
BENCHMARK(BM_ClassroomDrawOpenGL)->Unit(benchmark::kMillisecond);

// The cow wash mid-shower, its busiest moment: three rippling grids, the spray emitting, the
// shower dragged by 5,000 move events over the soap and the drops. Then frames with a move
// event each (the scene's whole touch logic against its 52 spots), and frames drawn through
// OpenGL.
void playCowWashHard(GameHarness& game) {
    game.start("CowWashScene");
    auto* cow = dynamic_cast<CowWashScene*>(game.layer());
    auto rubAll = [&](int tool, const std::vector<CowWashScene::SpritePtr>& spots, int times) {
        const Vec2 home = CowWashScene::homePosition(tool);
        std::vector<Vec2> points;
        for (const auto& spot : spots)
            points.push_back(spot->getPosition());
        game.down(home.x, home.y);
        for (Vec2 p : points)
            for (int k = 0; k < times; ++k)
                game.move(p.x + static_cast<float>(k % 2), p.y);
        game.up(800, 560);
    };
    rubAll(CowWashScene::kBrush, cow->looseElements, 1);
    rubAll(CowWashScene::kNet, cow->insectSprites, 1);
    rubAll(CowWashScene::kSponge, cow->soapSpots, 10);
    game.down(CowWashScene::homePosition(CowWashScene::kShower).x, CowWashScene::homePosition(CowWashScene::kShower).y);
    for (int i = 0; i < 5000; ++i)
        game.director().queueInput(
            {InputEvent::Type::Move,
             0,
             {static_cast<float>(300 + (i * 37) % 360), static_cast<float>(130 + (i * 53) % 360)}});
    game.frames(1);
    game.seconds(1);
}

void cowWashMove(GameHarness& game, int i) {
    game.director().queueInput({InputEvent::Type::Move,
                                0,
                                {static_cast<float>(300 + (i * 37) % 360), static_cast<float>(130 + (i * 53) % 360)}});
}

void BM_CowWashLogicFrameWithAMoveAfterFiveThousandMoves(benchmark::State& state) {
    GameHarness game;
    playCowWashHard(game);
    int i = 0;
    for (auto _ : state) {
        cowWashMove(game, i++);
        game.director().runFrame();
    }
}
BENCHMARK(BM_CowWashLogicFrameWithAMoveAfterFiveThousandMoves)->Unit(benchmark::kMicrosecond);

void BM_CowWashDrawOpenGL(benchmark::State& state) {
    int i = 0;
    drawLevelThroughOpenGL(state, playCowWashHard, [&i](GameHarness& game) {
        cowWashMove(game, i++);
        game.director().runFrame();
    });
}
BENCHMARK(BM_CowWashDrawOpenGL)->Unit(benchmark::kMillisecond);

// The orchard at its busiest: the trees grown with all 28 fruit on them and the spade still
// held (the double spot left undug), so every move runs the digging, the watering checks and
// the fruit drag at once; a mango carried about by 5,000 move events. Then idle frames,
// frames with a move event each, and frames drawn through OpenGL.
void orchardWander(GameHarness& game, int i) {
    game.director().queueInput(
        {InputEvent::Type::Move, 0, {static_cast<float>(120 + i % 280), static_cast<float>(300 + i % 200)}});
}

void playOrchardHard(GameHarness& game) {
    using namespace orchardplay;
    game.start("PlantingScene");
    game.down(kSpadeHome.x, kSpadeHome.y);
    for (Vec2 spot : {kPatch3, kPatch4, kPatch5})
        rub(game, spot, kMovesToDig);
    game.up(kPatch5.x, kPatch5.y);
    runRake(game);
    pourEveryBag(game);
    game.tap(kSky.x, kSky.y);
    game.down(kCanHome.x, kCanHome.y);
    for (Vec2 spot : {kPatch3, kPatch4, kPatch5})
        game.move(spot.x, spot.y);
    game.up(kPatch5.x, kPatch5.y);
    game.seconds(kFruitFadeSeconds + 0.1);
    game.down(391, 388);
    for (int i = 0; i < 5000; ++i)
        orchardWander(game, i);
    game.frames(1);
}

void BM_OrchardLogicFrameAfterFiveThousandMoves(benchmark::State& state) {
    GameHarness game;
    playOrchardHard(game);
    if (game.runningClass() != "PlantingScene") {
        state.SkipWithError("the orchard is not running");
        return;
    }
    for (auto _ : state)
        game.director().runFrame();
    state.counters["actions"] = static_cast<double>(game.director().actionManager().runningActionCount());
}
BENCHMARK(BM_OrchardLogicFrameAfterFiveThousandMoves)->Unit(benchmark::kMicrosecond);

void BM_OrchardLogicFrameWithAMove(benchmark::State& state) {
    GameHarness game;
    playOrchardHard(game);
    int i = 0;
    for (auto _ : state) {
        orchardWander(game, i++);
        game.director().runFrame();
    }
}
BENCHMARK(BM_OrchardLogicFrameWithAMove)->Unit(benchmark::kMicrosecond);

void BM_OrchardDrawOpenGL(benchmark::State& state) {
    int i = 0;
    drawLevelThroughOpenGL(state, playOrchardHard, [&i](GameHarness& game) {
        orchardWander(game, i++);
        game.director().runFrame();
    });
}
BENCHMARK(BM_OrchardDrawOpenGL)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The kitchen: while the cake cooks (the mixture rippling through its grid under the lid, the
// timer's needle turning), and while the third fruit is held and dragged about short of the
// cake, after 5,000 move events: frames with a move event each, and frames drawn through
// OpenGL.
void cookTheCake(GameHarness& game) {
    game.start("CakeScene");
    for (const Vec2 tool : {Vec2{877, 174}, Vec2{773, 152}, Vec2{247, 159}, Vec2{102, 215}, Vec2{193, 93}})
        game.tap(tool.x, tool.y);
    game.seconds(9);
}

// A point the held fruit follows without reaching the cake.
Vec2 besideTheCake(int i) { return {static_cast<float>(30 + i % 200), static_cast<float>(60 + i % 240)}; }

void decorateTheCakeHard(GameHarness& game) {
    cookTheCake(game);
    game.seconds(10);
    game.drag(147, 161, 420, 210, 5);
    game.drag(192, 154, 420, 210, 5);
    game.down(97, 152);
    for (int i = 0; i < 5000; ++i)
        game.director().queueInput({InputEvent::Type::Move, 0, besideTheCake(i)});
    game.frames(1);
    game.seconds(1);
}

void moveTheFruit(GameHarness& game, int i) {
    game.director().queueInput({InputEvent::Type::Move, 0, besideTheCake(i)});
    game.director().runFrame();
}

void BM_CakeLogicFrameWithAMoveAfterFiveThousandMoves(benchmark::State& state) {
    GameHarness game;
    decorateTheCakeHard(game);
    int i = 0;
    for (auto _ : state)
        moveTheFruit(game, i++);
}
BENCHMARK(BM_CakeLogicFrameWithAMoveAfterFiveThousandMoves)->Unit(benchmark::kMicrosecond);

void BM_CakeCookingLogicFrame(benchmark::State& state) {
    GameHarness game;
    cookTheCake(game);
    for (auto _ : state)
        game.director().runFrame();
}
BENCHMARK(BM_CakeCookingLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_CakeCookingDrawOpenGL(benchmark::State& state) {
    drawLevelThroughOpenGL(state, cookTheCake, [](GameHarness& game) { game.director().runFrame(); });
}
BENCHMARK(BM_CakeCookingDrawOpenGL)->Unit(benchmark::kMillisecond);

void BM_CakeDecoratingDrawOpenGL(benchmark::State& state) {
    int i = 0;
    drawLevelThroughOpenGL(state, decorateTheCakeHard, [&i](GameHarness& game) { moveTheFruit(game, i++); });
}
BENCHMARK(BM_CakeDecoratingDrawOpenGL)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The tractor wash with the vacuum out, its swirl cycling, after `moves` move events over the
// grime: the logic frame must cost the same however long the child has rubbed.
void playTractorWash(GameHarness& game, int moves) {
    wash::WashPlayer player(game);
    player.begin();
    player.firstPage();
    player.take(2);
    game.down(wash::kStain.x, wash::kStain.y);
    for (int i = 0; i < moves; ++i) {
        game.director().queueInput(
            {InputEvent::Type::Move, 0, {static_cast<float>(380 + i % 260), static_cast<float>(200 + i % 130)}});
        if (i % 50 == 49)
            game.frames(1);
    }
    game.frames(1);
}

void BM_TractorWashLogicFrame(benchmark::State& state) {
    GameHarness game;
    playTractorWash(game, static_cast<int>(state.range(0)));
    for (auto _ : state)
        game.director().runFrame();
    state.counters["running actions"] = static_cast<double>(
        dynamic_cast<TrackterCleaningScene&>(*game.layer()).tool2Effect->getNumberOfRunningActions());
}
BENCHMARK(BM_TractorWashLogicFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void tractorWashMove(GameHarness& game, int i) {
    game.director().queueInput({InputEvent::Type::Move, 0, {static_cast<float>(380 + i % 260), 250}});
}

// A frame with one more move of the vacuum in it: following, rubbing and its swirl.
void BM_TractorWashMoveFrame(benchmark::State& state) {
    GameHarness game;
    playTractorWash(game, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        tractorWashMove(game, i++);
        game.director().runFrame();
    }
}
BENCHMARK(BM_TractorWashMoveFrame)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

void playTractorWashHard(GameHarness& game) { playTractorWash(game, 10000); }

void BM_TractorWashDrawOpenGL(benchmark::State& state) {
    int i = 0;
    drawLevelThroughOpenGL(state, playTractorWashHard, [&i](GameHarness& game) {
        tractorWashMove(game, i++);
        game.director().runFrame();
    });
}
BENCHMARK(BM_TractorWashDrawOpenGL)->Unit(benchmark::kMillisecond);

} // namespace
