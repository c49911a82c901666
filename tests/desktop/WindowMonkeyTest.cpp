// The careless child in a real window, where yes in the exit dialog ends the game: the monkey
// answers the dialog no and plays the level map to its end. This seed opens the dialog and,
// tapping about under it, used to hit yes before its 1600 events were over.
#include "ProgramOnADisplay.h"

namespace {

using WindowMonkey = ProgramOnADisplay;

TEST_F(WindowMonkey, TheMonkeyNeverLeavesTheGameThroughItsExitDialog) {
    ProgramLaunch l = launch();
    l.killAfterSeconds = 180;
    const auto run =
        runProgramBinary(QUILLMERE_PROGRAM, {"--monkey", "1600", "--seed", "6", "--start", "SelectionScene"}, {}, l);
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("monkey:"), std::string::npos) << run.errors;
    bool asked = false;
    for (const auto& call : run.events("host"))
        asked = asked || call["method"] == "showExitDialogue";
    EXPECT_TRUE(asked) << "the seed no longer opens the exit dialog: pick another";
    ASSERT_FALSE(run.events("end").empty());
    EXPECT_EQ(run.events("end").back()["class"], "SelectionScene");
}

} // namespace
