/*
 * Checks which addresses the desktop may hand to a browser, how the host behaves for adverts, the
 * exit dialog and store links, and what the real opener reports. The Desktop tests call make
 * first, ask for something through HostBridge, then queue input on the director and run frames
 * before they look at the result. Quitting and opening are replaced by lambdas that record into
 * the fixture, so those tests start no browser and end no program. The last UrlOpener test does
 * start a process, a small script that takes the place of xdg-open.
 */
#include "EngineFixture.h"

#include "common/HostBridge.h"
#include "host/DesktopHost.h"
#include "host/UrlOpener.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The refused addresses are mostly near misses: the wrong scheme, a longer host that begins with
// the store's name, the store's address inside another site's query, no path after the host, and
// shell characters or a line break after an otherwise good address. A check by prefix or by search
// alone would let some of them through.
TEST(UrlOpener, OnlyHttpsAddressesOnTheStore) {
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.zorvik.quillmere", true},
        {"https://play.google.com/store/apps/developer?id=zorvik", true},
        {"http://play.google.com/store/apps/details?id=x", false},
        {"https://play.google.com.evil.test/store", false},
        {"https://evil.test/?https://play.google.com/", false},
        {"https://play.google.com", false},
        {"https://play.google.com/store/apps/details?id=x; rm -rf ~", false},
        {"https://play.google.com/store/apps/details?id=x'$(reboot)'", false},
        {"https://play.google.com/store/apps/details?id=x\n--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::UrlOpener::isStoreAddress(c.address), c.allowed) << c.address;
}

class Desktop : public EngineFixture {
protected:
    // Ads turns the adverts on or off; outcome answers how a started opener ended, and is an empty
    // function unless a test gives one. The opener lambda fills in error even when it reports a
    // start, so only its return value tells the two apart.
    void make(bool ads, host::DesktopHost::OpenerOutcome outcome = {}) {
        desktop = std::make_unique<host::DesktopHost>(
            ads, [this] { ++quits; },
            [this](const std::string& a, std::string& error) {
                opened.push_back(a);
                error = "cannot start it";
                return openerStarts;
            },
            std::move(outcome));
        director().setHost(desktop.get());
        desktop->attach(director());
    }
    // The store page asked for, the gate held for its three seconds.
    void passTheGate() {
        HostBridge::openURL("https://play.google.com/store/apps/details?id=com.zorvik.quillmere");
        director().queueInput({engine::InputEvent::Type::Down, 0, {480, 280}});
        // Three seconds are 180 frames at 60 a second; one more makes sure the hold is complete
        // before the finger lifts.
        frames(181);
        director().queueInput({engine::InputEvent::Type::Up, 0, {480, 280}});
        frames(1);
    }
    // Read when the opener is called, not when make runs, so a test can change it between two
    // openings.
    bool openerStarts = true;
    // The host is detached before the base fixture takes down its own state; desktop itself is
    // destroyed only later, with the fixture. It is null if a test never called make.
    void TearDown() override {
        if (desktop)
            desktop->detach();
        EngineFixture::TearDown();
    }
    // Down and Up get a frame each, so the press is handled before the release arrives.
    void tap(float x, float y) {
        director().queueInput({engine::InputEvent::Type::Down, 0, {x, y}});
        frames(1);
        director().queueInput({engine::InputEvent::Type::Up, 0, {x, y}});
        frames(1);
    }
    std::unique_ptr<host::DesktopHost> desktop;
    int quits = 0;
    // Every address handed to the opener, including those it then fails to start.
    std::vector<std::string> opened;
};

TEST_F(Desktop, AdvertsOffCountAsClosedAtOnce) {
    make(false);
    HostBridge::call("showAddBanner");
    HostBridge::call("requestNewInterstitial");
    HostBridge::call("showAdmobInterstitial");
    EXPECT_FALSE(desktop->bannerShown());
    EXPECT_FALSE(desktop->advertShowing());
    // True although no advert was ever shown: with adverts off, one that was asked for already
    // counts as closed.
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::optional<bool>(true));
}

