// The web view delegates: the navigation policy, message dispatch, the
// banner's click detection and load results over a real slot, the web app's
// "onshow" and the browser's counters. Opener and slot calls are read through
// runtime hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adlib/render/web_app_view_controller.h"
#include "adlib/render/browser_view_controller.h"
#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/render/ad_url_stash.h"
#include "adlib/render/pmsg_handler.h"
#include "adlib/render/view_controller.h"
#include "adlib/render/web_view.h"
#include "adlib/render/web_view_delegate.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"
#include "platform/network/url.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/uikit/application.h"
#include "platform/webkit/scripted_page_engine.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;

// Function-local static log shared by every hook below, because the hooks are captureless lambdas
// converted to plain function pointers and cannot hold state of their own; tests clear it before
// each step they check.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

// Gives a null URL as "nil", so a missing URL still shows up in a logged line and can be compared
// as a string.
std::string text(NSURL* url) { return url ? url->absoluteString() : "nil"; }

// Records a void(id) selector of a class, then runs the original.
template <const auto& S>
struct Recorded {
    // There is one slot per selector S, since each instantiation is its own class; MSHookMessageEx
    // stores the replaced implementation here so the hook can pass the call on.
    static inline void (*previous)(id) = nullptr;
    static void install(const char* cls) {
        // The unary plus turns the captureless lambda into a function pointer; S needs no capture
        // because it is a template argument.
        MSHookMessageEx(objc_getClass(cls), S, +[](id self) {
            // Only the selector's name is logged, so expectations list bare names such as
            // "adWasClicked".
            calls().emplace_back(S.name);
            previous(self);
        }, &previous);
    }
};

// These are filled by MSHookMessageEx in hookOpener and hookSlot with the implementations each
// hook replaces and then calls through to.
void (*previousOpenApp)(id, NSURL*) = nullptr;
void (*previousMail)(id, NSURL*) = nullptr;
void (*previousSms)(id, NSURL*) = nullptr;
void (*previousBrowser)(id, NSURL*, long long) = nullptr;
void (*previousToolbar)(id, Value, Value) = nullptr;
void (*previousFail)(id, id, bool, bool) = nullptr;

// Each of the opener's five ways of leaving the web view logs a tagged line with its URL and then
// runs the replaced code. Tests can see what a decision opened, and the opener still behaves as it
// did before.
void hookOpener() {
    Class* opener = objc_getClass("YBXOpener");
    MSHookMessageEx(opener, sel::openApp_, +[](id self, NSURL* url) { calls().push_back("openApp: " + text(url)); previousOpenApp(self, url); }, &previousOpenApp);
    MSHookMessageEx(opener, sel::openEmailComposer_, +[](id self, NSURL* url) { calls().push_back("mail: " + text(url)); previousMail(self, url); }, &previousMail);
    MSHookMessageEx(opener, sel::openSmsComposer_, +[](id self, NSURL* url) { calls().push_back("sms: " + text(url)); previousSms(self, url); }, &previousSms);
    MSHookMessageEx(opener, sel::openBrowserToURL_supportedOrientations_, +[](id self, NSURL* url, long long o) {
        calls().push_back("browser: " + text(url) + " " + std::to_string(o));
        previousBrowser(self, url, o);
    }, &previousBrowser);
    MSHookMessageEx(opener, sel::openPublisherToolbar_withAdContent_, +[](id self, Value unit, Value content) {
        // A content that is not a string is logged as "nil"; tests check only the "toolbar: "
        // prefix.
        calls().push_back("toolbar: " + (content.isString() ? content.string() : std::string("nil")));
        previousToolbar(self, unit, content);
    }, &previousToolbar);
}

// Seven slot callbacks are logged by selector name, and the failure callback by its error's code.
// The expected sequences in the banner tests are made of these names.
void hookSlot() {
    for (const char* cls : {"YBXSlot"}) {
        Recorded<sel::didReceiveValidAd>::install(cls);
        Recorded<sel::didLoadAdHTMLInWebView>::install(cls);
        Recorded<sel::didLoadMRAIDAd>::install(cls);
        Recorded<sel::didMakeAdImpression>::install(cls);
        Recorded<sel::resetOptoraReporting>::install(cls);
        Recorded<sel::adFinishedLoadingContent>::install(cls);
        Recorded<sel::adWasClicked>::install(cls);
    }
    MSHookMessageEx(objc_getClass("YBXSlot"), sel::didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_,
                    +[](id self, id error, bool reload, bool cancel) {
                        // Only the code is logged. FailureTable shows the slot is given code 2,
                        // not the code of the load error the delegate received.
                        calls().push_back("didFail " + std::to_string(as<NSError>(error)->code()));
                        previousFail(self, error, reload, cancel);
                    },
                    &previousFail);
}

