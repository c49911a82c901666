// The session's shown host as the web page sets it up: no advert shown (the full-screen one
// counts as closed at once, so Play reaches the level map through the two fades alone), the
// back key's "Leave the game?" answered yes goes back to the title screen instead of ending the
// run.
#include "app/GameSession.h"
#include "app/SceneRegistry.h"
#include "director/Director.h"
#include "nodes/Scene.h"
#include "sdl/SdlImageCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

constexpr float kYesX = 480 - 115;
constexpr float kYesY = 320 - 80;

// A session with the host drawn over the game, as the page has it (yes in the exit dialog goes
// back to the title screen) or as the window has it (yes ends the run).
enum class Leaving { ToTheTitle, EndsTheRun };
std::unique_ptr<GameSession> shownSession(const ProgramOptions& options, engine::ImageCodec& codec, std::ostream& trace,
                                          bool adverts, Leaving leaving = Leaving::ToTheTitle) {
    registerGameScenes(SceneRegistry::instance());
    resetProgress();
    SessionServices services;
    services.images = &codec;
    services.shown = true;
    services.host.adverts = adverts;
    if (leaving == Leaving::ToTheTitle)
        services.host.leave = [] { showTitleScreen(0.5); };
    // The store pages the grown-ups' gate lets through are taken as opened: a test must not
    // start a browser.
    services.host.opener = [](const std::string&, std::string&) { return true; };
    return std::make_unique<GameSession>(options, QUILLMERE_ASSET_DIR, std::move(services), &trace);
}

class PageHostSession : public ::testing::Test {
protected:
    void SetUp() override { options.level = 2; }
    void start(const char* scene) {
        session = shownSession(options, codec, trace, false);
        ASSERT_TRUE(session->launch(SceneRegistry::instance().find(scene), {}));
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i)
            session->director().runFrame();
    }
    void input(engine::InputEvent::Type type, int id, float x, float y) {
        session->director().queueInput({type, id, {x, y}});
        frames(1);
    }
    std::string running() {
        engine::Scene* scene = session->director().getRunningScene();
        return scene ? scene->className() : "";
    }
    std::vector<nlohmann::json> events(const std::string& kind) {
        std::vector<nlohmann::json> out;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);) {
            auto event = nlohmann::json::parse(line);
            if (event["ev"] == kind)
                out.push_back(event);
        }
        return out;
    }

    ProgramOptions options;
    platform::SdlImageCodec codec;
    std::ostringstream trace;
    std::unique_ptr<GameSession> session;
};

// Play's button on the title screen.
constexpr float kPlayX = 790.98584f;
constexpr float kPlayY = 177.00005f;

TEST_F(PageHostSession, PlayReachesTheLevelMapThroughTheTwoFadesAlone) {
    start("MainScene");
    frames(30);
    input(engine::InputEvent::Type::Down, 0, kPlayX, kPlayY);
    input(engine::InputEvent::Type::Up, 0, kPlayX, kPlayY);
    const double pressed = session->director().gameTime();
    auto mapRunning = [this] {
        for (const auto& event : events("running"))
            if (event["class"] == "SelectionScene")
                return event["t"].get<double>();
        return -1.0;
    };
    while (mapRunning() < 0 && session->director().gameTime() < pressed + 15)
        frames(1);
    // At most the title's fade of 2 s and the loading screen's of 1 s (its first tick, in the
    // frame that creates it, already goes on and cuts the first fade short), never the loading
    // screen's countdown of 12 s.
    EXPECT_GT(mapRunning(), pressed + 0.95);
    EXPECT_LT(mapRunning(), pressed + 3.1);
    bool toldClosed = false;
    for (const auto& call : events("host"))
        toldClosed = toldClosed || (call["method"] == "isInterstialClosed" && call["result"] == true);
    EXPECT_TRUE(toldClosed);
}

TEST_F(PageHostSession, TheExitDialogsYesGoesBackToTheTitle) {
    start("SelectionScene");
    frames(60);
    ASSERT_EQ(running(), "SelectionScene");
    input(engine::InputEvent::Type::Key, 6, 0, 0);
    frames(10);
    input(engine::InputEvent::Type::Down, 0, kYesX, kYesY);
    input(engine::InputEvent::Type::Up, 0, kYesX, kYesY);
    frames(60);
    EXPECT_EQ(running(), "MainScene");
    EXPECT_FALSE(session->quitRequested()) << "a page never ends the run itself";
    bool askedToLeave = false;
    for (const auto& call : events("host"))
        askedToLeave = askedToLeave || (call["method"] == "showExitDialogue" && call["found"] == true);
    EXPECT_TRUE(askedToLeave);
    // The level map still opens the level the child had reached.
    EXPECT_EQ(readProgress().level, 2);
}

// The careless child's random events open the host's windows (the exit dialog, the grown-ups'
// gate, the advert) where the host is drawn over the game; the finisher closes them before it
// plays on, instead of tapping under a dialog until its time runs out. Every scene, as the
// window and the page have them.
bool monkeyFinishes(const std::string& scene, int seed, long events, bool& sawHostWindow) {
    platform::SdlImageCodec codec;
    ProgramOptions options;
    options.monkey = events;
    options.seed = seed;
    std::ostringstream trace;
    auto session = shownSession(options, codec, trace, true);
    if (!session->launch(SceneRegistry::instance().find(scene), {}))
        return false;
    for (int frames = 0; session->step() && frames < 60 * 60 * 30; ++frames)
        sawHostWindow = sawHostWindow || session->director().isOverlayModal();
    return session->finish() == 0;
}

TEST(ShownHostMonkey, TheFinisherClosesTheHostsWindowsAndEndsTheLevel) {
    bool sawHostWindow = false;
    EXPECT_TRUE(monkeyFinishes("MainScene", 5, 500, sawHostWindow));
    EXPECT_TRUE(sawHostWindow) << "the seed no longer opens a host window: pick another";
    registerGameScenes(SceneRegistry::instance());
    for (const std::string& scene : SceneRegistry::instance().names()) {
        for (int seed : {11, 12}) {
            bool opened = false;
            EXPECT_TRUE(monkeyFinishes(scene, seed, 2000, opened)) << scene << " seed " << seed;
        }
    }
}

// In a window, yes in "Leave the game?" ends the run: the careless child, who opens the dialog
// with the back key now and then, answers it no (with the back key again) and plays on to the
// finish. From the level map, these seeds used to tap yes within 3000 events.
TEST(ShownHostMonkey, InAWindowTheMonkeyNeverLeavesTheGame) {
    for (int seed : {1, 2, 4, 6}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        platform::SdlImageCodec codec;
        ProgramOptions options;
        options.monkey = 3000;
        options.seed = seed;
        std::ostringstream trace;
        auto session = shownSession(options, codec, trace, true, Leaving::EndsTheRun);
        ASSERT_TRUE(session->launch(SceneRegistry::instance().find("SelectionScene"), {}));
        for (int frames = 0; session->step() && !session->quitRequested() && frames < 60 * 60 * 30; ++frames) {
        }
        EXPECT_NE(trace.str().find("\"method\":\"showExitDialogue\",\"sig\""), std::string::npos)
            << "the seed no longer opens the exit dialog: pick another";
        EXPECT_FALSE(session->quitRequested());
        EXPECT_EQ(session->finish(), 0);
    }
}

} // namespace
