#include "EngineFixture.h"

using namespace engine;

namespace {

class SceneReplacement : public EngineFixture {
protected:
    // The scene events of the trace, as "ev class".
    std::vector<std::string> sceneEvents() {
        std::vector<std::string> out;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            for (const char* ev : {"replace", "running"}) {
                if (line.find(std::string("\"ev\":\"") + ev + "\"") == std::string::npos)
                    continue;
                const auto at = line.find("\"class\":\"") + 9;
                out.push_back(std::string(ev) + " " + line.substr(at, line.find('"', at) - at));
            }
        }
        return out;
    }
};

} // namespace

// A replacement during a transition ends that transition first: its scene runs (and the trace
// says so) before the next replacement is written, whatever kind the next one is.
TEST_F(SceneReplacement, ATransitionCutShortReportsItsSceneRunningBeforeTheNextReplacement) {
    // clang-format off
    const struct {
        TransitionKind kind;
        double duration;
        std::vector<std::string> expected;
    } cases[] = {
        {TransitionKind::Fade,     1, {"replace Loading", "running Loading", "replace Map"}},
        {TransitionKind::JumpZoom, 1, {"replace Loading", "running Loading", "replace Map"}},
        {TransitionKind::None,     0, {"replace Loading", "running Loading", "replace Map", "running Map"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        director().runWithScene(Scene::create("Title"));
        trace.str("");
        director().replaceScene(Scene::create("Loading"), TransitionKind::Fade, 2);
        frames(30);
        director().replaceScene(Scene::create("Map"), c.kind, c.duration);
        EXPECT_EQ(sceneEvents(), c.expected) << "cut short by a transition of " << c.duration << " s";
        EXPECT_EQ(director().getRunningScene()->className(), c.kind == TransitionKind::None ? "Map" : "Loading");
    }
}
