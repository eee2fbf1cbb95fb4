// An MRAID banner end to end on 127.0.0.1: the slot gets its ad from our ad
// server, the real page engine loads the creative's "mraid.js" through the
// MRAID interceptor (which serves the server's banner script on its own
// thread), the slot tells the creative it is ready, and the creative's
// requests come back as pmsg messages to the MRAID handler and the opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/intrinsic_images.h"
#include "adlib/render/mraid_picture.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/connection.h"
#include "platform/network/url_protocol.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/uikit/control.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/loopback_support.h"
#include "tests/adlib/pipeline/slot_support.h"
#include "tools/ad-server/ad_server.h"

namespace adlib {
namespace {

using testing::neighbourLog;

// What reached the opener.
std::vector<std::string>& openerCalls() {
    static std::vector<std::string> calls;
    return calls;
}
Value& calendarEvent() {
    static Value event;
    return event;
}

void (*previousResize)(id, Size, Point, long long, bool) = nullptr;
void (*previousCalendar)(id, Value) = nullptr;

void recordResize(id self, Size size, Point offset, long long position, bool allowOffscreen) {
    openerCalls().push_back("resize " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) + " at " +
                            std::to_string(int(offset.x)) + "," + std::to_string(int(offset.y)) + " close " + std::to_string(position));
    if (previousResize) previousResize(self, size, offset, position, allowOffscreen);
}
void recordCalendar(id self, Value event) {
    openerCalls().push_back("calendar");
    calendarEvent() = event;
    if (previousCalendar) previousCalendar(self, event);
}

// A hook on the opener's MRAID openings; an opener without them yet gets recording ones.
void hookOpener() {
    Class* opener = objc_getClass("YBXOpener");
    const auto& resize = sel::openWebAppWithSize_offset_customClosePosition_allowOffscreen_;
    if (!class_respondsToSelector(opener, resize.name)) class_addMethod(opener, resize, &recordResize);
    else MSHookMessageEx(opener, resize, &recordResize, &previousResize);
    if (!class_respondsToSelector(opener, sel::openCalendarWithDictionary_.name)) class_addMethod(opener, sel::openCalendarWithDictionary_, &recordCalendar);
    else MSHookMessageEx(opener, sel::openCalendarWithDictionary_, &recordCalendar, &previousCalendar);
}

class MRAIDLoopback : public testing::LoopbackTest {
protected:
    void SetUp() override {
        testing::LoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        hookOpener();
    }
    void TearDown() override {
        slot = nullptr;
        RunLoop::main().runUntil([] { return network::runningProtocolLoads() == 0; }, testing::kLoopbackBound);
        testing::LoopbackTest::TearDown();
    }

    // Requests an ad; the slot's response processing renders it into its web
    // view, and the new creative (not the page before it) becomes ready.
    void requestAndRender() {
        if (sel::webView(slot.get())) eval("window.previousPage = true");
        const std::size_t before = neighbourLog().loadedAds.size();
        sel::loadRequest_(slot.get(), testing::makeRequest().get());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return neighbourLog().loadedAds.size() > before; }, testing::kLoopbackBound));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return eval("!window.previousPage && window.mraid ? mraid.getState() : ''") == "default"; }, testing::kLoopbackBound));
    }
    std::string eval(const std::string& script) {
        return sel::stringByEvaluatingJavaScriptFromString_(sel::webView(slot.get()).get(), Value(script)).stringOr("");
    }
    std::vector<std::string> loggedPaths() {
        std::vector<std::string> paths;
        for (const auto& entry : server.log().entries()) paths.push_back(entry.path);
        return paths;
    }
    long long count(const std::string& path) {
        const auto paths = loggedPaths();
        return std::count(paths.begin(), paths.end(), path);
    }

    Ref<YBXSlot> slot;
};