// A handler that records each message and answers as told.
class RecordingHandler : public YBXPMSGHandler {
public:
    // Starts each line the handler logs, so tests can tell several handlers apart in one log.
    std::string name;
    // This is the value handleRequest:webView: returns. ATakenMessageIsNotPosted shows that true
    // stops the message from being posted as a notification.
    bool takes = false;
};

// Registers two runtime classes. One is the handler class that logs and answers from the two
// fields above. The other is a slot class whose isMRAIDEnabled returns true, set on an opener to
// send main-frame links to the in-app browser.
void registerRecordingHandler() {
    ClassBuilder<RecordingHandler>("TestDispatchHandler", "YBXPMSGHandler").method(sel::handleRequest_webView_, [](id self, id request, id) {
        auto* h = as<RecordingHandler>(self);
        calls().push_back(h->name + " " + text(as<NSURLRequest>(request)->URL()));
        return h->takes;
    });
    ClassBuilder<NSObject>("TestMRAIDSlot", "NSObject").method(sel::isMRAIDEnabled, [](id) { return true; });
}

// A request as the web view asks about it: a frame's names its page as main document.
Ref<NSMutableURLRequest> requestFor(std::string_view url, bool mainFrame = true) {
    // Builds the request with the frame flags set as the web view sets them.
    Ref<NSMutableURLRequest> request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString(url).get());
    request->setMainFrame(mainFrame);
    request->setMainDocumentURL(mainFrame ? request->URL() : NSURL::URLWithString("http://ads.test/page").get());
    return request;
}

class DelegateTest : public ::testing::Test {
protected:
    // Support classes and hooks are installed before the log is cleared, so setup calls never show
    // up in a test's expectations.
    DelegateTest() {
        testing::installSlotNeighbours();
        registerRecordingHandler();
        hookOpener();
        hookSlot();
        calls().clear();
        // Each kYBXDidReceiveWebAction notification's userInfo is appended to actions. The policy
        // table compares these against its expected action dictionaries.
        actionObserver = NSNotificationCenter::defaultCenter()->addObserverForName(kYBXDidReceiveWebAction, Value(), [this](NSNotification* n) {
            actions.push_back(n->userInfo());
        });
    }
    // The observer's block captures this, so it must be removed before the fixture goes away.
    ~DelegateTest() override { NSNotificationCenter::defaultCenter()->removeObserver(actionObserver.get()); }

    bool decide(id delegate, std::string_view url, long long type, bool mainFrame = true) {
        // Returns the delegate's allow or deny for a fresh request on the fixture's view, without
        // loading anything.
        return sel::webView_shouldStartLoadWithRequest_navigationType_(delegate, view.get(), requestFor(url, mainFrame).get(), type);
    }
    // Shows a page at the URL in the view, through the view's own policy.
    void show(std::string_view url) {
        // The transport must know the answer before the load starts. The load goes through the
        // view, so its delegate sees the navigation. Advancing the virtual clock by 0.1 lets the
        // load complete.
        transport->answer(std::string(url), ScriptedTransport::Script::body({"<p>page</p>"}));
        sel::loadRequest_(view.get(), requestFor(url).get());
        platform::testing::advance(0.1);
    }

    AdLibEnvironment env;
    // Members are built in declaration order, so this transport is installed after env and before
    // view exists.
    std::shared_ptr<ScriptedTransport> transport = [] {
        auto t = std::make_shared<ScriptedTransport>();
        network::setTransport(t);
        return t;
    }();
    // A banner-sized web view, with no delegate until a test sets one.
    Ref<YBXWebView> view = UIView::make<YBXWebView>("YBXWebView", Rect(0, 0, 320, 50));
    Ref<Object> actionObserver;
    std::vector<Value> actions;
};

// --- the policy ----------------------------------------------------------------------------------

