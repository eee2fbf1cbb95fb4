// The publisher banner end to end against our ad server on 127.0.0.1, with
// the real page engine: an ad the app may render itself reaches the banner's
// raw-HTML delegate with the root of its base URL, and the app's impression
// and click reports reach the server.
#include <gtest/gtest.h>

#include <memory>

#include "adlib/foundation/ad_size.h"
#include "adlib/pipeline/qrt_banner_view.h"
#include "adlib/pipeline/slot.h"
#include "tests/adlib/pipeline/loopback_support.h"
#include "tests/adlib/pipeline/key_window.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

// The app renders every ad it is offered; it keeps the raw ads.
class RenderingApp : public NSObject {
public:
    // Holds a strong reference to each raw ad passed to the delegate, in arrival order, so a test
    // can take [0] as the first ad and wait for size() == 2 as the next one.
    std::vector<Ref<Object>> rawAds;
};

// Adds to LoopbackTest, which supplies the server, served() and waitFor(), a runtime class whose
// delegate method records raw ads, and a key window whose root view controller hosts the banner.
class QRTLoopback : public testing::LoopbackTest {
protected:
    void SetUp() override {
        testing::LoopbackTest::SetUp();
        // If the base setup failed fatally, stop here rather than build the app and window on a
        // half-made environment.
        if (HasFatalFailure()) return;
        // Registers LoopbackRenderingApp at run time with the raw-HTML render selector; each call
        // appends the ad to that instance's rawAds, so delivery can be seen without drawing
        // anything.
        ClassBuilder<RenderingApp>("LoopbackRenderingApp", "NSObject")
            .method(sel::bannerView_renderRawHTMLAd_, [](id self, id, id raw) { as<RenderingApp>(self)->rawAds.emplace_back(raw); });
        // Allocates by the registered name so the instance answers the delegate selector; as<>
        // then reaches its rawAds.
        app = as<RenderingApp>(sel::init(alloc("LoopbackRenderingApp")));
        shown = std::make_unique<testing::KeyWindow>();
        root = shown->root;
    }
    void TearDown() override {
        // Drops the banner first, then the root controller and the window that own its view
        // hierarchy, all before the base teardown runs.
        banner = nullptr;
        root = nullptr;
        shown = nullptr;
        testing::LoopbackTest::TearDown();
    }

    Ref<RenderingApp> app;
    std::unique_ptr<testing::KeyWindow> shown;
    Ref<Object> root;
    Ref<Object> banner;
};

TEST_F(QRTLoopback, ACustomRenderingAdReachesTheAppWhoseReportsReachTheServer) {
    banner = sel::initWithAdSize_(alloc("QRTBannerView"), kYBXAdSizeBanner);
    sel::addSubview_(sel::view(root.get()).get(), banner.get());
    sel::setRootViewController_(banner.get(), root.get());
    sel::setAdUnitID_(banner.get(), Value("custom-rendering"));
    sel::setRawHTMLBannerViewDelegate_(banner.get(), app.get());
    // With manual impressions on, no /ping/imp may arrive until recordImpression, and that hit
    // must carry manual=1.
    sel::setEnableManualImpressions_(banner.get(), true);
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    // waitFor polls until the delegate has an ad or gives up; ASSERT ends the test because
    // rawAds[0] is read next.
    ASSERT_TRUE(waitFor([&] { return !app->rawAds.empty(); })) << "no raw ad";
    id raw = app->rawAds[0].get();
    EXPECT_NE(sel::adHTML(raw).string().find("Rousa custom rendering ad"), std::string::npos);
    auto* base = as<NSURL>(sel::adBaseURL(raw).get());
    ASSERT_TRUE(base);
    // The ad's base URL is the server's base URL plus a trailing slash, that is, its root path.
    EXPECT_EQ(base->absoluteString(), server.baseURL() + "/");
    Ref<Object> slot = sel::slot(banner.get());
    // While the app holds the ad and has not finished rendering it, the slot stays in Rendering
    // and no impression is sent.
    EXPECT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateRendering);
    EXPECT_EQ(served("/ping/imp"), 0u);

    // Reporting the render as finished, with no view, moves the slot to ValidAd.
    sel::finishedRenderingAdView_(raw, nullptr);
    EXPECT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateValidAd);
    sel::recordImpression(raw);
    sel::recordClick(raw);
    // The pings arrive asynchronously, so wait for both before reading the server log.
    ASSERT_TRUE(waitFor([&] { return served("/ping/imp") >= 1 && served("/ping/click") >= 1; }));
    bool manual = false;
    // Looks for an impression hit whose query contains manual=1, to show the manual-impression URL
    // was used.
    for (const auto& entry : server.log().entries())
        if (entry.path == "/ping/imp" && entry.query.find("manual=1") != std::string::npos) manual = true;
    EXPECT_TRUE(manual) << "the ad's manual impression URL";
    EXPECT_EQ(served("/ping/click"), 1u);
}

