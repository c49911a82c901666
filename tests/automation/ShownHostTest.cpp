// The session's shown host as the web page sets it up: no advert methods (the game carries on
// as on a device without them), the back key's "Leave the game?" answered yes goes back to the
// title screen instead of ending the run.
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

// A session with the host drawn over the game, as the page (and the window) has it.
std::unique_ptr<GameSession> shownSession(const ProgramOptions& options, engine::ImageCodec& codec, std::ostream& trace,
                                          bool advertMethods) {
    registerGameScenes(SceneRegistry::instance());
    resetProgress();
    SessionServices services;
    services.images = &codec;
    services.shown = true;
    services.host.advertMethods = advertMethods;
    services.host.leave = [] { showTitleScreen(0.5); };
    // The store pages the grown-ups' gate lets through are taken as opened: a test must not
    // start a browser.
    services.host.opener = [](const std::string&, std::string&) { return true; };
    return std::make_unique<GameSession>(options, QUILLMERE_ASSET_DIR, std::move(services), &trace);
}

class PageHostSession : public ::testing::Test {
protected:
    void SetUp() override {
        options.level = 2;
        session = shownSession(options, codec, trace, false);
        ASSERT_TRUE(session->launch(SceneRegistry::instance().find("SelectionScene"), {}));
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

TEST_F(PageHostSession, TheAdvertMethodsAreMissingAndTheExitDialogsYesGoesBackToTheTitle) {
    frames(60);
    ASSERT_EQ(running(), "SelectionScene");
    for (const auto& call : events("host")) {
        const std::string method = call["method"];
        EXPECT_EQ(call["found"], method == "showExitDialogue" || method == "openURL") << call.dump();
    }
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

} // namespace