TEST_F(DelegateTest, TheNavigationPolicyTable) {
    // The delegate has to be the view's delegate and have shown a page. The fragment rows below
    // are judged against that current page.
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    sel::setDelegate_(view.get(), delegate.get());
    show("http://ads.test/page");
    actions.clear();
    calls().clear();
    // Each row holds a URL, a navigation type, the expected allow, the one expected web-action
    // userInfo (nil means none is posted), and the expected opener log lines.
    struct Case {
        const char* url;
        long long type;
        bool allowed;
        Value action;  // nil: none posted
        std::vector<std::string> opened;
    } cases[] = {
        // Only the debug dialog opens the toolbar (OnlyTheDebugDialogOpensThePublisherToolbar).
        {"publisherToolbar://toolbar", 5, false, Value(), {}},
        {"publisherToolbar://toolbar", 0, false, Value(), {}},
        {"pmsg://ad/open?a=1&u=2", 5, false, Value{{"u", "pmsg://ad/open?a=1&u=2"}, {"a", "open"}}, {}},
        {"pmsg://ad/", 5, false, Value{{"u", "pmsg://ad/"}}, {}},
        {"about:blank", 5, true, Value(), {}},
        {"http://ads.test/ab", 5, true, Value{{"u", "http://ads.test/ab"}}, {}},
        {"http://ads.test/", 5, true, Value(), {}},
        {"http://ads.test/page#more", 0, false, Value(), {}},
        {"http://ads.test/other#more", 0, true, Value{{"u", "http://ads.test/other#more"}}, {}},
        {"mailto:a@b.test", 0, false, Value{{"u", "mailto:a@b.test"}}, {"mail: mailto:a@b.test"}},
        {"sms:123", 0, false, Value{{"u", "sms:123"}}, {"sms: sms:123"}},
        {"tel:123", 0, false, Value{{"u", "tel:123"}}, {"openApp: tel:123"}},
        {"file:///tmp/x", 0, false, Value{{"u", "file:///tmp/x"}}, {}},
    };
    // Both logs are cleared per row, so each row is checked on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        actions.clear();
        calls().clear();
        EXPECT_EQ(decide(delegate.get(), c.url, c.type), c.allowed);
        // In the pmsg row, "a" is the path's "open", not the query's a=1, and "u" is the whole
        // URL.
        EXPECT_EQ(actions, c.action.isNil() ? std::vector<Value>{} : std::vector<Value>{c.action});
        EXPECT_EQ(calls(), c.opened);
    }
    // A null request is refused.
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), view.get(), nullptr, 5));
    // Turning on file access changes only the file row: the same file URL that was refused above
    // is now allowed.
    sel::setFileAccessAllowed_(delegate.get(), true);
    EXPECT_TRUE(decide(delegate.get(), "file:///tmp/x", 0));
    // The opener was pointed at the view and the navigation.
    Ref<Object> opener = sel::opener(delegate.get());
    EXPECT_EQ(sel::webView(opener.get()).get(), view.get());
    EXPECT_EQ(sel::navigationURL(opener.get()), Value("file:///tmp/x"));
}

// The toolbar hands the page to the toolbar script with the publisher's
// stored credentials: a page that navigates to its address opens nothing.
TEST_F(DelegateTest, OnlyTheDebugDialogOpensThePublisherToolbar) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    sel::setDelegate_(view.get(), delegate.get());
    show("http://ads.test/page");
    calls().clear();
    // The sentinel URL is refused for both types 0 and 5. Nothing is opened, and only a log line
    // records the refusal.
    for (long long type : {0LL, 5LL}) EXPECT_FALSE(decide(delegate.get(), kYBXPublisherToolbarSentinelURL, type));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(platform::log::contains("Refused a creative's navigation to the publisher toolbar"));

    // With debug showing, the gesture brings up an alert. Its second button, index 1, is the only
    // route to the toolbar tested here.
    sel::setShowDebug_(view.get(), true);
    sel::handleGesture_(view.get(), nullptr);
    std::vector<Ref<UIAlertView>> shown = UIAlertView::visibleAlerts();
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.back()->buttonTitles_.at(1), Value("Publisher Toolbar"));
    shown.back()->clickButton(1);
    // Exactly one opener call is expected, and it is the toolbar.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_TRUE(calls()[0].starts_with("toolbar: ")) << calls()[0];
    Ref<Object> opener = sel::opener(delegate.get());
    EXPECT_EQ(sel::webView(opener.get()).get(), view.get());
}