TEST_F(MRAIDLoopback, AnMRAIDBannerGetsItsScriptBecomesReadyAndAsksTheLibrary) {
    slot = testing::makeBannerSlot(kYBXAdSizeBanner);
    sel::setAdUnitID_(slot.get(), Value("mraid-banner"));
    requestAndRender();
    EXPECT_EQ(slot->state_, YBXSlotStateValidAd);
    EXPECT_TRUE(sel::isMRAIDEnabled(slot.get()));
    // The banner script came from the server; the creative's own "mraid.js" never reached it.
    EXPECT_EQ(count(rousa::adserver::kMRAIDBannerScriptPath), 1);
    EXPECT_EQ(count("/mads/mraid.js"), 0);
    EXPECT_EQ(eval("mraid.getPlacementType()"), "inline");
    EXPECT_EQ(eval("String(mraid.supports('storePicture'))"), "true");
    EXPECT_EQ(eval("mraid.getScreenSize().width > 0 ? 'sized' : 'unsized'"), "sized");

    eval("mraid.setResizeProperties({width: 300, height: 250, offsetX: 0, offsetY: 20, customClosePosition: 'top-left',"
         " allowOffscreen: false}); mraid.resize();"
         "mraid.createCalendarEvent({start: '2026-12-24T18:00:00+01:00', end: '2026-12-24T20:00:00+01:00', summary: 'Eve',"
         " description: 'Dinner', location: 'Home'});"
         "mraid.storePicture('" + server.baseURL() + "/landing.png');");
    ASSERT_TRUE(RunLoop::main().runUntil([] { return openerCalls().size() == 2 && !UIAlertView::visibleAlerts().empty(); }, testing::kLoopbackBound));
    EXPECT_EQ(openerCalls(), (std::vector<std::string>{"resize 300x250 at 0,20 close 2", "calendar"}));
    const Value& event = calendarEvent();
    EXPECT_EQ(event["start"], Value("2026-12-24T18:00:00+01:00"));
    EXPECT_EQ(event["end"], Value("2026-12-24T20:00:00+01:00"));
    EXPECT_EQ(event["summary"], Value("Eve"));
    EXPECT_EQ(event["description"], Value("Dinner"));
    EXPECT_EQ(event["location"], Value("Home"));
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(UIAlertView::visibleAlerts()[0]->title_, Value(kYBXMRAIDPictureAlertTitle));
}

TEST_F(MRAIDLoopback, ARefreshGetsTheScriptAgain) {
    slot = testing::makeBannerSlot(kYBXAdSizeBanner);
    sel::setAdUnitID_(slot.get(), Value("mraid-banner"));
    requestAndRender();
    requestAndRender();
    EXPECT_EQ(count(rousa::adserver::kMRAIDBannerScriptPath), 2);
    EXPECT_EQ(count("/mads/mraid.js"), 0);
    // Each answer had a base URL of its own.
    const auto& loaded = neighbourLog().loadedAds;
    ASSERT_GE(loaded.size(), 2u);
    EXPECT_NE(sel::absoluteString(sel::adURL(loaded[loaded.size() - 2].ad.get()).get()),
              sel::absoluteString(sel::adURL(loaded.back().ad.get()).get()));
}

// An MRAID banner at (0, 100) on a 320 x 568 screen, showing the probe
// creative, which writes down what it hears; tests read the page only
// through the web view's script evaluation.
class MRAIDBannerLoopback : public testing::ScreenLoopbackTest {
protected:
    // The screen the device reports.
    MRAIDBannerLoopback() : ScreenLoopbackTest(568) {}

    static inline const Rect kBannerFrame{0, 100, 320, 50};

    void SetUp() override {
        testing::ScreenLoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        hookOpener();
        placeBanner("mraid-probe-banner", publisher.get());
        sel::setFrame_(banner.get(), kBannerFrame);
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        ASSERT_TRUE(waitFor([&] { return eval("window.mraid && window.heard ? mraid.getState() : ''") == "default"; }));
        webView = sel::webView(banner.get());
        heardAtLoad = heard();
        eval("window.heard = []");
        openerCalls().clear();
        ASSERT_EQ(publisher->calls, std::vector<std::string>{"adViewDidReceiveAd:"});
        publisher->calls.clear();
    }
    void TearDown() override {
        webView = nullptr;
        RunLoop::main().runUntil([] { return network::runningProtocolLoads() == 0; }, testing::kLoopbackBound);
        testing::ScreenLoopbackTest::TearDown();
    }

