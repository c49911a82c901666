#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kProgram = QUILLMERE_PROGRAM;

std::vector<std::string> sceneClasses() { return programSceneClasses(kProgram); }

// Ten thousand careless events in every scene, for several seeds; afterwards the scene's level
// can still be played to its end through touches alone.
TEST(Monkey, EverySceneCanStillBeFinishedAfterTenThousandRandomEvents) {
    const auto classes = sceneClasses();
    ASSERT_GE(classes.size(), 7u);
    for (const auto& scene : classes) {
        for (const char* seed : {"1", "2", "3"}) {
            SCOPED_TRACE(scene + " seed " + seed);
            const auto run =
                runProgramBinary(kProgram, {"--headless", "--monkey", "10000", "--seed", seed, "--start", scene});
            EXPECT_EQ(run.status, 0) << run.errors;
            ASSERT_FALSE(run.events("end").empty());
            EXPECT_EQ(run.events("end").back()["class"], "SelectionScene");
        }
    }
}

// A run that does not finish says which seed, how many events, the scene, the open level and
// the one expected, and why it stopped when that is known: the finisher cannot end the scene,
// or the run's time is up before the random events are over.
TEST(Monkey, ARunThatDoesNotFinishNamesItsSeedSceneAndExpectedLevel) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> says;
    } cases[] = {
        {{"--monkey", "50", "--seed", "7", "--start", "FrameTestSceneB"},
         {"seed 7, ", " events: could not finish FrameTestScene", "expected the level map)"}},
        {{"--monkey", "100000", "--max-seconds", "2", "--start", "SelectionScene"},
         {"seed 1, ", " events: stopped during the random events in SelectionScene (running SelectionScene, level 1, "
                      "expected the level map): the run's time was up"}},
        {{"--monkey", "100000", "--max-seconds", "2", "--start", "ShopScene", "--level", "9"},
         {" events: stopped during the random events in ShopScene (running ShopScene, level 9, expected level 7)"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = runProgramBinary(QUILLMERE_TEST_PROGRAM, args);
        EXPECT_EQ(run.status, 1) << run.errors;
        for (const auto& text : c.says)
            EXPECT_NE(run.errors.find(text), std::string::npos) << run.errors;
    }
}

} // namespace