// A frame (a tracking pixel, an ad network's markup) loads in its frame or
// not at all: nothing it asks for opens outside the web view, though its
// messages still reach the handlers.
TEST_F(DelegateTest, AFramesNavigationOpensNothingOutsideTheWebView) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    Ref<Object> handler = newObject("TestDispatchHandler");
    as<RecordingHandler>(handler.get())->name = "handler";
    sel::addPMSGHandler_(delegate.get(), handler.get());
    // An MRAID slot would send a main-frame link to the browser. With it set, the rows below show
    // that frames still open nothing.
    Ref<Object> mraid = newObject("TestMRAIDSlot");
    sel::setSlot_(sel::opener(delegate.get()).get(), mraid.get());
    sel::setDelegate_(view.get(), delegate.get());
    show("http://ads.test/page");
    // A touched view is what makes a navigation count as a click. Even so, no frame row clicks.
    sel::setTouched_(view.get(), true);
    struct Case {
        const char* url;
        long long type;
        bool allowed;
    } cases[] = {
        {"http://ads.test/pixel", 5, true},  {"https://shop.test/p", 0, true}, {"data:text/html,%3Cp%3Eframe%3C/p%3E", 5, true},
        {"about:blank", 5, true},            {"itms-apps://itunes.test/app/id1", 5, false}, {"tel:123", 0, false},
        {"mailto:a@b.test", 0, false},       {"sms:123", 0, false},            {"javascript:alert(1)", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        calls().clear();
        // Every row is sent as a sub-frame request. Ordinary web and data URLs load in the frame;
        // app-store, tel, mailto, sms and javascript URLs are refused.
        EXPECT_EQ(decide(delegate.get(), c.url, c.type, false), c.allowed);
        // Gives any posted work time to run, so a late opener or application call would also fail
        // the check.
        platform::testing::advance(0.1);
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(UIApplication::sharedApplication()->openedURLs_.empty());
    }
    // A request that does not say which frame it loads is a frame's.
    calls().clear();
    // No setMainFrame call is made, so the request carries no frame information and is treated as
    // a frame's.
    Ref<NSMutableURLRequest> unnamed = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("tel:456").get());
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), view.get(), unnamed.get(), 0));
    EXPECT_TRUE(calls().empty());

    // A pmsg from a frame is refused as a load but still reaches the handler once the clock
    // advances, and it leaves the touch in place.
    EXPECT_FALSE(decide(delegate.get(), "pmsg://ad/log?string=x", 5, false));
    platform::testing::advance(0.1);
    EXPECT_EQ(calls(), std::vector<std::string>{"handler pmsg://ad/log?string=x"});
    EXPECT_TRUE(sel::touched(view.get()));
}

TEST_F(DelegateTest, AnMRAIDCreativesLinksOpenTheInAppBrowser) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    Ref<Object> slot = newObject("TestMRAIDSlot");
    sel::setSlot_(sel::opener(delegate.get()).get(), slot.get());
    // With an MRAID slot and no view delegate, the type-0 request is refused and opens nothing.
    // The type-5 request is allowed and also opens the browser with orientation 1.
    EXPECT_FALSE(decide(delegate.get(), "https://shop.test/p", 0));
    EXPECT_TRUE(decide(delegate.get(), "https://shop.test/p", 5));
    EXPECT_EQ(calls(), std::vector<std::string>{"browser: https://shop.test/p 1"});
}

TEST_F(DelegateTest, OnlyTheMainFramesPageIsStashed) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    sel::setDelegate_(view.get(), delegate.get());
    show("https://ads.test/page");
    // The page shown is found in the stash, even when it is looked up with an explicit :80 port.
    EXPECT_EQ(YBXAdURLStash::viewForURL(NSURL::URLWithString("https://ads.test:80/page").get()).get(), view.get());
    // A sub-frame navigation leaves the view's URL at the page.
    EXPECT_TRUE(decide(delegate.get(), "https://ads.test/frame", 5, false));
    EXPECT_EQ(text(as<NSURL>(sel::URL(view.get()).get())), "https://ads.test/page");
    // A main-frame navigation moves the URL to the new page and drops the old page's stash entry.
    EXPECT_TRUE(decide(delegate.get(), "https://ads.test/next", 5, true));
    EXPECT_EQ(text(as<NSURL>(sel::URL(view.get()).get())), "https://ads.test/next");
    EXPECT_FALSE(YBXAdURLStash::viewForURL(NSURL::URLWithString("https://ads.test/page").get()));
}

// --- dispatch ------------------------------------------------------------------------------------

