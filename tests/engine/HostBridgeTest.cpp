/*
 * Drives the static HostBridge calls against a RecordingHost and checks two records of them: the
 * calls the host kept, and the "host" events written to the trace. The fixture hands the host to
 * the director before a test body runs, and the bridge finds it there. Tests then vary what is
 * behind the bridge: a method that is present, one marked missing, or no host at all.
 */
#include "EngineFixture.h"

#include "common/HostBridge.h"
#include "host/RecordingHost.h"
#include "hostapi/HostContract.h"

#include <nlohmann/json.hpp>

namespace {

class HostBridgeCalls : public EngineFixture {
protected:
    // GoogleTest runs only this override, so the base SetUp has to be called from here, before the
    // director is used.
    void SetUp() override {
        EngineFixture::SetUp();
        director().setHost(&host);
    }
    // Reads a copy of the trace, one JSON object per line, so calling it consumes nothing and
    // returns the host events since the trace began. A line that is not JSON throws and fails the
    // test.
    std::vector<nlohmann::json> hostEvents() {
        std::vector<nlohmann::json> out;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e["ev"] == "host")
                out.push_back(e);
        }
        return out;
    }
    host::RecordingHost host;
};

} // namespace

TEST_F(HostBridgeCalls, PresentMethodsAreCalledAndTraced) {
    host.setAnswer("isInterstialClosed", true);
    HostBridge::call("showAddBanner");
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::optional<bool>(true));
    HostBridge::openURL("https://example.test/x?id=1");
    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_EQ(host.calls()[2].argument, "https://example.test/x?id=1");
    const auto events = hostEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["method"], "showAddBanner");
    // The signatures are in JNI form: no argument and void here, one String and void for openURL
    // below.
    EXPECT_EQ(events[0]["sig"], "()V");
    EXPECT_EQ(events[1]["result"], true);
    EXPECT_EQ(events[2]["sig"], "(Ljava/lang/String;)V");
    EXPECT_EQ(events[2]["arg"], "https://example.test/x?id=1");
}

// A run of any length keeps the same few calls: every one counted, the latest remembered.
TEST_F(HostBridgeCalls, ALongRunKeepsOnlyTheLatestCallsAndCountsEveryOne) {
    constexpr int kBanners = 100000;
    for (int i = 0; i < kBanners; ++i)
        HostBridge::call("showAddBanner");
    HostBridge::openURL("https://example.test/last");
    EXPECT_EQ(host.callCount("showAddBanner"), static_cast<std::size_t>(kBanners));
    EXPECT_EQ(host.callCount("openURL"), 1u);
    // 100001 calls were made, yet the list stops at kKeptCalls; the totals above come from
    // callCount, not from the list's length.
    EXPECT_EQ(host.calls().size(), host::RecordingHost::kKeptCalls);
    EXPECT_EQ(host.calls().back().argument, "https://example.test/last");
    EXPECT_EQ(host.calls().front().method, "showAddBanner");
}

TEST_F(HostBridgeCalls, MissingMethodsAreSkippedSilently) {
    for (const auto& m : hostcontract::kMethods)
        host.setPresent(std::string(m.name), false);
    HostBridge::call("showExitDialogue");
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::nullopt);
    HostBridge::openURL("https://example.test");
    HostBridge::call("noSuchMethod");
    EXPECT_TRUE(host.calls().empty());
    for (const auto& e : hostEvents()) {
        EXPECT_EQ(e["found"], false);
        EXPECT_FALSE(e.contains("result"));
    }
    host.setPresent("showExitDialogue", true);
    HostBridge::call("showExitDialogue");
    EXPECT_EQ(host.callCount("showExitDialogue"), 1u) << "looked up anew at every call";
}

TEST_F(HostBridgeCalls, NoHostAtAll) {
    director().setHost(nullptr);
    HostBridge::call("showAddBanner");
    // Without a host the answer is nullopt, not false, and both calls still leave a trace event.
    EXPECT_EQ(HostBridge::callBoolean("isInterstialClosed"), std::nullopt);
    EXPECT_EQ(hostEvents().size(), 2u);
}
