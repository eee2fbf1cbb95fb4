/*
 * Checks UIWebView against a scripted page engine and a scripted transport. WebDelegate records
 * every delegate call as a short string and refuses URLs by prefix. The WebViews fixture wires up
 * a fresh ScriptedTransport, such a delegate and a 320 by 50 web view, then drives each load by
 * advancing the main run loop. Expectations compare the recorded calls with what the transport
 * logged or was asked, and with the documents ScriptedPages saw. The number after each "should" is
 * the UIWebViewNavigationType the view passed: 0 link clicked, 1 form submitted, 2 back or
 * forward, 3 reload, 5 other.
 */
#include "platform/webkit/web_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"
#include "platform/testing/test_environment.h"
#include "platform/webkit/scripted_page_engine.h"

namespace platform {
namespace {

using webkit::PageScript;
using webkit::ScriptedPages;
using Script = ScriptedTransport::Script;

// Writes down every delegate call; refuses navigations whose URL begins with
// one of `refused`.
class WebDelegate : public NSObject {
public:
    // Entries are "should <url> <type>", "start", "finish" or "fail <code> <url>", in the order
    // the view made the calls; take() hands them over and empties the list.
    std::vector<std::string> calls;
    // Each prefix is compared against the start of the absolute URL, and the first match makes
    // shouldStartLoad answer false.
    std::vector<std::string> refused;
    // Filled on each shouldStartLoad call alongside its "should" entry, with an empty string when
    // the request has no User-Agent, so both lists index alike.
    std::vector<std::string> userAgents;  // of each request asked about
};

void registerDelegate() {
    // Registers the class under the name TestWebViewDelegate with NSObject as its superclass, and
    // binds the four delegate selectors to lambdas that reach the WebDelegate through as<>.
    ClassBuilder<WebDelegate>("TestWebViewDelegate", "NSObject")
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long type) {
                    auto* d = as<WebDelegate>(self);
                    auto* r = as<NSURLRequest>(request);
                    std::string url = r->URL()->absoluteString();
                    d->calls.push_back("should " + url + " " + std::to_string(type));
                    // Read before the refusal check, so a refused request's agent is recorded too.
                    const std::string* agent = r->valueForHTTPHeaderField("User-Agent");
                    d->userAgents.push_back(agent ? *agent : "");
                    for (const std::string& prefix : d->refused)
                        if (url.compare(0, prefix.size(), prefix) == 0) return false;
                    return true;
                })
        .method(sel::webViewDidStartLoad_, [](id self, id) { as<WebDelegate>(self)->calls.push_back("start"); })
        .method(sel::webViewDidFinishLoad_, [](id self, id) { as<WebDelegate>(self)->calls.push_back("finish"); })
        .method(sel::webView_didFailLoadWithError_, [](id self, id, id error) {
            auto* e = as<NSError>(error);
            // The URL part comes from the error's NSURLErrorKey, or is "(none)" when the error
            // carries none.
            as<WebDelegate>(self)->calls.push_back("fail " + std::to_string(e->code()) + " " +
                                                  e->userInfo()[NSURLErrorKey].stringOr("(none)"));
        });
}

class WebViews : public ::testing::Test {
protected:
    // The class is registered before newObject asks for it by name, and the transport is installed
    // before the view exists so every load goes through it. "pmsg:" is refused in each test, so
    // page messages never load.
    WebViews() {
        registerDelegate();
        network::setTransport(transport);
        // The fixture holds the delegate while the view holds it only weakly (see
        // DelegateIsHeldWeakly), so dropping this reference ends it.
        delegate = as<WebDelegate>(newObject("TestWebViewDelegate").get());
        delegate->refused = {"pmsg:"};
        view = UIView::make<UIWebView>("UIWebView", Rect(0, 0, 320, 50));
        sel::setDelegate_(view.get(), delegate.get());
    }
    static Ref<NSURL> url(const std::string& text) { return NSURL::URLWithString(text); }
    void loadHTML(const std::string& html, const std::string& base) {
        sel::loadHTMLString_baseURL_(view.get(), Value(html), url(base).get());
        // One second of run-loop time lets the queued load start and finish before the caller
        // looks.
        RunLoop::main().advance(1);
    }
    void load(const std::string& text) {
        sel::loadRequest_(view.get(), NSURLRequest::requestWithURL(url(text).get()).get());
        RunLoop::main().advance(1);
    }
    // The calls since the last take.
    std::vector<std::string> take() { return std::exchange(delegate->calls, {}); }
    std::string evaluate(const std::string& script) {
        // "nil" marks a nil result; scripts with no answer, or that throw, come back as an empty
        // string instead.
        return sel::stringByEvaluatingJavaScriptFromString_(view.get(), Value(script)).stringOr("nil");
    }

