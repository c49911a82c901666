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

// A scene the finisher cannot end is reported with the seed and the number of events.
TEST(Monkey, ARunThatCannotFinishSaysWhichSeedAndHowManyEvents) {
    const auto run = runProgramBinary(QUILLMERE_TEST_PROGRAM,
                                      {"--headless", "--monkey", "50", "--seed", "7", "--start", "FrameTestSceneB"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("seed 7, "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(" events: could not finish FrameTestScene"), std::string::npos) << run.errors;
}

} // namespace
