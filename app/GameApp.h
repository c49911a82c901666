#pragma once

#include "nodes/Scene.h"

#include <functional>
#include <memory>

// The application object: the host creates one when the process starts. It asks for its
// drawing surface, sets up the view at launch and runs the first scene, and stops and starts
// the frame loop when the app leaves and returns to the foreground.
class GameApp {
public:
    struct ContextAttributes {
        int red, green, blue, alpha, depth, stencil;
    };
    using SceneFactory = std::function<std::shared_ptr<engine::Scene>()>;

    // The surface the game asks for, before the host creates it.
    static ContextAttributes initGLContextAttrs();

    // Sets up the view and runs the first scene (the title screen, or another for testing).
    bool applicationDidFinishLaunching(const SceneFactory& firstScene);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
};
