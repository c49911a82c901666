// The program as the tests run it: the game plus the two small scenes used to test the
// hand-over between scenes.
#include "app/Program.h"
#include "scenes/FrameTestScenes.h"

int main(int argc, char** argv) { return runProgram(argc, argv, registerFrameTestScenes); }