TEST_F(DelegateTest, EveryHandlerGetsEveryMessageInOrderThenTheUnhandledOneIsPosted) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    for (const char* name : {"first", "second"}) {
        Ref<Object> handler = newObject("TestDispatchHandler");
        as<RecordingHandler>(handler.get())->name = name;
        sel::addPMSGHandler_(delegate.get(), handler.get());
    }
    // Two handlers were added but the list holds six, so the delegate starts with four of its own
    // (4 + 2 = 6).
    EXPECT_EQ(sel::pmsgHandlers(delegate.get()).array().size(), 6u);
    std::vector<std::string> posted;
    Ref<Object> observers[] = {
        YBXNotificationCenter::defaultCenter()->addObserverForName("expand", Value(), [&](NSNotification*) { posted.push_back("expand"); }),
        YBXNotificationCenter::defaultCenter()->addObserverForName("shrink", Value(), [&](NSNotification*) { posted.push_back("shrink"); }),
    };
    EXPECT_FALSE(decide(delegate.get(), "pmsg://ad/expand", 5));
    EXPECT_FALSE(decide(delegate.get(), "pmsg://ad/shrink", 5));
    // Both decisions return before any handler runs; handling is deferred past the decision.
    EXPECT_TRUE(calls().empty());  // nothing runs inside the decision
    // The posts happen on the real-time main loop, so this waits for both, with a bound. The
    // advance then lets the handlers' queued calls finish.
    RunLoop::main().runUntil([&] { return posted.size() == 2; }, platform::testing::kRealTimeBound);
    platform::testing::advance(0.1);
    // Each message goes to the first and then the second handler before the next message starts.
    // Neither handler takes it, so each message is posted under its path's name.
    EXPECT_EQ(calls(), (std::vector<std::string>{"first pmsg://ad/expand", "second pmsg://ad/expand", "first pmsg://ad/shrink",
                                                 "second pmsg://ad/shrink"}));
    EXPECT_EQ(posted, (std::vector<std::string>{"expand", "shrink"}));
    for (auto& observer : observers) YBXNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST_F(DelegateTest, ATakenMessageIsNotPosted) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    Ref<Object> handler = newObject("TestDispatchHandler");
    as<RecordingHandler>(handler.get())->name = "only";
    as<RecordingHandler>(handler.get())->takes = true;
    sel::addPMSGHandler_(delegate.get(), handler.get());
    int posted = 0;
    Ref<Object> observer = YBXNotificationCenter::defaultCenter()->addObserverForName("resize", Value(), [&](NSNotification*) { ++posted; });
    // The only handler takes the message, so nothing is posted even after 0.2 of virtual time.
    decide(delegate.get(), "pmsg://ad/resize", 5);
    platform::testing::advance(0.2);
    EXPECT_EQ(calls(), std::vector<std::string>{"only pmsg://ad/resize"});
    EXPECT_EQ(posted, 0);
    YBXNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST_F(DelegateTest, AFinishedLoadIsAnnouncedOnceAndPushesTheOrientation) {
    Ref<Object> delegate = newObject("YBXWebViewDelegate");
    sel::setDelegate_(view.get(), delegate.get());
    int finished = 0, failed = 0;
    Ref<Object> a = YBXNotificationCenter::defaultCenter()->addObserverForName(kYBXWebViewDidFinishLoad, Value(), [&](NSNotification*) { ++finished; });
    Ref<Object> b = YBXNotificationCenter::defaultCenter()->addObserverForName(kYBXWebViewDidFailLoad, Value(), [&](NSNotification*) { ++failed; });
    // Two successful loads should give exactly one finish announcement. After them the view's
    // orientation is 1.
    show("http://ads.test/one");
    show("http://ads.test/two");
    EXPECT_EQ(sel::orientation(view.get()), 1);
    // A refused connection on a third load produces the single failure announcement and leaves
    // orientation at 0.
    transport->answer("http://ads.test/down", ScriptedTransport::Script::failure(NSURLErrorCannotConnectToHost));
    sel::loadRequest_(view.get(), requestFor("http://ads.test/down").get());
    platform::testing::advance(0.1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(sel::hasLoadedAtLeastOnce(delegate.get()));
    EXPECT_TRUE(sel::didReceiveLoadEvent(view.get()));
    EXPECT_EQ(sel::orientation(view.get()), 0);  // the failed page got no getter
    YBXNotificationCenter::defaultCenter()->removeObserver(a.get());
    YBXNotificationCenter::defaultCenter()->removeObserver(b.get());
}

// --- the banner over a real slot ---------------------------------------------------------------

class BannerDelegateTest : public DelegateTest {
protected:
    BannerDelegateTest() {
        // A banner slot from the support code, with its own web view and delegate. The log is
        // cleared again to drop whatever building it logged.
        slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        slotView = as<YBXWebView>(sel::webView(slot.get()).get());
        delegate = sel::webViewDelegate(slot.get());
        calls().clear();
    }
    // State 0 leaves the slot as built. Any other state first goes through RequestingAdURL, unless
    // the target is Invalidated, and then to the target, unless the target is RequestingAdURL. For
    // example, Invalidated gets a single setState call, RequestingAdURL gets one, and every other
    // state gets two.
    void bringTo(long long state) {
        if (state == 0) return;
        if (state != YBXSlotStateInvalidated) slot->setState(YBXSlotStateRequestingAdURL);
        if (state != YBXSlotStateRequestingAdURL) slot->setState(state);
    }

    Ref<YBXSlot> slot;
    Ref<YBXWebView> slotView;
    Ref<Object> delegate;
};

TEST_F(BannerDelegateTest, IsClickTable) {
    // 9 states × 2 delays × 4 types × 2 touch flags gives 144 cases, each on a freshly built slot.
    for (long long state = 0; state <= 8; ++state)
        for (double after : {0.1, 0.2})
            for (long long type : {0LL, 2LL, 3LL, 5LL})
                for (bool touched : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << "state " << state << " after " << after << " type " << type << " touched " << touched);
                    slot = testing::makeBannerSlot(kYBXAdSizeBanner);
                    delegate = sel::webViewDelegate(slot.get());
                    // Marks the HTML as loaded; the delay after this decides whether a navigation
                    // can count as a click.
                    sel::didLoadAdHTMLInWebView(slot.get());
                    platform::testing::advance(after);
                    bringTo(state);
                    sel::setTouched_(sel::webView(slot.get()).get(), touched);
                    // A click needs a touch, a delay past 0.15 (so 0.2 passes and 0.1 does not), a
                    // type other than 2 or 3, and a state other than 1, 5 or 8. For example, state
                    // 4, 0.2, type 0 and touched gives true; the same case with 0.1 gives false.
                    const bool expected = state != 1 && state != 5 && state != 8 && after > 0.15 && type != 2 && type != 3 && touched;
                    EXPECT_EQ(sel::isClick_(delegate.get(), type), expected);
                }
}