    // Declared first, so it is built before the transport and view and destroyed after them.
    testing::TestEnvironment env;
    // Table cases replace this with a fresh transport and call setTransport again, so its log
    // holds only their own loads.
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Ref<WebDelegate> delegate;
    Ref<UIWebView> view;
};

TEST_F(WebViews, LoadedHTMLStringIsAskedStartedAndFinished) {
    sel::loadHTMLString_baseURL_(view.get(), Value("<p>ad</p>"), url("http://ads.test/creative").get());
    // Asked synchronously inside loadHTMLString, before any run-loop turn, with type 5.
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/creative 5"}));
    EXPECT_TRUE(sel::isLoading(view.get()));
    // A zero advance runs only what is already due: the start and finish of the queued load.
    RunLoop::main().advance(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(sel::isLoading(view.get()));
    EXPECT_EQ(as<NSURLRequest>(sel::request(view.get()).get())->URL()->absoluteString(), "http://ads.test/creative");
    EXPECT_EQ(ScriptedPages::shared().documents(), (std::vector<std::string>{"http://ads.test/creative"}));
    EXPECT_TRUE(transport->requests().empty()) << "an HTML string loads nothing";

    // Without a base URL the page is about:blank.
    sel::loadHTMLString_baseURL_(view.get(), Value(""), nullptr);
    RunLoop::main().advance(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"should about:blank 5", "start", "finish"}));
}

TEST_F(WebViews, PmsgMessageIsAskedAndRefusedAndLoadsNothing) {
    // Evaluating that exact script makes the engine navigate to a pmsg URL, which the fixture's
    // delegate refuses.
    ScriptedPages::shared().whenEvaluated("KESTRA_buildAdURL({});", PageScript().navigate("pmsg://loadAdURL?url=http%3A%2F%2Fad"));
    loadHTML("<html></html>", "https://ads.test/sdk-core.html");
    take();
    EXPECT_EQ(evaluate("KESTRA_buildAdURL({});"), "");
    // Five seconds leave time for any load the refused navigation might have started; none starts,
    // and the view keeps its request and its single document.
    RunLoop::main().advance(5);
    EXPECT_EQ(take(), (std::vector<std::string>{"should pmsg://loadAdURL?url=http%3A%2F%2Fad 5"}));
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_FALSE(sel::isLoading(view.get()));
    EXPECT_EQ(view->request()->URL()->absoluteString(), "https://ads.test/sdk-core.html");
    EXPECT_EQ(ScriptedPages::shared().documents().size(), 1u);
}