TEST_F(Desktop, AdvertShowsOnceLoadedAndClosesWithTheCross) {
    make(true);
    HostBridge::call("requestNewInterstitial");
    HostBridge::call("showAdmobInterstitial");
    EXPECT_FALSE(desktop->advertShowing()) << "not loaded yet";
    // Just over a second is enough for the advert to load. The show is then asked for again, as
    // the first call came too early.
    frames(61);
    HostBridge::call("showAdmobInterstitial");
    EXPECT_TRUE(desktop->advertShowing());
    EXPECT_TRUE(director().isOverlayModal()) << "the game takes no touches under the advert";
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::optional<bool>(false));
    tap(790, 510); // the cross at the top right of the stand-in
    EXPECT_FALSE(desktop->advertShowing());
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::optional<bool>(true));
    HostBridge::call("showAdmobInterstitial");
    EXPECT_FALSE(desktop->advertShowing()) << "a closed advert does not come back";

    // One request serves one showing, so the second way of closing needs a fresh load.
    HostBridge::call("requestNewInterstitial");
    frames(61);
    HostBridge::call("showAdmobInterstitial");
    ASSERT_TRUE(desktop->advertShowing());
    director().queueInput({engine::InputEvent::Type::Key, 6, {}});
    frames(1);
    EXPECT_FALSE(desktop->advertShowing()) << "the back key closes the advert";
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::optional<bool>(true));
}

TEST_F(Desktop, ExitDialogAsksAndTheBackKeyClosesIt) {
    make(true);
    HostBridge::call("showExitDialogue");
    EXPECT_TRUE(desktop->exitDialogShown());
    director().queueInput({engine::InputEvent::Type::Key, 6, {}});
    frames(1);
    EXPECT_FALSE(desktop->exitDialogShown());
    EXPECT_EQ(quits, 0);
    HostBridge::call("showExitDialogue");
    tap(585, 240); // keep playing
    EXPECT_FALSE(desktop->exitDialogShown());
    EXPECT_EQ(quits, 0);
    // Each answer closes the dialog, so it is asked for anew. Only this last tap may raise quits,
    // and by exactly one.
    HostBridge::call("showExitDialogue");
    tap(365, 240); // leave
    EXPECT_EQ(quits, 1);
}

TEST_F(Desktop, StoreLinksOpenOnlyAfterTheGrownUpsGate) {
    make(true);
    const std::string details = "https://play.google.com/store/apps/details?id=com.zorvik.quillmere";
    HostBridge::openURL("https://elsewhere.test/page");
    EXPECT_FALSE(desktop->gateShown()) << "never an address off the store";
    HostBridge::openURL(details);
    EXPECT_TRUE(desktop->gateShown());
    // Held too briefly: nothing opens.
    director().queueInput({engine::InputEvent::Type::Down, 0, {480, 280}});
    // Half of the three seconds. The 200 frames after the release would complete the hold if it
    // went on counting without the finger.
    frames(90);
    director().queueInput({engine::InputEvent::Type::Up, 0, {480, 280}});
    frames(200);
    EXPECT_TRUE(opened.empty());
    // Held for three seconds: the page opens and the gate goes away.
    director().queueInput({engine::InputEvent::Type::Down, 0, {480, 280}});
    frames(181);
    // The page opens while the finger is still down; the release that follows only ends the touch.
    EXPECT_EQ(opened, std::vector<std::string>{details});
    EXPECT_FALSE(desktop->gateShown());
    director().queueInput({engine::InputEvent::Type::Up, 0, {480, 280}});
    frames(1);
    // Cancelled: nothing opens.
    HostBridge::openURL(details);
    tap(742, 452);
    EXPECT_FALSE(desktop->gateShown());
    EXPECT_EQ(opened.size(), 1u);
}

