#include "EngineFixture.h"

#include "common/HostBridge.h"
#include "host/DesktopHost.h"
#include "host/UrlOpener.h"

namespace {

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
    void make(bool ads) {
        desktop = std::make_unique<host::DesktopHost>(
            ads, [this] { ++quits; },
            [this](const std::string& a, std::string&) {
                opened.push_back(a);
                return true;
            });
        director().setHost(desktop.get());
        desktop->attach(director());
    }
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
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::optional<bool>(true));
}

TEST_F(Desktop, AdvertShowsOnceLoadedAndClosesWithTheCross) {
    make(true);
    HostBridge::call("requestNewInterstitial");
    HostBridge::call("showAdmobInterstitial");
    EXPECT_FALSE(desktop->advertShowing()) << "not loaded yet";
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
    frames(90);
    director().queueInput({engine::InputEvent::Type::Up, 0, {480, 280}});
    frames(200);
    EXPECT_TRUE(opened.empty());
    // Held for three seconds: the page opens and the gate goes away.
    director().queueInput({engine::InputEvent::Type::Down, 0, {480, 280}});
    frames(181);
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

// The hold counts only while the finger stays on the button: sliding off resets it as a release
// does, wherever the finger goes and whether or not it comes back.
TEST_F(Desktop, SlidingOffTheGateButtonStartsTheHoldAgain) {
    make(true);
    const std::string details = "https://play.google.com/store/apps/details?id=com.zorvik.quillmere";
    const struct {
        const char* where;
        engine::Vec2 off;
    } slides[] = {{"inside the panel", {300, 420}}, {"outside the panel", {20, 20}}};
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
        ASSERT_FALSE(desktop->gateShown());
    }
}

} // namespace