TEST_F(WebViews, NavigationsThePageStartsAreAskedWithTheirTypeAndLoadThroughURLLoading) {
    struct Case {
        const char* name;
        PageScript script;
        std::vector<std::string> calls;
        std::vector<std::string> loads;  // what the transport saw
    };
    const Case cases[] = {
        {"link click", PageScript().navigate("/landing", UIWebViewNavigationTypeLinkClicked),
         {"should http://ads.test/landing 0", "start", "finish"}, {"GET http://ads.test/landing"}},
        {"form post", PageScript().submit("http://ads.test/form", "a=1"),
         {"should http://ads.test/form 1", "start", "finish"}, {"POST http://ads.test/form"}},
        {"location change", PageScript().navigate("http://other.test/"),
         {"should http://other.test/ 5", "start", "finish"}, {"GET http://other.test/"}},
        // The page finishes after its frame, which reports its own start and finish.
        {"frame", PageScript().frame("http://ads.test/frame.html"),
         {"should http://ads.test/frame.html 5", "start", "finish", "finish"}, {"GET http://ads.test/frame.html"}},
        {"refused frame", PageScript().frame("pmsg://close"), {"should pmsg://close 5", "finish"}, {}},
        // A data: frame carries its own document.
        {"data frame", PageScript().frame("data:text/html,%3Cp%3Ef%3C/p%3E"),
         {"should data:text/html,%3Cp%3Ef%3C/p%3E 5", "start", "finish", "finish"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport = std::make_shared<ScriptedTransport>();
        network::setTransport(transport);
        // All four destinations are answered in each case, so only the case's navigation decides
        // what the transport logs.
        for (const char* page : {"http://ads.test/landing", "http://ads.test/form", "http://other.test/", "http://ads.test/frame.html"})
            transport->answer(page, Script::body({"<p>page</p>"}));
        ScriptedPages::shared().whenLoaded("<p>ad</p>", c.script);
        sel::loadHTMLString_baseURL_(view.get(), Value("<p>ad</p>"), url("http://ads.test/ad").get());
        RunLoop::main().advance(1);
        std::vector<std::string> expected{"should http://ads.test/ad 5", "start"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(take(), expected);
        EXPECT_EQ(transport->log(), c.loads);
        EXPECT_FALSE(sel::isLoading(view.get()));
        // Empties the script for that document so the shared ScriptedPages does not keep the
        // case's navigation past this loop.
        ScriptedPages::shared().whenLoaded("<p>ad</p>", PageScript());
    }
}

TEST_F(WebViews, FrameRequestsNameTheirPageAsMainDocument) {
    transport->answer("http://ads.test/frame.html", Script::body({"f"}));
    ScriptedPages::shared().whenLoaded("http://ads.test/ad", PageScript().frame("frame.html"));
    loadHTML("<p>ad</p>", "http://ads.test/ad");
    ASSERT_EQ(transport->requests().size(), 1u);
    NSURLRequest* frame = transport->requests()[0].get();
    EXPECT_FALSE(frame->isMainFrame());
    ASSERT_TRUE(frame->mainDocumentURL());
    EXPECT_EQ(frame->mainDocumentURL()->absoluteString(), "http://ads.test/ad");
}

TEST_F(WebViews, MainDocumentThroughTheTransport) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Script>> answers;
        std::vector<std::string> calls;
    };
    const std::string asked = "should http://ads.test/page 5";
    const Case cases[] = {
        {"found", {{"http://ads.test/page", Script::body({"<p>", "ad</p>"})}}, {asked, "start", "finish"}},
        {"not found is a page", {{"http://ads.test/page", Script::body({"gone"}, 404)}}, {asked, "start", "finish"}},
        {"refused connection", {}, {asked, "start", "fail -1004 http://ads.test/page"}},
        {"time-out", {{"http://ads.test/page", Script::failure(NSURLErrorTimedOut)}},
         {asked, "start", "fail -1001 http://ads.test/page"}},
        // A server's redirect is asked about; a refused one interrupts the load.
        {"redirect", {{"http://ads.test/page", Script::redirect("/moved")}, {"http://ads.test/moved", Script::body({"x"})}},
         {asked, "start", "should http://ads.test/moved 5", "finish"}},
        {"refused redirect", {{"http://ads.test/page", Script::redirect("http://blocked.test/")}},
         {asked, "start", "should http://blocked.test/ 5", "fail 102 http://ads.test/page"}},
    };
    // Kept for every later case and load in this test.
    delegate->refused.push_back("http://blocked.test/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport = std::make_shared<ScriptedTransport>();
        network::setTransport(transport);
        for (const auto& [page, answer] : c.answers) transport->answer(page, answer);
        load("http://ads.test/page");
        EXPECT_EQ(take(), c.calls);
        EXPECT_FALSE(sel::isLoading(view.get()));
    }
    // After the last case, whose redirect was refused, the view's request is still the page it
    // asked for.
    EXPECT_EQ(view->request()->URL()->absoluteString(), "http://ads.test/page");
    transport->answer("http://ads.test/page", Script::redirect("/moved"));
    transport->answer("http://ads.test/moved", Script::body({"x"}));
    load("http://ads.test/page");
    EXPECT_EQ(view->request()->URL()->absoluteString(), "http://ads.test/moved") << "the page's request follows the redirect";
    // The page it loads is the new address: a delegate tells the page's navigations from its frames' by it.
    ASSERT_TRUE(view->request()->mainDocumentURL());
    EXPECT_EQ(view->request()->mainDocumentURL()->absoluteString(), "http://ads.test/moved");
    EXPECT_EQ(ScriptedPages::shared().documents().back(), "http://ads.test/moved");
    take();

    // The document the engine got is the body that came.
    ScriptedPages::shared().whenLoaded("ad</p>", PageScript().fail(NSURLErrorCannotDecodeContentData));
    transport->answer("http://ads.test/page", Script::body({"<p>", "ad</p>"}));
    load("http://ads.test/page");
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/page 5", "start", "fail -1016 http://ads.test/page"}));
}

// What a page engine asks of its web view: timers on the main run loop,
// which outlive stopLoading but not the page.
TEST_F(WebViews, HostRunsTimersForThePage) {
    // Both timers start at the same moment. After 1 s nothing has run, because the 1 s timer was
    // cancelled and the 2 s timer is not yet due. stopLoading does not drop the 2 s timer, which
    // runs one second later. The 3 s timer set before the next load never runs, even 10 s on.
    loadHTML("<p>ad</p>", "http://ads.test/ad");
    // The web view itself serves as the PageHost a page engine schedules through.
    webkit::PageHost& host = *view;
    std::vector<std::string> heard;
    host.scheduleTimer(2, [&heard] { heard.push_back("timer"); });
    webkit::PageHost::TimerId cancelled = host.scheduleTimer(1, [&heard] { heard.push_back("cancelled timer"); });
    host.cancelTimer(cancelled);
    RunLoop::main().advance(1);
    EXPECT_TRUE(heard.empty());

    sel::stopLoading(view.get());
    RunLoop::main().advance(1);
    EXPECT_EQ(heard, std::vector<std::string>{"timer"});
    host.scheduleTimer(3, [&heard] { heard.push_back("old page's timer"); });
    loadHTML("<p>next</p>", "http://ads.test/next");
    RunLoop::main().advance(10);
    EXPECT_EQ(heard, std::vector<std::string>{"timer"});
}

// A refused load is asked about and nothing else happens: no start, no request sent, no history
// entry, and the old request is kept.
TEST_F(WebViews, RefusedNavigationChangesNothing) {
    loadHTML("<p>ad</p>", "http://ads.test/ad");
    take();
    delegate->refused.push_back("http://blocked.test/");
    load("http://blocked.test/x");
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://blocked.test/x 5"}));
    EXPECT_EQ(view->request()->URL()->absoluteString(), "http://ads.test/ad");
    EXPECT_FALSE(sel::canGoBack(view.get()));
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(WebViews, ScriptsAnswerTheirTextOrNothingAndAreRecordedInOrder) {
    ScriptedPages::shared().whenEvaluated("document.body.innerHTML", PageScript().answering("<p>ad</p>"));
    // Marked as throwing, so its answer never reaches the caller.
    ScriptedPages::shared().whenEvaluated("broken(", PageScript().answering("never seen").throwing());
    loadHTML("<p>ad</p>", "http://ads.test/ad");
    EXPECT_EQ(evaluate("document.body.innerHTML"), "<p>ad</p>");
    EXPECT_EQ(evaluate("broken("), "");
    EXPECT_EQ(evaluate("unscripted()"), "");
    // Every evaluated script is kept, answered or not, in call order.
    EXPECT_EQ(ScriptedPages::shared().evaluated(),
              (std::vector<std::string>{"document.body.innerHTML", "broken(", "unscripted()"}));
}

TEST_F(WebViews, StopLoadingEndsTheLoadSilently) {
    Script slow = Script::body({"<p>late</p>"});
    // The answer arrives 10 s after the request, well after stopLoading at 1 s; the 30 s advance
    // shows the load never reports a finish or failure.
    slow.delay = 10;
    transport->answer("http://ads.test/slow", slow);
    sel::loadRequest_(view.get(), NSURLRequest::requestWithURL(url("http://ads.test/slow").get()).get());
    RunLoop::main().advance(1);
    sel::stopLoading(view.get());
    EXPECT_FALSE(sel::isLoading(view.get()));
    RunLoop::main().advance(30);
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/slow 5", "start"}));
    EXPECT_EQ(transport->activeLoads(), 0u);

    // Stopped before its first turn, a load does not even start.
    sel::loadHTMLString_baseURL_(view.get(), Value("x"), url("http://ads.test/x").get());
    // Stopped in the same turn it was queued, so the load never starts.
    sel::stopLoading(view.get());
    RunLoop::main().advance(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/x 5"}));
}

TEST_F(WebViews, AWebViewGoneMidLoadTellsNothingAndLeavesNoLoad) {
    Script slow = Script::body({"<p>late</p>"});
    slow.delay = 10;
    transport->answer("http://ads.test/slow", slow);
    // The slow page's script opens a frame of the same slow URL, so a second load could be pending
    // when the view goes.
    ScriptedPages::shared().whenLoaded("http://ads.test/slow", PageScript().frame("http://ads.test/slow"));
    load("http://ads.test/slow");
    // Releases the fixture's reference while the slow answer is still 9 s away.
    view = nullptr;
    RunLoop::main().advance(30);
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/slow 5", "start"}));
    EXPECT_EQ(transport->activeLoads(), 0u);
}

TEST_F(WebViews, AnyLoadingTellsWhetherSomeWebViewOfTheProcessIsLoading) {
    Script slow = Script::body({"<p>late</p>"});
    slow.delay = 10;
    transport->answer("http://ads.test/slow", slow);
    Ref<UIWebView> other = UIView::make<UIWebView>("UIWebView", Rect());
    EXPECT_FALSE(UIWebView::anyLoading());
    sel::loadRequest_(other.get(), NSURLRequest::requestWithURL(url("http://ads.test/slow").get()).get());
    // A load counts from the moment loadRequest returns, before any run-loop turn.
    EXPECT_TRUE(UIWebView::anyLoading());
    // The 10 s delay elapses and the load finishes.
    RunLoop::main().advance(10);
    EXPECT_FALSE(UIWebView::anyLoading());

    // A web view gone mid-load leaves no load behind.
    sel::loadRequest_(other.get(), NSURLRequest::requestWithURL(url("http://ads.test/slow").get()).get());
    RunLoop::main().advance(1);
    EXPECT_TRUE(UIWebView::anyLoading());
    // Releasing other while its load is pending clears anyLoading at once, with no run-loop turn.
    other = nullptr;
    EXPECT_FALSE(UIWebView::anyLoading());
}

TEST_F(WebViews, ReloadAndHistoryAskWithTheirTypes) {
    transport->answer("http://ads.test/a", Script::body({"a"}));
    transport->answer("http://ads.test/b", Script::body({"b"}));
    load("http://ads.test/a");
    load("http://ads.test/b");
    take();
    EXPECT_TRUE(sel::canGoBack(view.get()));
    EXPECT_FALSE(sel::canGoForward(view.get()));
    sel::goBack(view.get());
    RunLoop::main().advance(1);
    // goBack is asked with type 2.
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/a 2", "start", "finish"}));
    EXPECT_TRUE(sel::canGoForward(view.get()));
    sel::reload(view.get());
    RunLoop::main().advance(1);
    // reload is asked with type 3.
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/a 3", "start", "finish"}));
    sel::goForward(view.get());
    RunLoop::main().advance(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"should http://ads.test/b 2", "start", "finish"}));
    EXPECT_FALSE(sel::canGoForward(view.get()));
}

TEST_F(WebViews, TheBackListKeepsTheLastHundredPages) {
    // Loads 105 pages, ad0 to ad104.
    for (int page = 0; page < 105; ++page) loadHTML("<p>ad</p>", "http://ads.test/ad" + std::to_string(page));
    take();
    int back = 0;
    while (sel::canGoBack(view.get())) {
        sel::goBack(view.get());
        RunLoop::main().advance(1);
        ++back;
    }
    // 99 steps back from ad104 land on ad5: the list keeps the current page and 99 before it, 100
    // in all, so ad0 to ad4 are gone.
    EXPECT_EQ(back, 99);
    EXPECT_EQ(view->request()->URL()->absoluteString(), "http://ads.test/ad5");
}

TEST_F(WebViews, DelegateIsHeldWeakly) {
    // The view's weak delegate reads nil once the fixture lets go.
    delegate = nullptr;
    EXPECT_FALSE(sel::delegate(view.get()));
    loadHTML("<p>ad</p>", "http://ads.test/ad");  // no one to tell, nothing breaks
    EXPECT_FALSE(sel::isLoading(view.get()));
}

TEST_F(WebViews, PropertiesKeepWhatIsSet) {
    // The scroll view is a subview of the web view and takes its 320 by 50 bounds; bouncing starts
    // on.
    auto* scroll = as<UIScrollView>(sel::scrollView(view.get()).get());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->superview().get(), view.get());
    EXPECT_EQ(sel::bounds(scroll).size, (Size{320, 50}));
    EXPECT_TRUE(sel::bounces(scroll));
    sel::setBounces_(scroll, false);
    sel::setScrollEnabled_(scroll, false);
    sel::setScrollsToTop_(scroll, false);
    EXPECT_FALSE(sel::bounces(scroll) || sel::isScrollEnabled(scroll) || sel::scrollsToTop(scroll));

    // Defaults: phone-number detection, user action required for media, and no inline playback.
    EXPECT_EQ(sel::dataDetectorTypes(view.get()), UIDataDetectorTypePhoneNumber);
    EXPECT_TRUE(sel::mediaPlaybackRequiresUserAction(view.get()));
    EXPECT_FALSE(sel::allowsInlineMediaPlayback(view.get()));
    sel::setDataDetectorTypes_(view.get(), UIDataDetectorTypeNone);
    sel::setScalesPageToFit_(view.get(), true);
    sel::setAllowsInlineMediaPlayback_(view.get(), true);
    sel::setMediaPlaybackRequiresUserAction_(view.get(), false);
    sel::setMediaPlaybackAllowsAirPlay_(view.get(), false);
    EXPECT_EQ(sel::dataDetectorTypes(view.get()), UIDataDetectorTypeNone);
    EXPECT_TRUE(sel::scalesPageToFit(view.get()) && sel::allowsInlineMediaPlayback(view.get()));
    EXPECT_FALSE(sel::mediaPlaybackRequiresUserAction(view.get()) || sel::mediaPlaybackAllowsAirPlay(view.get()));
}