// Where nothing can open the page, the grown-ups' window says so in words, whether the opener
// cannot start at all or ends later without finding a browser; the game stays covered until the
// cross or the back key closes the window. A page that opens shows nothing more.
TEST_F(Desktop, WhenNothingCanOpenTheStorePageTheGrownUpsWindowSaysSo) {
    // Both variables are captured by reference, so changing them steers an outcome function
    // already handed to the host.
    int asked = 0;
    std::optional<bool> ending;
    make(true, [&](std::string& error) {
        ++asked;
        error = "no browser";
        // The first two questions are answered "not ended yet"; from the third on the answer is
        // ending.
        return asked < 3 ? std::nullopt : ending;
    });
    openerStarts = false;
    passTheGate();
    EXPECT_TRUE(desktop->cannotOpenShown()) << "the opener did not start";
    EXPECT_TRUE(director().isOverlayModal());
    tap(742, 452); // the cross
    EXPECT_FALSE(desktop->cannotOpenShown());
    EXPECT_FALSE(director().isOverlayModal());

    openerStarts = true;
    ending = false;
    passTheGate();
    EXPECT_FALSE(desktop->cannotOpenShown()) << "not known yet";
    frames(60);
    // At least three, not exactly: asked has been counting since the start of the test. The last
    // part sets it back to 0 and can demand exactly 3, two unfinished answers and the final one.
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(desktop->cannotOpenShown()) << "the opener ended without opening it";
    const auto logged = trace.str();
    EXPECT_NE(logged.find("no browser"), std::string::npos) << "and the reason is logged";
    director().queueInput({engine::InputEvent::Type::Key, 6, {}});
    frames(1);
    EXPECT_FALSE(desktop->cannotOpenShown()) << "the back key closes it";

    asked = 0;
    ending = true;
    passTheGate();
    frames(60);
    EXPECT_EQ(asked, 3) << "asked until it has ended, then no more";
    EXPECT_FALSE(desktop->cannotOpenShown());
    // One for each pass through the gate, the first included, where the opener was called but did
    // not start.
    EXPECT_EQ(opened.size(), 3u);
}

// The desktop's opener is xdg-open found on the PATH: its exit status says whether a browser
// took the page; where there is no xdg-open the opener says so at once.
TEST(UrlOpener, TheOutcomeOfXdgOpenIsToldOnce) {
    namespace fs = std::filesystem;
    const fs::path bin = fs::temp_directory_path() / ("quillmere-opener-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    // Copied into a string because setenv may invalidate what getenv returned. PATH belongs to the
    // whole process, so it is put back at the end; until then it names only the new directory,
    // which is still empty for the first check.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    const std::string page = "https://play.google.com/store/apps/details?id=com.zorvik.quillmere";
    std::string error;
    EXPECT_FALSE(host::UrlOpener::open(page, error));
    EXPECT_NE(error.find("xdg-utils"), std::string::npos) << error;

    auto outcomeOf = [&](int status) {
        // The temporary stream closes the file at the end of the statement, before the script is
        // run. The script names its shell by full path and uses only a builtin, so the narrowed
        // PATH does not matter to it.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit " << status << "\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        std::optional<bool> outcome;
        if (!host::UrlOpener::open(page, error))
            return outcome;
        // The script ends in its own time, so the outcome is polled every 10 ms, for about five
        // seconds at most. If none comes, the empty outcome fails the comparisons below.
        for (int i = 0; i < 500 && !outcome; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            outcome = host::UrlOpener::lastOutcome(error);
        }
        EXPECT_EQ(host::UrlOpener::lastOutcome(error), std::nullopt) << "told once";
        return outcome;
    };
    EXPECT_EQ(outcomeOf(0), std::optional<bool>(true));
    EXPECT_EQ(outcomeOf(3), std::optional<bool>(false));
    EXPECT_NE(error.find("nothing on this computer that opens web pages"), std::string::npos) << error;
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(bin);
}

// The hold counts only while the finger stays on the button: sliding off resets it as a release
// does, wherever the finger goes and whether or not it comes back.
TEST_F(Desktop, SlidingOffTheGateButtonStartsTheHoldAgain) {
    make(true);
    const std::string details = "https://play.google.com/store/apps/details?id=com.zorvik.quillmere";
    const struct {
        const char* where;
        engine::Vec2 off;
    } slides[] = {{"inside the panel", {300, 420}}, {"outside the panel", {20, 20}}};
    // On the button for 60 frames, off for 60, on again for 150. Neither stretch reaches 180, but
    // together they make 210, so a hold that merely paused while the finger was away would open
    // the page and fail here.
    for (const auto& slide : slides) {
        SCOPED_TRACE(slide.where);
        HostBridge::openURL(details);
        ASSERT_TRUE(desktop->gateShown());
        director().queueInput({engine::InputEvent::Type::Down, 0, {480, 280}});
        frames(60);
        director().queueInput({engine::InputEvent::Type::Move, 0, slide.off});
        frames(60);
        director().queueInput({engine::InputEvent::Type::Move, 0, {480, 280}});
        frames(150);
        EXPECT_TRUE(opened.empty()) << "four and a half seconds down, never three on the button";
        director().queueInput({engine::InputEvent::Type::Up, 0, {480, 280}});
        frames(1);
        tap(742, 452); // cancel
        // The next slide must start from a newly opened gate, so the test stops if this one is
        // still there.
        ASSERT_FALSE(desktop->gateShown());
    }
}

} // namespace
