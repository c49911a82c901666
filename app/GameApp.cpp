/*
 * Prepares the shared Director for a 960 by 640 design at 60 frames a second and runs the scene
 * the factory makes. Going to the background stops its animation and coming back starts it again.
 */
#include "GameApp.h"

#include "director/Director.h"

namespace {

constexpr float kDesignWidth = 960;
constexpr float kDesignHeight = 640;
constexpr double kFrameInterval = 1.0 / 60.0;

} // namespace

GameApp::ContextAttributes GameApp::initGLContextAttrs() { return {8, 8, 8, 8, 24, 8}; }

bool GameApp::applicationDidFinishLaunching(const SceneFactory& firstScene) {
    auto& director = engine::Director::get();
    // A view that is already set stays: GameSession sets its own for a shown run before launching.
    if (!director.getView())
        director.setView(engine::View::create("Quillmere", false));
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);
    director.setProjection2D();
    auto scene = firstScene ? firstScene() : nullptr;
    if (!scene)
        return false;
    director.runWithScene(scene);
    return true;
}

void GameApp::applicationDidEnterBackground() { engine::Director::get().stopAnimation(); }

void GameApp::applicationWillEnterForeground() { engine::Director::get().startAnimation(); }