TEST_F(BannerDelegateTest, AClickOpensTheClickURLInsteadOfLoadingAndUsesUpTheTouch) {
    sel::setDelegate_(slotView.get(), delegate.get());
    // The creative is loaded and marked, then the 0.2 advance puts it past the click delay.
    transport->answer("http://ads.test/creative", ScriptedTransport::Script::body({"<p>ad</p>"}));
    sel::loadRequest_(slotView.get(), requestFor("http://ads.test/creative").get());
    platform::testing::advance(0.1);
    sel::didLoadAdHTMLInWebView(slot.get());
    platform::testing::advance(0.2);
    calls().clear();
    // With no touch this is no click: it loads and becomes the view's URL, as the check at the end
    // shows.
    EXPECT_TRUE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), slotView.get(), requestFor("http://shop.test/a").get(), 0));
    sel::setTouched_(slotView.get(), true);
    // With a touch it is a click: the load is refused, the slot is told about the click, and the
    // URL goes to the opener.
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), slotView.get(), requestFor("http://shop.test/b").get(), 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"adWasClicked", "openApp: http://shop.test/b"}));
    // The click used up the touch.
    EXPECT_FALSE(sel::touched(slotView.get()));
    // The referring URL is the creative, even though the view's URL has moved on to shop.test/a.
    EXPECT_EQ(text(as<NSURL>(sel::referringURL(sel::opener(delegate.get()).get()).get())), "http://ads.test/creative");
    // The click left the page's stash entry alone.
    EXPECT_EQ(text(as<NSURL>(sel::URL(slotView.get()).get())), "http://shop.test/a");
    calls().clear();
    // A script navigation after the click is the page's own.
    EXPECT_TRUE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), slotView.get(), requestFor("http://shop.test/c").get(), 5));
    EXPECT_TRUE(calls().empty());
}

