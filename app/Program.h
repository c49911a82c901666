#pragma once

#include "SceneRegistry.h"

#include <functional>

// The program: reads the command line, sets up the engine with the window or headless
// backends and the host, launches the game and plays it (by hand, by script or on its own).
// extraScenes lets a test build register scene classes of its own.
int runProgram(int argc, char** argv, const std::function<void(SceneRegistry&)>& extraScenes = {});
