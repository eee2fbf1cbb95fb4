// What a creative served by our ad server can make the library do on its own,
// with the real navigation policy and page engine: frames it adds by script
// load in their frame and open nothing, it cannot bring up the publisher
// toolbar, hand the app a script URL, or click twice on one touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "adlib/pipeline/banner_view.h"
#include "adlib/render/publisher_toolbar_controller.h"
#include "platform/network/url_protocol.h"
#include "platform/uikit/application.h"
#include "platform/uikit/touch.h"
#include "platform/uikit/view_controller.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/loopback_support.h"
#include "tools/ad-server/ad_server.h"

namespace adlib {
namespace {

constexpr const char* kClickPath = "/ping/click";

// The banner's publisher delegate, recording what it hears.
class CreativePolicyLoopback : public testing::ScreenLoopbackTest {
protected:
    void SetUp() override {
        ScreenLoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        delegate = testing::PublisherRecorder::make();
    }

    // A banner of the ad unit on screen, its ad shown a moment ago (clicks count from then).
    void showBanner(const char* adUnit) {
        placeBanner(adUnit, delegate.get());
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        ASSERT_TRUE(waitFor([&] { return delegate->count("adViewDidReceiveAd:") == 1; }));
        platform::testing::advance(0.5);
        webView = sel::webView(banner.get());
    }
    // Runs script in the creative, as the creative's own code would.
    Value run(const std::string& script) { return sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value(script)); }
    // Adds a 1x1 frame with the source, as a tracking pixel does.
    void addFrame(const std::string& src) {
        run("var f = document.createElement('iframe'); f.width = 1; f.height = 1; f.src = '" + src +
            "'; document.body.appendChild(f);");
    }
    std::string landing(const char* query) const { return server.baseURL() + "/landing.html?" + query; }
    // Waits until the landing page with the query was served: what the creative started before it was decided by then.
    void waitForPage(const char* query) {
        ASSERT_TRUE(waitAdvancing([&] {
            for (const auto& entry : server.log().entries())
                if (entry.path == "/landing.html" && entry.query == query) return true;
            return false;
        }));
        platform::testing::advance(0.5);
    }
    std::vector<Value>& opened() { return UIApplication::sharedApplication()->openedURLs_; }
    // No other app, no leave callback, no click ping.
    void expectNothingOpened() {
        EXPECT_TRUE(opened().empty());
        EXPECT_EQ(served(kClickPath), 0u);
        EXPECT_EQ(delegate->count("adViewWillLeaveApplication:"), 0u);
    }

    Ref<testing::PublisherRecorder> delegate;
    Ref<Object> webView;
};

// After a touch (a scroll, a tap beside the link) a tracking pixel's load is
// no click: it loads in its frame, nothing opens and no click is pinged.
TEST_F(CreativePolicyLoopback, AFramesLoadAfterATouchIsNoClick) {
    showBanner("html-banner");
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    addFrame(landing("pixel=1"));
    waitForPage("pixel=1");
    expectNothingOpened();
}

// Frames of other schemes, added with no touch, leave nothing: no other app,
// no leave callback, no click ping.
TEST_F(CreativePolicyLoopback, AFrameOfAnotherSchemeOpensNothing) {
    showBanner("html-banner");
    addFrame("itms-apps://itunes.apple.com/app/id1");
    addFrame("rousa-sample://opened");
    addFrame("data:text/html,%3Cp%3Eframe%3C/p%3E");
    addFrame(landing("after=1"));
    waitForPage("after=1");
    expectNothingOpened();
}

// A creative that navigates to the toolbar's address on its own brings up no
// toolbar and fetches nothing for it.
TEST_F(CreativePolicyLoopback, ACreativeCannotOpenThePublisherToolbar) {
    showBanner("html-banner");
    run("setTimeout(function () { location.href = 'publisherToolbar://toolbar'; }, 500);");
    addFrame(landing("after=1"));
    waitForPage("after=1");
    platform::testing::advance(1);
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_EQ(served(kYBXToolbarScriptPath), 0u);
}

// A web app whose address is a script opens nothing outside the app.
TEST_F(CreativePolicyLoopback, AScriptURLNeverReachesTheApp) {
    showBanner("html-banner");
    run("location.href = 'pmsg://mraid/open?a=webapp&u=javascript%3Aalert(1)';");
    ASSERT_TRUE(waitAdvancing([&] {
        return isKindOfClass(sel::presentedViewController(root.get()).get(), "YBXWebAppViewController");
    }));
    platform::testing::advance(1);
    EXPECT_TRUE(opened().empty());
}

// One tap, one click: once the creative has opened another app on the tap,
// its next navigation is the page's own, no second click.
TEST_F(CreativePolicyLoopback, OneTouchOneClick) {
    showBanner("app-open-banner");
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    run("document.getElementById('ad').click();");
    ASSERT_TRUE(waitAdvancing([&] { return !opened().empty(); }));
    run("location.href = '" + landing("after=1") + "';");
    waitForPage("after=1");
    ASSERT_EQ(opened().size(), 1u);
    auto* first = as<NSURL>(opened()[0].object());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->absoluteString(), "rousa-sample://opened?slotname=app-open-banner");
    EXPECT_EQ(served(kClickPath), 1u);
    EXPECT_EQ(delegate->count("adViewWillLeaveApplication:"), 1u);
}