// After a touch, the next load of a frame (a tracking pixel a script adds)
// is no click: it loads in its frame and leaves the touch for the user's click.
TEST_F(BannerDelegateTest, AFramesLoadIsNeverAClick) {
    sel::setDelegate_(slotView.get(), delegate.get());
    transport->answer("http://ads.test/page", ScriptedTransport::Script::body({"<p>ad</p>"}));
    sel::loadRequest_(slotView.get(), requestFor("http://ads.test/page").get());
    platform::testing::advance(0.1);
    sel::didLoadAdHTMLInWebView(slot.get());
    platform::testing::advance(0.2);
    sel::setTouched_(slotView.get(), true);
    calls().clear();
    // Neither a sub-frame request nor one with no frame information, of either type, counts as a
    // click. Both load.
    for (long long type : {0LL, 5LL}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), slotView.get(),
                                                                              requestFor("http://track.test/pixel", false).get(), type));
        Ref<NSMutableURLRequest> unnamed = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://track.test/other").get());
        EXPECT_TRUE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), slotView.get(), unnamed.get(), type));
    }
    platform::testing::advance(0.1);
    EXPECT_TRUE(calls().empty());
    // The touch survives these loads, so the user's next navigation can still be the click.
    EXPECT_TRUE(sel::touched(slotView.get()));
    // The page's own navigation is still the click.
    EXPECT_FALSE(sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), slotView.get(), requestFor("http://shop.test/b").get(), 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"adWasClicked", "openApp: http://shop.test/b"}));
}

TEST_F(BannerDelegateTest, AFinishWhileRenderingCompletesTheAdInOrder) {
    // Sets the view up as a banner and moves the slot to Rendering, the state in which a finished
    // load completes the ad.
    sel::configureAsBannerAdView(slotView.get());
    bringTo(YBXSlotStateRendering);
    calls().clear();
    // One finish fires the five callbacks in this order, shows the view and moves the slot to
    // ValidAd.
    sel::webViewDidFinishLoad_(delegate.get(), slotView.get());
    EXPECT_EQ(calls(), (std::vector<std::string>{"didReceiveValidAd", "didLoadAdHTMLInWebView", "didMakeAdImpression",
                                                 "resetOptoraReporting", "adFinishedLoadingContent"}));
    EXPECT_FALSE(sel::isHidden(slotView.get()));
    EXPECT_EQ(sel::YBXSlot_state(slot.get()), YBXSlotStateValidAd);
    calls().clear();
    // Once the slot has left Rendering, a second finish calls nothing.
    sel::webViewDidFinishLoad_(delegate.get(), slotView.get());  // not rendering any more
    EXPECT_TRUE(calls().empty());
}

TEST_F(BannerDelegateTest, AnInterstitialMakesNoImpressionOnFinish) {
    // A slot from makeSlot gets the same finish sequence without didMakeAdImpression.
    slot = testing::makeSlot();
    delegate = sel::webViewDelegate(slot.get());
    bringTo(YBXSlotStateRendering);
    calls().clear();
    sel::webViewDidFinishLoad_(delegate.get(), sel::webView(slot.get()).get());
    EXPECT_EQ(calls(), (std::vector<std::string>{"didReceiveValidAd", "didLoadAdHTMLInWebView", "resetOptoraReporting",
                                                 "adFinishedLoadingContent"}));
}

TEST_F(BannerDelegateTest, FailureTable) {
    struct Case {
        long long state;
        long long code;
        bool reported;
    } cases[] = {{5, NSURLErrorCannotConnectToHost, true}, {5, NSURLErrorCancelled, false}, {6, NSURLErrorCannotConnectToHost, false},
                 {4, NSURLErrorCannotConnectToHost, false}, {0, NSURLErrorTimedOut, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state << " " << c.code);
        slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        delegate = sel::webViewDelegate(slot.get());
        bringTo(c.state);
        calls().clear();
        Ref<NSError> error = NSError::errorWithDomain(NSURLErrorDomain, c.code);
        sel::webView_didFailLoadWithError_(delegate.get(), sel::webView(slot.get()).get(), error.get());
        // A reported failure reaches the slot as code 2, whatever code the load failed with.
        EXPECT_EQ(calls(), c.reported ? std::vector<std::string>{"didFail 2"} : std::vector<std::string>{});
    }
}

// --- the web app and the browser ------------------------------------------------------------------