TEST_F(WebViews, RequestsCarryTheWebViewsUserAgent) {
    const std::string agent =
        "Mozilla/5.0 (iPhone; CPU iPhone OS 9_3 like Mac OS X) AppleWebKit/601.1.46 (KHTML, like Gecko) Mobile/13E233";
    // The agent this test environment's boot yields.
    EXPECT_EQ(webkit::userAgent(), agent);
    transport->answer("http://ads.test/page", Script::body({"x"}));
    load("http://ads.test/page");
    ASSERT_EQ(delegate->userAgents.size(), 1u);
    // The header is set before the delegate is asked, so shouldStartLoad already sees it.
    EXPECT_EQ(delegate->userAgents[0], agent) << "the delegate sees it already";
    ASSERT_EQ(transport->requests().size(), 1u);
    // Looked up in lower case while the delegate read it in mixed case, so header names match
    // without regard to case.
    ASSERT_TRUE(transport->requests()[0]->valueForHTTPHeaderField("user-agent"));
    EXPECT_EQ(*transport->requests()[0]->valueForHTTPHeaderField("user-agent"), agent);

    // A request's own agent is kept.
    auto own = NSMutableURLRequest::requestWithURL(url("http://ads.test/page").get());
    // A request that sets its own User-Agent keeps it; the view fills in only a missing one.
    own->setValueForHTTPHeaderField(std::string("Custom/1"), "User-Agent");
    sel::loadRequest_(view.get(), own.get());
    RunLoop::main().advance(1);
    EXPECT_EQ(*transport->requests().back()->valueForHTTPHeaderField("User-Agent"), "Custom/1");
}

TEST(WebViewUserAgent, FollowsTheBootedVersionAndDevice) {
    struct Case {
        const char* version;
        long long idiom;
        const char* agent;
    };
    const Case cases[] = {
        {"7.1.2", 0, "Mozilla/5.0 (iPhone; CPU iPhone OS 7_1_2 like Mac OS X) AppleWebKit/537.51.2 (KHTML, like Gecko) Mobile/11D167"},
        {"8.4", 1, "Mozilla/5.0 (iPad; CPU OS 8_4 like Mac OS X) AppleWebKit/600.1.4 (KHTML, like Gecko) Mobile/12H143"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        host::BootOptions options;
        options.systemVersion = c.version;
        options.interfaceIdiom = c.idiom;
        // runInChild runs the lambda under a boot with these options and returns its string. Idiom
        // 0 gives an iPhone agent and 1 an iPad one with "CPU OS", each with its own WebKit and
        // build numbers.
        std::string agent = testing::runInChild(options, [] { return webkit::userAgent(); });
        EXPECT_EQ(agent, c.agent);
    }
}

}  // namespace
}  // namespace platform