// --- a frame of another origin that tries to pass for the main frame ---------------------------

// Frames of "http://other.test" are answered in the app by this URL protocol
// class with the page of the test (its path aside), so a creative can carry
// a frame of an origin other than its own.
std::string otherOriginPage;

void serveOtherOrigin() {
    static const bool registered = [] {
        ClassBuilder<NSURLProtocol>::inheritingType("OtherOriginProtocol", "NSURLProtocol")
            .classMethod(sel::canInitWithRequest_, [](id, id request) { return as<NSURLRequest>(request)->URL()->host() == "other.test"; })
            .method(sel::startLoading,
                    [](id self) {
                        auto* protocol = as<NSURLProtocol>(self);
                        std::string type = "text/html";
                        HeaderFields headers;
                        headers.set("Content-Type", &type);
                        auto response = NSHTTPURLResponse::make(protocol->request()->URL(), 200, headers);
                        sel::URLProtocol_didReceiveResponse_cacheStoragePolicy_(protocol->client(), self, response.get(),
                                                                               NSURLCacheStorageNotAllowed);
                        sel::URLProtocol_didLoadData_(protocol->client(), self, Value(Data(otherOriginPage.begin(), otherOriginPage.end())));
                        sel::URLProtocolDidFinishLoading_(protocol->client(), self);
                    })
            .method(sel::stopLoading, [](id) {});
        NSURLProtocol::registerClass(objc_getClass("OtherOriginProtocol"));
        return true;
    }();
    (void)registered;
}

struct ForgedFrame {
    const char* name;
    const char* act;  // the frame's script; @@BASE@@ is our ad server
};

struct ForgedFrameCase {
    ForgedFrame frame;
    bool tappedBefore;
    bool protection;
};

void PrintTo(const ForgedFrameCase& c, std::ostream* os) {
    *os << c.frame.name << (c.tappedBefore ? ", tapped before" : "") << (c.protection ? ", protected" : "");
}

class ForgedFrames : public CreativePolicyLoopback, public ::testing::WithParamInterface<ForgedFrameCase> {};

// A frame of another origin cannot make its navigation the main frame's: not
// by posting the app's own messages, not by a link or a form into a new
// window. Nothing leaves the app, nothing is a click, and the ad stays.
TEST_P(ForgedFrames, NothingLeavesTheAppAndTheAdStays) {
    const ForgedFrameCase& c = GetParam();
    serveOtherOrigin();
    std::string act = c.frame.act;
    for (std::size_t at; (at = act.find("@@BASE@@")) != std::string::npos;) act.replace(at, 8, server.baseURL());
    // The frame says it has come, then acts.
    otherOriginPage = "<!DOCTYPE html><body><script>new Image().src = '" + landing("frame=1") + "';</script>" + act + "</body>";
    showBanner("html-banner");
    sel::setAutoClickProtected_(sel::opener(sel::delegate(webView.get()).get()).get(), c.protection);
    if (c.tappedBefore) {
        ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    }
    addFrame("http://other.test/frame.html");
    waitForPage("frame=1");
    // What the frame does is decided within moments.
    RunLoop::main().runUntil([] { return false; }, 2);
    platform::testing::advance(1);
    expectNothingOpened();
    EXPECT_FALSE(sel::presentedViewController(root.get()));
    EXPECT_EQ(run("document.getElementById('ad') ? 'ad' : 'gone'"), Value("ad"));
}