    std::string eval(const std::string& script) {
        return sel::stringByEvaluatingJavaScriptFromString_(sel::webView(banner.get()).get(), Value(script)).stringOr("");
    }
    std::string heard() { return eval("window.heard.join('|')"); }
    // Runs the script, then waits until the creative has heard `count` events in all.
    bool runHearing(const std::string& script, std::size_t count) {
        eval(script);
        return waitAdvancing([&] { return eval("String(window.heard.length)") == std::to_string(count); });
    }
    std::string position(const char* getter) {
        return eval(std::string("(function(p){return p.x+','+p.y+' '+p.width+'x'+p.height;})(mraid.") + getter + "())");
    }
    Ref<Object> rootView() { return sel::view(root.get()); }
    bool inBanner() { return sel::superview(webView.get()).get() == banner.get() && sel::frame(webView.get()) == Rect(0, 0, 320, 50); }
    // The close region of a resized ad: the button on top of its web view.
    Ref<Object> closeRegion() {
        for (const Value& view : sel::subviews(webView.get()).array())
            if (isKindOfClass(view.object(), "UIButton")) return Ref<Object>(view.object());
        return nullptr;
    }
    Ref<Object> presented() { return sel::presentedViewController(root.get()); }
    // What the publisher's delegate heard since the ad arrived. A resize
    // stays within the app's screen; only a full-screen view is presented.
    std::vector<std::string> published() const { return publisher->calls; }
    static inline const std::vector<std::string> kPresentedAndDismissed{"adViewWillPresentScreen:", "adViewWillDismissScreen:",
                                                                        "adViewDidDismissScreen:"};

    Ref<testing::PublisherRecorder> publisher = testing::PublisherRecorder::make();
    Ref<Object> webView;
    std::string heardAtLoad;
};

TEST_F(MRAIDBannerLoopback, TheCreativeKnowsItsPlaceAndTheScreenBeforeItIsReady) {
    // The page heard no size before ready, and knew the screen when ready.
    EXPECT_EQ(heardAtLoad, "state default|ready default screen 320x568");
    EXPECT_EQ(eval("mraid.getVersion()"), "2.0");
    EXPECT_EQ(position("getDefaultPosition"), "0,100 320x50");
    EXPECT_EQ(position("getCurrentPosition"), "0,100 320x50");
    EXPECT_EQ(eval("(function(s){return s.width+'x'+s.height;})(mraid.getMaxSize())"), "320x568");
    EXPECT_EQ(eval("(function(p){return p.width+'x'+p.height+' '+p.useCustomClose+' '+p.isModal;})(mraid.getExpandProperties())"),
              "320x568 false true");
    EXPECT_EQ(eval("String(mraid.supports('storePicture')) + String(mraid.supports('calendar'))"), "truefalse");
    EXPECT_TRUE(published().empty());
}

// Each refused resize is an error naming "resize" and reaches nothing of the library.
struct RefusedResize {
    const char* name;
    const char* properties;  // empty: none set
};

class MRAIDRefusedResize : public MRAIDBannerLoopback, public ::testing::WithParamInterface<RefusedResize> {};