// The raw ad the app has shown reports its rendering again while the banner
// waits for its next ad: the next load goes on and reaches the app.
TEST_F(QRTLoopback, ARawAdsLateReportDoesNotEndTheNextLoad) {
    // The two phases of the next load in which the stale report is replayed: RequestingAdURL,
    // checked at once after loadRequest, and Fetching, held open by the server's delay fault.
    enum class Window { AdURL, Fetch };
    for (Window window : {Window::AdURL, Window::Fetch}) {
        SCOPED_TRACE(window == Window::AdURL ? "while the SDK-core page builds the ad URL" : "while the ad is fetched");
        // Each pass starts with no raw ads, so size() == 2 counts only this pass's first and
        // second ad.
        app->rawAds.clear();
        banner = sel::initWithAdSize_(alloc("QRTBannerView"), kYBXAdSizeBanner);
        sel::addSubview_(sel::view(root.get()).get(), banner.get());
        sel::setRootViewController_(banner.get(), root.get());
        sel::setAdUnitID_(banner.get(), Value("custom-rendering"));
        sel::setRawHTMLBannerViewDelegate_(banner.get(), app.get());
        Ref<Object> slot = sel::slot(banner.get());
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        ASSERT_TRUE(waitFor([&] { return !app->rawAds.empty(); })) << "no raw ad";
        Ref<Object> shownAd = app->rawAds[0];
        sel::finishedRenderingAdView_(shownAd.get(), nullptr);
        ASSERT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateValidAd);

        // The delay fault makes the server hold the next ad request; heldCount() == 1 shows the
        // request arrived and is parked, which keeps the slot in Fetching until releaseDelayed.
        if (window == Window::Fetch) server.setAdUnitFault("custom-rendering", rousa::adserver::Fault::delay());
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        if (window == Window::Fetch) {
            ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; })) << "the ad request never came";
            ASSERT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateFetching);
        } else {
            // With no fault, the state is read right after loadRequest, before the page has built
            // the ad URL.
            ASSERT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateRequestingAdURL);
        }
        // Snapshot of the click count, so the wait below counts only the click made in this pass.
        const size_t clicks = served("/ping/click");
        // Replays the old ad's finished-rendering report and a click while the next load is
        // pending; neither may move the slot to ValidAd.
        sel::finishedRenderingAdView_(shownAd.get(), nullptr);
        sel::recordClick(shownAd.get());
        EXPECT_NE(sel::YBXSlot_state(slot.get()), YBXSlotStateValidAd) << "the shown ad ended the next load";
        // Faults are cleared before the held request is released, so the next ad is served and
        // reaches the app as rawAds[1].
        server.clearFaults();
        server.releaseDelayed();

        EXPECT_TRUE(waitFor([&] { return app->rawAds.size() == 2; })) << "the next raw ad never reached the app";
        EXPECT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateRendering);
        // The old ad's click is still reported even though a new load has replaced it.
        EXPECT_TRUE(waitFor([&] { return served("/ping/click") == clicks + 1; })) << "the shown ad keeps its clicks";
        // Takes the banner out of the root view and drops it, so the next pass builds a fresh one.
        sel::removeFromSuperview(banner.get());
        banner = nullptr;
    }
}

}  // namespace
}  // namespace adlib