constexpr ForgedFrame kForgedFrames[] = {
    {"PostsTheAppsNavigationMessage",
     "<script>var m = 'nav itms-apps://itunes.apple.com/app/id9';"
     "try { window.webkit.messageHandlers.rousa.postMessage(m); } catch (e) {}"
     "try { window.webkit.messageHandlers.rousaClock.postMessage(m); } catch (e) {}"
     "location.href = 'itms-apps://itunes.apple.com/app/id9';</script>"},
    {"ClicksALinkIntoANewWindow",
     "<a id=\"l\" target=\"_blank\" href=\"itms-apps://itunes.apple.com/app/id9\">x</a>"
     "<script>document.getElementById('l').click();</script>"},
    {"SubmitsAFormIntoANewWindow",
     "<form id=\"f\" target=\"_blank\" method=\"post\" action=\"@@BASE@@/landing.html?form=1\"><input name=\"a\" value=\"1\"></form>"
     "<script>document.getElementById('f').submit();</script>"},
};

std::vector<ForgedFrameCase> forgedFrameCases() {
    std::vector<ForgedFrameCase> cases;
    for (const ForgedFrame& frame : kForgedFrames)
        for (bool tapped : {false, true})
            for (bool protection : {false, true}) cases.push_back({frame, tapped, protection});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, ForgedFrames, ::testing::ValuesIn(forgedFrameCases()),
                         [](const ::testing::TestParamInfo<ForgedFrameCase>& info) {
                             return std::string(info.param.frame.name) + (info.param.tappedBefore ? "_Tapped" : "_Untapped") +
                                    (info.param.protection ? "_Protected" : "_Unprotected");
                         });

// --- a tap on a page that carries a frame ------------------------------------------------------

struct TapCase {
    const char* name;
    const char* click;   // what the finger lands on, clicked as a tap clicks it
    const char* opens;   // the destination that opens once, or null: nothing opens
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapsOnAPageWithAFrame : public CreativePolicyLoopback, public ::testing::WithParamInterface<TapCase> {};

// A creative with a tracking or verification frame keeps its own
// click-to-call and store links: the main frame's tap opens its destination
// once, while the same tap inside the frame opens nothing.
TEST_P(TapsOnAPageWithAFrame, OpenWhatTheMainFrameWasTappedFor) {
    const TapCase& c = GetParam();
    showBanner("html-banner");
    run(R"(var links = '<a id="tel" href="tel:5551234">call</a>' +
               '<div id="store" onclick="location.href = \'itms-apps://itunes.apple.com/app/id9\'">store</div>';
           document.body.insertAdjacentHTML('beforeend', links);
           var f = document.createElement('iframe'); f.width = 1; f.height = 1; f.srcdoc = links;
           document.body.appendChild(f); 1)");
    ASSERT_TRUE(waitFor([&] { return run("frames[0].document.getElementById('store') ? 'y' : 'n'") == Value("y"); }));
    ASSERT_TRUE(touch::tap(as<UIView>(webView.get())));
    run(std::string(c.click) + "; 1");
    RunLoop::main().runUntil([] { return false; }, 2);
    platform::testing::advance(0.5);
    if (!c.opens) {
        EXPECT_TRUE(opened().empty());
        return;
    }
    ASSERT_EQ(opened().size(), 1u);
    auto* first = as<NSURL>(opened()[0].object());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->absoluteString(), c.opens);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapsOnAPageWithAFrame,
    ::testing::Values(TapCase{"TheMainFramesTelLink", "document.getElementById('tel').click()", "tel:5551234"},
                      TapCase{"AMainFrameHandlerGoingToTheStore", "document.getElementById('store').click()",
                              "itms-apps://itunes.apple.com/app/id9"},
                      TapCase{"TheFramesTelLink", "frames[0].document.getElementById('tel').click()", nullptr},
                      TapCase{"AFrameHandlerGoingToTheStore", "frames[0].document.getElementById('store').click()", nullptr}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adlib
