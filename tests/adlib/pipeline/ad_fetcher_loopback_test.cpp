// An ad fetched over the real libcurl transport from our ad server on 127.0.0.1,
// and its click pings.
#include "adlib/pipeline/ad_fetcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adlib/pipeline/click_tracker.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/curl_transport.h"
#include "tests/adlib/adlib_fixture.h"
#include "tools/ad-server/ad_server.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;

// Records each outcome the fetcher delivers, in order, as "fetched" or "failed"; the test expects
// exactly one entry.
class OutcomeDelegate : public NSObject {
public:
    std::vector<std::string> calls;
};

class AdFetcherLoopback : public ::testing::Test {
protected:
    // Sets up the delegate class and installs the libcurl transport, so this fixture's fetches
    // really go over the network to the local server.
    AdFetcherLoopback() {
        ClassBuilder<OutcomeDelegate>("TestLoopbackFetcherDelegate", "NSObject")
            .method(sel::adFetcher_didFetchAd_, [](id self, id, id) { as<OutcomeDelegate>(self)->calls.push_back("fetched"); })
            .method(sel::adFetcher_didFailToFetchAdWithError_, [](id self, id, id) { as<OutcomeDelegate>(self)->calls.push_back("failed"); });
        network::setTransport(std::make_shared<CurlTransport>());
        delegate = as<OutcomeDelegate>(newObject("TestLoopbackFetcherDelegate"));
    }
    // Puts a ScriptedTransport back on teardown, so tests that run later in the process do not
    // reach a real network.
    ~AdFetcherLoopback() override { network::setTransport(std::make_shared<ScriptedTransport>()); }

    // If the server cannot start, its error text is shown and the test body does not run.
    void SetUp() override { ASSERT_TRUE(server.start()) << server.error(); }
    // Spins the main run loop until done() holds or the real-time bound runs out, and returns
    // false on time-out.
    bool waitFor(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, platform::testing::kRealTimeBound); }
    // Counts the server log entries whose path field equals path exactly.
    std::size_t logged(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& entry : server.log().entries()) n += entry.path == path;
        return n;
    }

    AdLibEnvironment env;
    rousa::adserver::AdServer server{rousa::adserver::ServerOptions{.inventoryDir = ROUSA_AD_SERVER_INVENTORY}};
    Ref<OutcomeDelegate> delegate;
};

TEST_F(AdFetcherLoopback, AnHTMLAdComesWithTheServersTrackingURLsAndItsClicksArePinged) {
    Ref<YBXAd> ad = as<YBXAd>(newObject("YBXAd"));
    ad->adURL_ = NSURL::URLWithString(server.baseURL() + rousa::adserver::kAdPath + "?slotname=html-banner");
    Ref<Object> fetcher = newObject("YBXAdFetcher");
    // The fetch is started without a request object and without an error slot.
    ASSERT_TRUE(sel::fetchRemainingContentForAd_headers_delegate_request_error_(fetcher.get(), ad.get(), Value(), delegate.get(), nullptr, nullptr));
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"fetched"});
    EXPECT_EQ(ad->responseType_, YBXAdResponseTypeHTML);
    EXPECT_NE(ad->adHTML_.string().find("Rousa test banner"), std::string::npos);
    EXPECT_EQ(ad->reloadInterval_, 30);
    EXPECT_EQ(ad->supportedOrientations_, 1);
    EXPECT_EQ(ad->customAdSizeString_, Value("320x50"));
    ASSERT_EQ(ad->clickURLs_.count(), 1u);
    ASSERT_EQ(ad->impressionURLs_.count(), 1u);
    const std::string click = ad->clickURLs_.at(0).objectAs<NSURL>()->absoluteString();
    // Only the prefix is checked, because rfind from position 0 matches just the start of the URL.
    EXPECT_EQ(click.rfind(server.baseURL() + "/ping/click?slotname=html-banner", 0), 0u) << click;

    YBXClickTrackerCollection* trackers = YBXClickTrackerCollection::sharedInstance();
    // Pings the click URLs with caching off.
    sel::trackURLs_cacheEnabled_(trackers, ad->clickURLs_, false);
    // Waits for the ping to be logged and for the collection to drop its finished tracker, so the
    // count that follows cannot grow.
    ASSERT_TRUE(waitFor([&] { return logged("/ping/click") == 1 && trackers->trackers_.empty(); }));
    EXPECT_EQ(logged("/ping/click"), 1u);
}

}  // namespace
}  // namespace adlib