TEST_F(DelegateTest, OnShowIsSentOnceWhicheverComesFirst) {
    // Runs the same checks with the load finishing before the pending flag is set and after it.
    for (bool loadFirst : {true, false}) {
        SCOPED_TRACE(loadFirst);
        Ref<YBXWebAppViewController> controller = as<YBXWebAppViewController>(newObject("YBXWebAppViewController").get());
        Ref<YBXWebView> page = UIView::make<YBXWebView>("YBXWebView", Rect(0, 0, 320, 480));
        controller->webView_ = page;
        Ref<Object> webApp = sel::initWithWebAppViewController_(alloc("YBXWebAppWebViewDelegate"), controller.get());
        // This delegate comes with five handlers of its own.
        EXPECT_EQ(sel::pmsgHandlers(webApp.get()).array().size(), 5u);
        // Counts every script evaluated so far that contains 'onshow'. The page engine is shared,
        // so each check compares against the count taken before.
        auto onShows = [&] {
            int n = 0;
            for (const std::string& s : webkit::ScriptedPages::shared().evaluated()) n += s.find("'onshow'") != std::string::npos;
            return n;
        };
        const int before = onShows();
        // A finished load with nothing pending sends no onshow.
        if (loadFirst) sel::webViewDidFinishLoad_(webApp.get(), page.get());
        platform::testing::advance(0.1);
        EXPECT_EQ(onShows(), before);
        sel::setPendingOnShow_(webApp.get(), true);
        if (!loadFirst) {
            platform::testing::advance(0.1);
            // A pending onshow sends nothing while the page has not finished loading.
            EXPECT_EQ(onShows(), before);
            sel::webViewDidFinishLoad_(webApp.get(), page.get());
        }
        // The second pending flag and finish must not add a second onshow: in both orders the
        // total is exactly one more.
        sel::setPendingOnShow_(webApp.get(), true);
        sel::webViewDidFinishLoad_(webApp.get(), page.get());
        platform::testing::advance(0.1);
        EXPECT_EQ(onShows(), before + 1);
        EXPECT_TRUE(sel::calledOnShow(webApp.get()));
    }
}

TEST_F(DelegateTest, TheBrowserCountsOnlyLinksAndForms) {
    Ref<YBXViewController> browser = as<YBXViewController>(newObject("YBXBrowserViewController").get());
    Ref<YBXWebView> page = UIView::make<YBXWebView>("YBXBrowserWebView", Rect(0, 0, 320, 480));
    sel::setViewController_(page.get(), browser.get());
    Ref<Object> delegate = newObject("YBXBrowserWebViewDelegate");
    // The controller is found through the page's view controller. The fixture's view has none, so
    // the lookup gives null.
    EXPECT_EQ(sel::browserControllerForWebView_(delegate.get(), page.get()).get(), browser.get());
    EXPECT_FALSE(sel::browserControllerForWebView_(delegate.get(), view.get()));
    std::vector<std::string> counted;
    // The lambda given to ClassBuilder cannot capture, so it reaches the local vector through this
    // static pointer.
    static std::vector<std::string>* sink = nullptr;
    sink = &counted;
    ClassBuilder<NSObject>("TestBrowserStatistics", "NSObject").method(sel::incrementNumberForKey_shouldNotifyDelegate_, [](id, std::string key, bool) {
        sink->push_back(key);
    });
    // These are statics for the same reason: the captureless methods return them.
    static Ref<Object> statistics = newObject("TestBrowserStatistics");
    ClassBuilder<NSObject>("TestBrowserAd", "NSObject").method(sel::statistics, [](id) { return statistics; });
    static Ref<Object> ad = newObject("TestBrowserAd");
    ClassBuilder<NSObject>("TestBrowserSlot", "NSObject").method(sel::ad, [](id) { return ad; });
    Ref<Object> browserSlot = newObject("TestBrowserSlot");
    // The browser holds the slot weakly, so browserSlot must outlive the navigations below.
    browser->slot_ = WeakRef<Object>(browserSlot.get());
    struct Case {
        const char* url;
        long long type;
    } cases[] = {{"http://a.test/x", 0}, {"https://a.test/x", 1}, {"http://a.test/y", 5}, {"https://a.test/y", 2}, {"ftp://a.test/z", 0}};
    for (const auto& c : cases)
        sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), page.get(), requestFor(c.url).get(), c.type);
    // Of the five navigations, only the first two (http with type 0, https with type 1) are
    // counted, under these keys in that order. Types 5 and 2 and the ftp URL are not counted.
    EXPECT_EQ(counted, (std::vector<std::string>{"plpnc", "plpsnc"}));
}

}  // namespace
}  // namespace adlib