TEST_P(MRAIDRefusedResize, IsAnErrorAndLeavesTheAdInItsBanner) {
    const RefusedResize& c = GetParam();
    if (*c.properties) eval(std::string("mraid.setResizeProperties(") + c.properties + ")");
    ASSERT_TRUE(runHearing("mraid.resize()", 1));
    platform::testing::advance(1);
    EXPECT_EQ(heard(), "error resize");
    EXPECT_TRUE(openerCalls().empty());
    EXPECT_TRUE(inBanner());
    EXPECT_EQ(eval("mraid.getState()"), "default");
    EXPECT_TRUE(published().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, MRAIDRefusedResize,
    ::testing::Values(RefusedResize{"BeforeItsProperties", ""},
                      RefusedResize{"NarrowerThan50", "{width: 40, height: 100, offsetX: 0, offsetY: 0}"},
                      RefusedResize{"LowerThan50", "{width: 320, height: 49, offsetX: 0, offsetY: 0}"},
                      RefusedResize{"LargerThan4096EvenOffscreen", "{width: 5000, height: 100, offsetX: 0, offsetY: 0, allowOffscreen: true}"},
                      RefusedResize{"LargerThanTheMaxSizeKeptOnScreen",
                                    "{width: 400, height: 100, offsetX: 0, offsetY: 0, allowOffscreen: false}"},
                      RefusedResize{"CloseRegionOffScreen", "{width: 320, height: 100, offsetX: 0, offsetY: -150, allowOffscreen: true}"},
                      RefusedResize{"CloseRegionOffScreenAtTheBottom",
                                    "{width: 300, height: 100, offsetX: 0, offsetY: 450, customClosePosition: 'bottom-left'}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a resize puts the ad, relative to its default place, and its close region.
struct PlacedResize {
    const char* name;
    const char* properties;
    Rect frame;        // in the root view
    Rect closeRegion;  // in the ad
};

class MRAIDPlacedResize : public MRAIDBannerLoopback, public ::testing::WithParamInterface<PlacedResize> {};

TEST_P(MRAIDPlacedResize, LiftsTheAdWithItsCloseRegion) {
    const PlacedResize& c = GetParam();
    eval(std::string("mraid.setResizeProperties(") + c.properties + ")");
    ASSERT_TRUE(runHearing("mraid.resize()", 2));
    const int width = int(c.frame.width()), height = int(c.frame.height());
    EXPECT_EQ(heard(), "state resized|size " + std::to_string(width) + "x" + std::to_string(height));
    EXPECT_EQ(sel::superview(webView.get()).get(), rootView().get());
    EXPECT_EQ(sel::frame(webView.get()), c.frame);
    Ref<Object> region = closeRegion();
    ASSERT_TRUE(region);
    EXPECT_EQ(sel::frame(region.get()), c.closeRegion);
    EXPECT_EQ(position("getDefaultPosition"), "0,100 320x50");
    EXPECT_EQ(position("getCurrentPosition"), std::to_string(int(c.frame.x())) + "," + std::to_string(int(c.frame.y())) + " " +
                                                  std::to_string(width) + "x" + std::to_string(height));
    EXPECT_TRUE(published().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Placements, MRAIDPlacedResize,
    ::testing::Values(PlacedResize{"DownFromItsPlace", "{width: 320, height: 250, offsetX: 0, offsetY: 10}", Rect(0, 110, 320, 250),
                                   Rect(270, 0, 50, 50)},
                      PlacedResize{"MovedBackOnScreen", "{width: 300, height: 200, offsetX: 50, offsetY: -150, allowOffscreen: false}",
                                   Rect(20, 0, 300, 200), Rect(250, 0, 50, 50)},
                      PlacedResize{"CloseRegionBottomLeft",
                                   "{width: 200, height: 100, offsetX: 0, offsetY: 0, customClosePosition: 'bottom-left'}",
                                   Rect(0, 100, 200, 100), Rect(0, 50, 50, 50)},
                      PlacedResize{"CloseRegionCentred", "{width: 200, height: 100, offsetX: 10, offsetY: 0, customClosePosition: 'center'}",
                                   Rect(10, 100, 200, 100), Rect(75, 25, 50, 50)}),
    [](const auto& info) { return std::string(info.param.name); });

// A resized ad goes back to its banner by its own close() or the user's tap on the close region.
struct ResizeClosing {
    const char* name;
    bool byCloseRegion;
};

class MRAIDResizeClosing : public MRAIDBannerLoopback, public ::testing::WithParamInterface<ResizeClosing> {};

TEST_P(MRAIDResizeClosing, PutsTheAdBackAtItsDefaultFrame) {
    eval("mraid.setResizeProperties({width: 320, height: 250, offsetX: 0, offsetY: 0})");
    ASSERT_TRUE(runHearing("mraid.resize()", 2));
    if (GetParam().byCloseRegion) {
        Ref<Object> region = closeRegion();
        ASSERT_TRUE(region);
        sel::sendActionsForControlEvents_(region.get(), UIControlEventTouchUpInside);
        ASSERT_TRUE(waitAdvancing([&] { return eval("String(window.heard.length)") == "4"; }));
    } else {
        ASSERT_TRUE(runHearing("mraid.close()", 4));
    }
    EXPECT_EQ(heard(), "state resized|size 320x250|state default|size 320x50");
    EXPECT_TRUE(inBanner());
    EXPECT_FALSE(closeRegion());
    EXPECT_EQ(position("getCurrentPosition"), "0,100 320x50");

    // The next resize is again from the default place, not from the last one.
    eval("mraid.setResizeProperties({width: 320, height: 100, offsetX: 0, offsetY: 30})");
    ASSERT_TRUE(runHearing("mraid.resize()", 6));
    EXPECT_EQ(sel::frame(webView.get()), Rect(0, 130, 320, 100));
    EXPECT_TRUE(published().empty());
}

INSTANTIATE_TEST_SUITE_P(Closings, MRAIDResizeClosing,
                         ::testing::Values(ResizeClosing{"ByTheCreative", false}, ResizeClosing{"ByTheCloseRegion", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each resize is told as a state change, also one from the resized state.
TEST_F(MRAIDBannerLoopback, ASecondResizeIsRelativeToTheDefaultPlace) {
    eval("mraid.setResizeProperties({width: 320, height: 100, offsetX: 0, offsetY: 20})");
    ASSERT_TRUE(runHearing("mraid.resize()", 2));
    eval("mraid.setResizeProperties({width: 320, height: 200, offsetX: 0, offsetY: 20})");
    ASSERT_TRUE(runHearing("mraid.resize()", 4));
    EXPECT_EQ(heard(), "state resized|size 320x100|state resized|size 320x200");
    EXPECT_EQ(sel::frame(webView.get()), Rect(0, 120, 320, 200));
    ASSERT_TRUE(runHearing("mraid.close()", 6));
    EXPECT_TRUE(inBanner());
    EXPECT_TRUE(published().empty());
}

TEST_F(MRAIDBannerLoopback, AnExpandedAdClosesBackToItsBannerAndDefault) {
    eval("mraid.setOrientationProperties({allowOrientationChange: false, forceOrientation: 'landscape'})");
    ASSERT_TRUE(runHearing("mraid.expand()", 2));
    EXPECT_EQ(heard(), "state expanded|size 320x568");
    Ref<Object> controller = presented();
    ASSERT_TRUE(isKindOfClass(controller.get(), "YBXWebAppViewController"));
    // The forced orientation reached the controller through "o".
    EXPECT_EQ(sel::supportedOrientations(controller.get()), 3);
    EXPECT_EQ(sel::webView(controller.get()).get(), webView.get());

    // Expanded, it does not resize.
    eval("mraid.setResizeProperties({width: 320, height: 100, offsetX: 0, offsetY: 0})");
    ASSERT_TRUE(runHearing("mraid.resize()", 3));
    controller = nullptr;
    ASSERT_TRUE(runHearing("mraid.close()", 5));
    EXPECT_EQ(heard(), "state expanded|size 320x568|error resize|state default|size 320x50");
    EXPECT_TRUE(waitAdvancing([&] { return !presented(); }));
    EXPECT_TRUE(inBanner());
    EXPECT_EQ(published(), kPresentedAndDismissed);
}

TEST_F(MRAIDBannerLoopback, ATwoPartExpansionKeepsTheCreativeExpandedUntilItsPageCloses) {
    ASSERT_TRUE(runHearing("mraid.expand('/landing.html')", 2));
    EXPECT_EQ(heard(), "state expanded|size 320x568");
    Ref<Object> controller = presented();
    ASSERT_TRUE(isKindOfClass(controller.get(), "YBXWebAppViewController"));
    EXPECT_NE(sel::webView(controller.get()).get(), webView.get());
    ASSERT_TRUE(waitAdvancing([&] { return served("/landing.html") >= 1; }));
    // The user closes the expanded page: the creative in its banner is default again.
    sel::sendActionsForControlEvents_(sel::closeButton(controller.get()).get(), UIControlEventTouchUpInside);
    controller = nullptr;
    ASSERT_TRUE(waitAdvancing([&] { return eval("String(window.heard.length)") == "4"; }));
    EXPECT_EQ(heard(), "state expanded|size 320x568|state default|size 320x50");
    EXPECT_TRUE(waitAdvancing([&] { return !presented(); }));
    EXPECT_TRUE(inBanner());
    EXPECT_EQ(published(), kPresentedAndDismissed);
}

TEST_F(MRAIDBannerLoopback, AResizedAdExpandsAndClosesBackToItsBanner) {
    eval("mraid.setResizeProperties({width: 320, height: 250, offsetX: 0, offsetY: 0})");
    ASSERT_TRUE(runHearing("mraid.resize()", 2));
    ASSERT_TRUE(runHearing("mraid.expand()", 4));
    EXPECT_TRUE(isKindOfClass(presented().get(), "YBXWebAppViewController"));
    EXPECT_FALSE(closeRegion());
    ASSERT_TRUE(runHearing("mraid.close()", 6));
    EXPECT_EQ(heard(), "state resized|size 320x250|state expanded|size 320x568|state default|size 320x50");
    EXPECT_TRUE(waitAdvancing([&] { return !presented(); }));
    EXPECT_TRUE(inBanner());
    EXPECT_EQ(published(), kPresentedAndDismissed);
}

TEST_F(MRAIDBannerLoopback, CloseInTheDefaultStateIsAnError) {
    ASSERT_TRUE(runHearing("mraid.close()", 1));
    EXPECT_EQ(heard(), "error close");
    EXPECT_TRUE(inBanner());
    EXPECT_TRUE(published().empty());
}

TEST_F(MRAIDBannerLoopback, OpenResolvesAPageRelativeURL) {
    eval("mraid.open('/landing.html')");
    ASSERT_TRUE(waitAdvancing([&] { return served("/landing.html") >= 1; }));
    EXPECT_TRUE(isKindOfClass(presented().get(), "YBXBrowserViewController"));
    EXPECT_EQ(published(), std::vector<std::string>{"adViewWillPresentScreen:"});
}

TEST_F(MRAIDBannerLoopback, ABannerReleasedWhileResizedLeavesNothingOnTheAppsView) {
    eval("mraid.setResizeProperties({width: 320, height: 250, offsetX: 0, offsetY: 0})");
    ASSERT_TRUE(runHearing("mraid.resize()", 2));
    ASSERT_EQ(sel::superview(webView.get()).get(), rootView().get());
    sel::removeFromSuperview(banner.get());
    banner = nullptr;
    EXPECT_FALSE(sel::superview(webView.get()));
    for (const Value& view : sel::subviews(rootView().get()).array()) EXPECT_FALSE(isKindOfClass(view.object(), "YBXWebView"));
    EXPECT_TRUE(published().empty());
}

TEST_F(MRAIDBannerLoopback, ABannerTakingItsNextAdPutsTheResizedOneBackFirst) {
    eval("mraid.setResizeProperties({width: 320, height: 250, offsetX: 0, offsetY: 0})");
    ASSERT_TRUE(runHearing("mraid.resize()", 2));
    sel::loadRequest_(banner.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return eval("window.heard ? window.heard.join('|') : ''").rfind("state default|ready", 0) == 0; }));
    EXPECT_TRUE(inBanner());
    EXPECT_FALSE(closeRegion());
    EXPECT_EQ(published(), std::vector<std::string>{"adViewDidReceiveAd:"});
}

class MRAIDInterstitialLoopback : public testing::ScreenLoopbackTest {
protected:
    MRAIDInterstitialLoopback() : ScreenLoopbackTest(568) {}
    void TearDown() override {
        interstitial = nullptr;
        RunLoop::main().runUntil([] { return network::runningProtocolLoads() == 0; }, testing::kLoopbackBound);
        testing::ScreenLoopbackTest::TearDown();
    }
    Ref<Object> interstitial;
};

TEST_F(MRAIDInterstitialLoopback, CloseHidesTheInterstitial) {
    interstitial = newObject("YBXInterstitial");
    sel::setAdUnitID_(interstitial.get(), Value("mraid-probe-interstitial"));
    sel::loadRequest_(interstitial.get(), testing::makeRequest().get());
    ASSERT_TRUE(waitFor([&] { return sel::isReady(interstitial.get()); }));
    sel::presentFromRootViewController_(interstitial.get(), root.get());
    Ref<Object> controller = sel::presentedViewController(root.get());
    ASSERT_TRUE(isKindOfClass(controller.get(), "YBXWebAppViewController"));
    Ref<Object> webView = sel::webView(controller.get());
    auto eval = [&](const char* script) { return sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value(script)).stringOr(""); };
    ASSERT_TRUE(waitAdvancing([&] { return eval("window.mraid ? mraid.getState() : ''") == "default"; }));
    EXPECT_EQ(eval("mraid.getPlacementType()"), "interstitial");
    eval("window.heard = []; mraid.close()");
    ASSERT_TRUE(waitAdvancing([&] { return eval("window.heard.join('|')") == "state hidden"; }));
    controller = nullptr;
    EXPECT_TRUE(waitAdvancing([&] { return !sel::presentedViewController(root.get()); }));
}

}  // namespace
}  // namespace adlib
