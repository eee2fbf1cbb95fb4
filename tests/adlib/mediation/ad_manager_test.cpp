// The waterfall of YBXMAdManager, driven through the glue of a recording slot
// with test network adapters, on the virtual clock.
#include "adlib/mediation/ad_manager.h"

#include <algorithm>

#include "adlib/foundation/configuration.h"
#include "platform/foundation/log.h"
#include "tests/adlib/mediation/mediation_support.h"

namespace adlib {
namespace {

using testing::Calls;
using testing::MediationTest;
using testing::TestNetwork;
using testing::adapterFor;
using testing::takeCalls;

// True when any recorded call equals the given text exactly; a linear scan, so duplicates count
// once.
bool has(const Calls& calls, const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

// The calls that are not an adapter's stopBeingDelegate (connectors stop theirs more than once as they go).
Calls withoutStops(const Calls& calls) {
    // Drops every call ending in " stop" (e.g. "n2 stop") and keeps the rest in order, so expected
    // lists don't depend on how many stops a connector sends.
    Calls out;
    for (const std::string& call : calls)
        if (call.size() < 5 || call.compare(call.size() - 5, 5, " stop") != 0) out.push_back(call);
    return out;
}

// The slot's failure line, code 9, that each waterfall in these tests ends with once no network
// has delivered.
constexpr const char* kNoFillFailure = "slot fail 9 reload 0 cancel 0: Request Error: No ad to show from all configured ad networks.";

TEST_F(MediationTest, EachFailureKindHasItsExitCodeAndASilentNetworkCostsTheTimeOut) {
    // n1 names an adapter class that doesn't exist (exit code 4), n2 never answers (3) and n3
    // reports no fill (1): the aec checked below in that order.
    mediate({{"n1", "fill", "NoSuchAdapter"}, {"n2", "silent"}, {"n3", "nofill"}});
    // No adapter class: the next network at once.
    EXPECT_EQ(takeCalls(), Calls{"n2 banner 320x50"});
    EXPECT_TRUE(sel::requestInProgress(manager()));

    // 9.99 s and then 0.02 s bracket the 10-second network time-out: nothing at 9.99 s; n2
    // stopped, n3 asked and its no-fill ending the waterfall by 10.01 s.
    RunLoop::main().advance(9.99);
    EXPECT_TRUE(takeCalls().empty());
    RunLoop::main().advance(0.02);
    Calls calls = takeCalls();
    EXPECT_TRUE(has(calls, "n2 stop"));
    EXPECT_EQ(withoutStops(calls), (Calls{"n3 banner 320x50", kNoFillFailure}));

    const Calls sent = pings();
    ASSERT_EQ(sent.size(), 1u);
    // rfind(prefix, 0) == 0 is a starts-with test.
    const std::string start = "GET " + YBXAdServerBaseURL() + "/nofill?ad_loc=unit-7&qdata=q1&js=";
    EXPECT_EQ(sent[0].rfind(start, 0), 0u) << sent[0];
    // adt gives each network's turn in milliseconds: 0 for the missing adapter, 10000 for n2's
    // full time-out, 0 for n3's immediate no-fill.
    EXPECT_NE(sent[0].find("&aec=4,3,1&adt=0,10000,0"), std::string::npos) << sent[0];
    EXPECT_FALSE(sel::requestInProgress(manager()));
    // The time-out timer is cleared once the waterfall ends, not left to fire later.
    EXPECT_FALSE(sel::adNetworkTimeoutTimer(manager()));
}

// An empty nofill_urls list sends nothing, a missing key falls back to the default no-fill ping,
// and a list sends one ping per string entry: the 5 in the third case is skipped, giving 2.
TEST_F(MediationTest, TheNoFillPingFollowsTheConfiguration) {
    struct Case {
        const char* settings;
        std::size_t pings;
    } cases[] = {
        {R"({"nofill_urls": []})", 0},
        {"{}", 1},
        {R"({"nofill_urls": ["http://t.example/a?s=@gw_seqnum@&aec=@gw_aec@", 5, "http://t.example/b?s=@gw_seqnum@"]})", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        mediate({{"n1", "error"}}, "banner", c.settings);
        EXPECT_EQ(withoutStops(takeCalls()), (Calls{"n1 banner 320x50", kNoFillFailure}));
        const Calls sent = pings();
        ASSERT_EQ(sent.size(), c.pings);
        if (c.pings == 2) {
            EXPECT_EQ(sent[0].rfind("GET http://t.example/a?s=", 0), 0u) << sent[0];
            // Exit code 2 is an adapter error, as for n1 here.
            EXPECT_NE(sent[0].find("&aec=2"), std::string::npos) << sent[0];
            EXPECT_EQ(sent[1].rfind("GET http://t.example/b?s=", 0), 0u) << sent[1];
            // One fresh sequence number per URL.
            const std::string first = sent[0].substr(25, sent[0].find('&') - 25);
            EXPECT_NE(first, sent[1].substr(25)) << first;
        }
    }
}

TEST_F(MediationTest, AnEmptyWaterfallEndsAtOnce) {
    // With no networks, the failure and the one default no-fill ping come at once, without waiting
    // on any timer.
    mediate({});
    EXPECT_EQ(takeCalls(), Calls{kNoFillFailure});
    EXPECT_EQ(pings().size(), 1u);
}

TEST_F(MediationTest, TheFirstNetworkThatDeliversEndsTheWaterfall) {
    // n3 is never asked: n2's delivery stops the waterfall before its turn.
    mediate({{"n1", "error"}, {"n2", "fill"}, {"n3", "fill"}});
    EXPECT_EQ(withoutStops(takeCalls()),
              (Calls{"n1 banner 320x50", "n2 banner 320x50", "slot view", "slot didReceiveValidAd", "slot adFinishedLoadingContent"}));
    EXPECT_EQ(slot->shownView.get(), adapterFor("n2")->view.get());
    // The delivering connector becomes the received one; both properties point to the same object.
    EXPECT_EQ(sel::receivedConnector(manager()).get(), sel::requestingConnector(manager()).get());
    EXPECT_FALSE(sel::requestInProgress(manager()));
    // The impression ping carries the turns so far: an error, then an ad.
    const Calls sent = pings();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("/imp?ad_loc=unit-7&qdata=q1&ad_network_id=n2&"), std::string::npos) << sent[0];
    // nr=0 as this is no refresh; adt 0,0 and aec 2,0 record n1's error then n2's ad.
    EXPECT_NE(sent[0].find("&nr=0&adt=0,0&aec=2,0"), std::string::npos) << sent[0];
    // Its time-out is over: nothing more happens.
    RunLoop::main().advance(20);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(MediationTest, AFailedRefreshOfTheBannerOnShowIsARefreshFailure) {
    mediate({{"n1", "fill"}, {"n2", "fill"}});
    takeCalls();
    Ref<Object> error = NSError::errorWithDomain("net.example", 5);
    // n1 has already delivered, so its failure is reported to the slot as a failed refresh
    // (contentFailed 3) instead of moving on to n2.
    adapterFor("n1")->fail(false, error.get());
    const std::string refreshFailed = "slot contentFailed 3: " + as<NSError>(error.get())->description();
    EXPECT_EQ(takeCalls(), (Calls{"slot autoRefreshed", refreshFailed}));
    // The banner on show stays; the next network is not asked.
    EXPECT_TRUE(sel::receivedConnector(manager()));
    // The same adapter delivering again shows as a fresh banner with all three slot calls.
    adapterFor("n1")->deliver(false);
    EXPECT_EQ(takeCalls(), (Calls{"slot view", "slot didReceiveValidAd", "slot adFinishedLoadingContent"}));
}

TEST_F(MediationTest, TheBannerOnShowLeavesANewWaterfallAlone) {
    mediate({{"n1", "fill"}});
    // The slot's refresh brings a new response while n1's banner is on show.
    mediate({{"n2", "silent"}, {"n3", "fill"}});
    takeCalls();
    Ref<Object> asking = sel::requestingConnector(manager());
    ASSERT_TRUE(asking);

    // n1 refreshes its banner, then fails a refresh: both reach the slot, and n2's turn runs on.
    adapterFor("n1")->deliver(false);
    Ref<Object> error = NSError::errorWithDomain("net.example", 5);
    adapterFor("n1")->fail(false, error.get());
    const std::string refreshFailed = "slot contentFailed 3: " + as<NSError>(error.get())->description();
    EXPECT_EQ(takeCalls(), (Calls{"slot view", "slot didReceiveValidAd", "slot adFinishedLoadingContent", "slot autoRefreshed", refreshFailed}));
    // n1's reports don't replace or end the waterfall's asking connector.
    EXPECT_EQ(sel::requestingConnector(manager()).get(), asking.get());
    EXPECT_TRUE(sel::requestInProgress(manager()));
    ASSERT_TRUE(sel::adNetworkTimeoutTimer(manager()));

    // n2's time-out still ends its turn; n3 delivers and replaces n1.
    RunLoop::main().advance(10.01);
    EXPECT_EQ(withoutStops(takeCalls()), (Calls{"n3 banner 320x50", "slot view", "slot didReceiveValidAd", "slot adFinishedLoadingContent"}));
    EXPECT_EQ(slot->shownView.get(), adapterFor("n3")->view.get());
    // Once n3 replaces it, no adapter for n1 remains.
    EXPECT_FALSE(adapterFor("n1"));  // its connector let go of it
}

TEST_F(MediationTest, WhileAWaterfallRunsOnlyTypeAndConfigurationChange) {
    mediate({{"n1", "silent"}, {"n2", "fill"}});
    takeCalls();
    Ref<YBXMConfig> second = makeConfig({{"n9", "fill"}});
    Ref<Object> largeBanner = testing::bannerType(kYBXAdSizeLargeBanner);
    // During a running waterfall this call only stores the new type and configuration: n9 is never
    // asked.
    sel::mediateForAdType_config_(manager(), largeBanner.get(), second.get());
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(sel::config(manager()).get(), second.get());
    // The running waterfall goes on with its own networks, asking for the new size.
    RunLoop::main().advance(10.01);
    // n2's turn after n1's time-out asks for the stored large-banner size, 320x100.
    EXPECT_EQ(withoutStops(takeCalls()), (Calls{"n2 banner 320x100", "slot view", "slot didReceiveValidAd", "slot adFinishedLoadingContent"}));
}

TEST_F(MediationTest, AfterTheSlotCancelledTheNextResponseIsServed) {
    mediate({{"n1", "silent"}});
    takeCalls();
    // A passback: the slot cancels its pending actions, and with them the glue.
    sel::cancel(glue.get());
    EXPECT_TRUE(has(takeCalls(), "n1 stop"));
    EXPECT_FALSE(sel::requestInProgress(manager()));
    EXPECT_FALSE(sel::requestingConnector(manager()));
    RunLoop::main().advance(20);
    EXPECT_TRUE(takeCalls().empty());

    // After a cancel, the next mediate starts a new waterfall normally.
    mediate({{"n2", "fill"}});
    EXPECT_EQ(takeCalls(), (Calls{"n2 banner 320x50", "slot view", "slot didReceiveValidAd", "slot adFinishedLoadingContent"}));
}

TEST_F(MediationTest, AnInterstitialIsKeptAndPresentedByItsNetwork) {
    slot->adType = testing::interstitialType();
    mediate({{"n1", "nofill"}, {"n2", "fill"}}, "interstitial");
    // An interstitial produces no "slot view": the ad is kept by the glue until presented.
    EXPECT_EQ(withoutStops(takeCalls()), (Calls{"n1 interstitial", "n2 interstitial", "slot didReceiveValidAd", "slot adFinishedLoadingContent"}));
    EXPECT_EQ(sel::mediatedInterstitial(glue.get()).get(), adapterFor("n2")->view.get());
    EXPECT_FALSE(sel::requestingConnector(manager()));
    EXPECT_TRUE(pings().empty());  // seen only once presented
    // Exit codes of the two turns, no fill then an ad, are stored in the slot's stats.
    EXPECT_EQ(sel::adapterExitCodesParameter(slot->stats.get()), Value("1,0"));

    // Presenting goes to the network that delivered, n2.
    sel::presentInterstitialFromRootViewController_(glue.get(), nullptr);
    EXPECT_EQ(takeCalls(), Calls{"n2 present"});
    // A banner-only size change is refused.
    EXPECT_FALSE(sel::changeAdTypeTo_(glue.get(), testing::bannerType().get()));
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(MediationTest, ALaterFailureOfADeliveredInterstitialStartsNothing) {
    slot->adType = testing::interstitialType();
    mediate({{"n1", "fill"}, {"n2", "fill"}}, "interstitial");
    takeCalls();
    platform::log::clear();
    Ref<Object> error = NSError::errorWithDomain("net.example", 5);
    // n1 already delivered an interstitial, so its later failure is only logged: no next network,
    // no time-out, and the kept interstitial stays.
    adapterFor("n1")->fail(true, error.get());
    RunLoop::main().advance(20);
    EXPECT_EQ(withoutStops(takeCalls()), Calls{});
    EXPECT_EQ(sel::mediatedInterstitial(glue.get()).get(), adapterFor("n1")->view.get());
    EXPECT_FALSE(sel::requestInProgress(manager()));
    EXPECT_TRUE(platform::log::contains("<Orvane> Ignoring a failure of the network whose interstitial was already received."));
}

TEST_F(MediationTest, ADestroyedGlueLeavesNoRunningTimeOut) {
    mediate({{"n1", "silent"}, {"n2", "fill"}});
    takeCalls();
    WeakRef<Object> weakManager(manager());
    // Dropping the glue releases the manager (the weak reference empties), and the 20-second
    // advance shows n1's pending time-out doesn't fire afterwards.
    glue = nullptr;
    EXPECT_FALSE(weakManager.lock());
    RunLoop::main().advance(20);
    EXPECT_EQ(withoutStops(takeCalls()), Calls{});
}

}  // namespace
}  // namespace adlib
