#include "EngineFixture.h"

#include "common/HostBridge.h"
#include "host/DesktopHost.h"
#include "host/GrownUpsGate.h"
#include "host/UrlOpener.h"
#include "util/Random.h"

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
    // The store page asked for, and the gate's numbers tapped in order.
    void passTheGate() {
        HostBridge::openURL("https://play.google.com/store/apps/details?id=com.zorvik.quillmere");
        for (const int digit : desktop->gate().numbers())
            pressKey(digit);
    }
    void pressKey(int digit) {
        const engine::Vec2 at = desktop->gate().keyAt(digit);
        tap(at.x, at.y);
    }
    bool openerStarts = true;
    void TearDown() override {
        if (desktop)
            desktop->detach();
        EngineFixture::TearDown();
    }
    void tap(float x, float y) {
        director().queueInput({engine::InputEvent::Type::Down, 0, {x, y}});
        frames(1);
        director().queueInput({engine::InputEvent::Type::Up, 0, {x, y}});
        frames(1);
    }
    std::unique_ptr<host::DesktopHost> desktop;
    int quits = 0;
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

// The gate asks three numbers in words; only they, tapped in order, open the store page. A key
// held down for long, a wrong digit (which asks three new numbers) or the cross open nothing.
TEST_F(Desktop, StoreLinksOpenOnlyAfterTheGrownUpsGate) {
    make(false);
    const std::string details = "https://play.google.com/store/apps/details?id=com.zorvik.quillmere";
    HostBridge::openURL("https://elsewhere.test/page");
    EXPECT_FALSE(desktop->gateShown()) << "never an address off the store";
    HostBridge::openURL(details);
    ASSERT_TRUE(desktop->gateShown());
    EXPECT_TRUE(director().isOverlayModal()) << "the game takes no touches under the gate";
    const auto asked = desktop->gate().numbers();
    EXPECT_NE(asked[0], asked[1]);
    EXPECT_NE(asked[1], asked[2]);
    EXPECT_NE(asked[0], asked[2]);

    // Holding the first key down, as the gate once asked, is one digit, never the way through.
    const engine::Vec2 first = desktop->gate().keyAt(asked[0]);
    director().queueInput({engine::InputEvent::Type::Down, 0, first});
    frames(300);
    director().queueInput({engine::InputEvent::Type::Up, 0, first});
    frames(1);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(desktop->gate().tapped(), 1);

    // A wrong digit after two right ones starts again, with other numbers.
    pressKey(asked[1]);
    EXPECT_EQ(desktop->gate().tapped(), 2);
    const int wrong = asked[2] == 9 ? 8 : asked[2] + 1;
    pressKey(wrong);
    EXPECT_EQ(desktop->gate().tapped(), 0);
    EXPECT_NE(desktop->gate().numbers(), asked) << "new numbers after a wrong one";
    EXPECT_TRUE(desktop->gateShown());
    EXPECT_TRUE(opened.empty());

    // The numbers asked now, in order: the page opens and the gate goes away.
    for (const int digit : desktop->gate().numbers())
        pressKey(digit);
    EXPECT_EQ(opened, std::vector<std::string>{details});
    EXPECT_FALSE(desktop->gateShown());
    EXPECT_FALSE(director().isOverlayModal());

    // Shown again, it asks anew; cancelled, nothing opens.
    HostBridge::openURL(details);
    EXPECT_EQ(desktop->gate().tapped(), 0);
    tap(480 + host::GrownUpsGate::kCancel.x, 320 + host::GrownUpsGate::kCancel.y);
    EXPECT_FALSE(desktop->gateShown());
    EXPECT_EQ(opened.size(), 1u);
}

// A child who cannot read taps keys at random: in a thousand taps (the gate asked again after
// each pass) the page opens only as often as chance allows three right digits in a row.
TEST_F(Desktop, TappingTheGatesKeysAtRandomRarelyGetsThrough) {
    make(false);
    engine::Random child(7);
    HostBridge::openURL("https://play.google.com/store/apps/details?id=com.zorvik.quillmere");
    for (int i = 0; i < 1000; ++i) {
        if (!desktop->gateShown())
            HostBridge::openURL("https://play.google.com/store/apps/details?id=com.zorvik.quillmere");
        desktop->pressGateKey(child.randomInt(1, 9));
    }
    EXPECT_LE(opened.size(), 3u) << "one try in 729 gets through";
}

// The digit is taken as the key goes down, so that the finger lifting from the last key is the
// gesture a browser waits for before it opens a tab.
TEST_F(Desktop, AGateKeyActsAsItIsPressed) {
    make(false);
    HostBridge::openURL("https://play.google.com/store/apps/details?id=com.zorvik.quillmere");
    const auto asked = desktop->gate().numbers();
    pressKey(asked[0]);
    pressKey(asked[1]);
    director().queueInput({engine::InputEvent::Type::Down, 0, desktop->gate().keyAt(asked[2])});
    frames(1);
    EXPECT_EQ(opened.size(), 1u) << "opened with the finger still down";
}

// Switching the sound shows a mark saying which, for a moment, over a game that goes on taking
// touches; the other mark goes at once.
TEST_F(Desktop, TheSoundsMarkSaysOffOrOnForAMoment) {
    make(false);
    EXPECT_EQ(desktop->soundMarkShown(), std::nullopt);
    desktop->showSoundState(true);
    frames(1);
    EXPECT_EQ(desktop->soundMarkShown(), std::optional<bool>(true));
    EXPECT_FALSE(director().isOverlayModal());
    frames(60);
    desktop->showSoundState(false);
    frames(1);
    EXPECT_EQ(desktop->soundMarkShown(), std::optional<bool>(false));
    frames(static_cast<int>((host::DesktopHost::kSoundMarkSeconds + host::DesktopHost::kSoundMarkFadeSeconds) * 60) -
           5);
    EXPECT_EQ(desktop->soundMarkShown(), std::optional<bool>(false)) << "still there while it fades";
    frames(10);
    EXPECT_EQ(desktop->soundMarkShown(), std::nullopt);
}

// Where nothing can open the page, the grown-ups' window says so in words, whether the opener
// cannot start at all or ends later without finding a browser; the game stays covered until the
// cross or the back key closes the window. A page that opens shows nothing more.
TEST_F(Desktop, WhenNothingCanOpenTheStorePageTheGrownUpsWindowSaysSo) {
    int asked = 0;
    std::optional<bool> ending;
    make(true, [&](std::string& error) {
        ++asked;
        error = "no browser";
        return asked < 3 ? std::nullopt : ending;
    });
    openerStarts = false;
    passTheGate();
    EXPECT_TRUE(desktop->cannotOpenShown()) << "the opener did not start";
    EXPECT_TRUE(director().isOverlayModal());
    tap(742, 452); // the cross of the window that says so
    EXPECT_FALSE(desktop->cannotOpenShown());
    EXPECT_FALSE(director().isOverlayModal());

    openerStarts = true;
    ending = false;
    passTheGate();
    EXPECT_FALSE(desktop->cannotOpenShown()) << "not known yet";
    frames(60);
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

} // namespace
