// UIWebView on WebKit, as a device's web view behaves: pages that use the web
// platform, page time on the virtual clock, the navigation policy with the
// frame that asks, synchronous evaluation, a hung page, and loads through
// URL loading (its pixels: page_bitmap_test.cpp). Every load goes through the
// scripted transport (or a URL protocol class), so nothing leaves the process
// but to the loopback proxy. Waits on WebKit's web process are bounded generously in
// real time; page time moves only with the virtual clock.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/transport.h"
#include "platform/network/url_protocol.h"
#include "platform/testing/test_environment.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/webkit/web_processes.h"
#include "platform/webkit/web_view.h"
#include "platform/webkit/webkit_page_engine.h"
#include "tests/platform/webkit/webkit_fixture.h"

namespace platform {
namespace {

using namespace webkit_testing;

// --- pages that use the web platform ------------------------------------------------------------

struct PageCase {
    // Names the case in failure output through PrintTo and becomes the last part of the generated
    // test name, so it must be a valid gtest name of letters, digits and underscores.
    const char* name;
    const char* html;
    const char* check;     // a script whose answer becomes `expected` once the page has done its part
    // Compared as text with what eval() answers, so numbers and booleans are written in their
    // string form, for example "true" or "120,30".
    const char* expected;
    // Written in the transport log's "METHOD url" form and matched exactly by requested(); when
    // nullptr, no transport check is made.
    const char* transportLoad = nullptr;  // a load the transport must see
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints its name rather
// than the bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// Each PageCase runs in a fresh fixture: its own view, home folder, transport and Recorder.
class WebKitPages : public WebKitWebView, public ::testing::WithParamInterface<PageCase> {};

// The image and frame URLs are served before open() so any case can use them; open() waits for the
// first finish, and then the check is polled because work such as the iframe's load can end after
// the page has finished.
TEST_P(WebKitPages, RunAsOnADevice) {
    const PageCase& c = GetParam();
    // The images are served empty: the cases only check that their loads reach the transport.
    serve("http://ads.test/pixel.png", "", "image/png");
    serve("http://ads.test/beacon.gif", "", "image/gif");
    serve("http://ads.test/frame.html", "<body>inner</body>");
    open(c.html);
    // On failure, the check is evaluated once more so its last answer is printed next to the
    // delegate calls and the transport log.
    EXPECT_TRUE(waitFor([&] { return eval(c.check) == c.expected; })) << c.check << " = " << eval(c.check) << "\n" << dump();
    if (c.transportLoad) {
        // The transport may see the load after the page's own check already passes, so this is
        // polled too.
        EXPECT_TRUE(waitFor([&] { return requested(c.transportLoad); })) << dump();
    }
}

// The name generator turns each case's name into a test name such as
// Table/WebKitPages.RunAsOnADevice/DocumentWrite.
INSTANTIATE_TEST_SUITE_P(
    Table, WebKitPages,
    ::testing::Values(
        PageCase{"DocumentWrite",
                 "<script>document.write('<a id=\"l\" href=\"next.html\">x</a><img id=\"i\" src=\"pixel.png\">')</script>",
                 "!!document.getElementById('l') && !!document.getElementById('i')", "true", "GET http://ads.test/pixel.png"},
        PageCase{"NodeListAndHTMLCollectionPatched",
                 "<p id=\"p1\"></p><script>NodeList.prototype.tag = function () { return 'n'; };"
                 "HTMLCollection.prototype.first = function () { return this[0].id; };"
                 "window.r = document.querySelectorAll('p').tag() + document.getElementsByTagName('p').first();</script>",
                 "window.r", "np1"},
        PageCase{"ImageConstructor", "<script>var i = new Image(); i.src = 'http://ads.test/beacon.gif';</script>", "1", "1",
                 "GET http://ads.test/beacon.gif"},
        PageCase{"StylesheetRule", "<style>#b { color: rgb(1, 2, 3) }</style><div id=\"b\">b</div>",
                 "getComputedStyle(document.getElementById('b')).color", "rgb(1, 2, 3)"},
        PageCase{"Layout", "<style>#s { width: 120px; height: 30px }</style><div id=\"s\"></div>",
                 "var s = document.getElementById('s'); s.offsetWidth + ',' + s.getBoundingClientRect().height", "120,30"},
        PageCase{"ES2015AndModule",
                 "<script>class A { constructor() { this.f = () => 7; } } window.r = new A().f();</script>"
                 "<script type=\"module\">window.m = `mod`;</script>",
                 "String(window.r) + window.m", "7mod"},
        PageCase{"IframeThroughTheTransport", "<iframe src=\"http://ads.test/frame.html\"></iframe>",
                 "frames[0].document.body ? frames[0].document.body.textContent : ''", "inner", "GET http://ads.test/frame.html"},
        PageCase{"CreateHTMLDocument",
                 "<script>var d = document.implementation.createHTMLDocument(''); d.body.innerHTML = '<b>1</b>';"
                 "window.r = d.body.firstChild.textContent;</script>",
                 "window.r", "1"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The page's own load fails once, with the error of the URL loading, so the
// app can say why (WebKit itself only sees that the proxy failed).
TEST_F(WebKitWebView, APageWhoseLoadFailsFailsOnceWithTheLoadsError) {
    // Each pair is a label for SCOPED_TRACE and the URL loading error code that the transport
    // returns for the page.
    const std::pair<const char*, long long> cases[] = {
        {"refused", NSURLErrorCannotConnectToHost}, {"timed out", NSURLErrorTimedOut}, {"TLS", NSURLErrorServerCertificateUntrusted}};
    // All three loads use one fixture and view, so the failure counter and the recorded calls are
    // reset at the start of each pass.
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        recorder->failures = 0;
        takeCalls();
        transport->answer(kPage, ScriptedTransport::Script::failure(code));
        loadURL(kPage);
        ASSERT_TRUE(waitFor([&] { return recorder->failures > 0; })) << dump();
        // A fixed 0.3 s of real time gives a late second failure or a finish the chance to arrive,
        // so the counts below include it.
        RunLoop::main().runUntil([] { return false; }, 0.3);  // whatever WebKit reports later
        const std::vector<std::string> calls = takeCalls();
        // Exactly one "fail <code>" with the transport's own code and no finish, e.g. "fail "
        // followed by the value of NSURLErrorTimedOut.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "fail " + std::to_string(code)), 1) << dump();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "finish"), 0) << dump();
        EXPECT_EQ(recorder->failures, 1);
    }
}

TEST_F(WebKitWebView, AFrameAndAScriptLoadWithThePageAsRefererAndTheAgent) {
    serve("http://ads.test/frame.html", "<body>inner</body>");
    serve("http://ads.test/creative.js", "document.title = 'external';", "application/javascript");
    open("<iframe src=\"http://ads.test/frame.html\"></iframe><script src=\"creative.js\"></script>");
    EXPECT_EQ(eval("document.title"), "external");
    // Both loads must reach the transport before their requests are examined; each literal is
    // copied into a std::string.
    for (const std::string url : {"http://ads.test/frame.html", "http://ads.test/creative.js"}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(waitFor([&] { return requested("GET " + url); })) << dump();
        // Every request to that URL is checked, not only the first one; a request without either
        // header stops the case.
        for (const Ref<NSURLRequest>& request : transport->requests())
            if (request->URL()->absoluteString() == url) {
                const std::string* referer = request->valueForHTTPHeaderField("Referer");
                const std::string* agent = request->valueForHTTPHeaderField("User-Agent");
                ASSERT_TRUE(referer && agent);
                // Both the frame and the script are referenced by the page at kPage, so that URL
                // is the expected Referer.
                EXPECT_EQ(*referer, kPage);
                EXPECT_EQ(*agent, webkit::userAgent());
            }
    }
}

TEST_F(WebKitWebView, AScriptTheServerHoldsBackPausesOnlyThePage) {
    // The transport holds held.js back until the virtual clock is 5 s past the request.
    serveLate("http://ads.test/held.js", "order.push('held');", 5);
    serve(kPage, "<script>var order = ['first']; setTimeout(function () { order.push('timer'); }, 100);</script>"
                 "<script src=\"held.js\"></script><script>order.push('after');</script>");
    loadURL(kPage);
    // Waiting for the request first ensures the parser is blocked on held.js before the clock
    // moves.
    ASSERT_TRUE(waitFor([&] { return requested("GET http://ads.test/held.js"); })) << dump();
    // The main thread keeps turning: its queue and the page's timers run.
    bool posted = false;
    // A task posted to the main run loop must still run while the page's parser is blocked.
    RunLoop::main().post([&] { posted = true; });
    EXPECT_TRUE(waitFor([&] { return posted; }));
    // 1 s of virtual time passes the 100 ms timer but not the 5 s hold, so order reads
    // "first,timer" and the load has not finished.
    RunLoop::main().advance(1);
    EXPECT_EQ(eval("order.join(',')"), "first,timer");
    EXPECT_TRUE(sel::isLoading(view.get()));
    EXPECT_EQ(recorder->finishes, 0);
    // 4 more seconds bring the total to 5, the hold on held.js, so it arrives and runs, the inline
    // script after it runs, and the load finishes.
    RunLoop::main().advance(4);
    waitForFinish();
    EXPECT_EQ(eval("order.join(',')"), "first,timer,held,after");
}

TEST_F(WebKitWebView, AlertShowsTheTextAndThePageGoesOn) {
    open("<script>alert('x'); window.flag = 'after';</script>");
    // The script after alert() has already run, so alert does not block the page until a tap.
    EXPECT_EQ(eval("window.flag"), "after");
    // The alert can appear later than the script's return, so the visible alerts are polled.
    ASSERT_TRUE(waitFor([] { return !UIAlertView::visibleAlerts().empty(); }));
    Ref<UIAlertView> alert = UIAlertView::visibleAlerts()[0];
    EXPECT_EQ(alert->message_.stringOr(""), "x");
    ASSERT_EQ(alert->buttonTitles_.size(), 1u);
    EXPECT_EQ(alert->buttonTitles_[0].stringOr(""), "OK");
    // confirm() answers false without a tap; String() turns that answer into text.
    EXPECT_EQ(eval("String(confirm('sure?'))"), "false");
}

TEST_F(WebKitWebView, XMLHttpRequestAndFetchAreAnsweredByAURLProtocolClass) {
    // Only the cases that register the class send /api/ paths and mraid.js through it, and each
    // one unregisters it before it returns.
    registerProtocol();
    open("<script>var x = new XMLHttpRequest(); x.open('GET', '/api/xhr'); x.onload = function () { window.xhr = x.responseText; };"
         "x.send(); fetch('/api/fetch', { method: 'POST', body: 'b' }).then(function (r) { return r.text(); })"
         ".then(function (t) { window.fetched = t; });</script>");
    // Each answer echoes its method and path, so the XHR kept GET and fetch kept POST; while one
    // is still missing its half reads "undefined".
    EXPECT_TRUE(waitFor([&] { return eval("window.xhr + '|' + window.fetched") == "GET /api/xhr|POST /api/fetch"; }))
        << eval("window.xhr + '|' + window.fetched");
    // takeProtocolLoads empties the shared list under its mutex, so this case's loads do not carry
    // over into a later case in the same process.
    auto loads = takeProtocolLoads();
    // The relative /api/xhr resolves against kPage, and the class saw the page URL as the Referer.
    EXPECT_NE(std::find(loads.begin(), loads.end(), "GET http://ads.test/api/xhr from http://ads.test/page.html"), loads.end());
    NSURLProtocol::unregisterClass(objc_getClass("TestWebKitProtocol"));
}

TEST_F(WebKitWebView, EveryPageGetsMraidJsFromTheInterceptorWithItsReferer) {
    registerProtocol();
    const char* page = "<script src=\"http://ads.test/sdk/mraid.js\"></script>";
    open(page);
    // The transport serves no mraid.js here, so getState can only come from the script the class
    // answers with.
    EXPECT_EQ(eval("mraid.getState()"), "default");
    serve("http://ads.test/second.html", page);
    loadURL("http://ads.test/second.html");
    // finishes counts from the start of the fixture, so 2 is the finish of the second page.
    waitForFinish(2);
    EXPECT_EQ(eval("mraid.getState()"), "default");
    // Exactly two loads, in order, each with its own page as Referer: the second page loaded
    // mraid.js again through the class.
    EXPECT_EQ(takeProtocolLoads(), (std::vector<std::string>{"GET http://ads.test/sdk/mraid.js from http://ads.test/page.html",
                                                             "GET http://ads.test/sdk/mraid.js from http://ads.test/second.html"}));
    NSURLProtocol::unregisterClass(objc_getClass("TestWebKitProtocol"));
}

TEST_F(WebKitWebView, PageURLAndLoadOrderAreTheRequests) {
    open("<p>x</p>");
    // A load by URL asks the delegate once, with type 5 and the page as its own main document,
    // then starts and finishes.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"should 5 " + std::string(kPage) + " in " + kPage, "start", "finish"}));
    EXPECT_EQ(eval("location.href + ' ' + document.URL + ' ' + location.origin"),
              std::string(kPage) + " " + kPage + " http://ads.test");
    // loadHTML uses its base URL as the document's location, so location.href becomes the base
    // URL.
    loadHTML("<p>y</p>", "http://base.test/dir/");
    waitForFinish(2);
    EXPECT_EQ(eval("location.href"), "http://base.test/dir/");
    EXPECT_EQ(eval("navigator.userAgent"), webkit::userAgent());
    // The first request the transport recorded carries the same agent that navigator reports.
    auto requests = transport->requests();
    ASSERT_FALSE(requests.empty());
    const std::string* agent = requests[0]->valueForHTTPHeaderField("User-Agent");
    ASSERT_TRUE(agent);
    EXPECT_EQ(*agent, webkit::userAgent());
}

// WebKit is handed only a URL: the app's request still goes out as it was
// made, and its time-out ends the load on the app's clock.
TEST_F(WebKitWebView, TheAppsRequestGoesOutWithItsMethodBodyFieldsAndTimeOut) {
    serve(kPage, "<p>posted</p>");
    // The #top fragment is part of the app's URL, but the transport still records only one request
    // for the page.
    Ref<NSURLRequest> post = NSMutableURLRequest::requestWithURL(NSURL::URLWithString(std::string(kPage) + "#top").get());
    auto* r = as<NSMutableURLRequest>(post.get());
    r->setHTTPMethod("POST");
    r->setHTTPBody(Data{'a', '=', '1'});
    // setValueForHTTPHeaderField takes the value first and then the field name.
    r->setValueForHTTPHeaderField(std::string("yes"), "X-App");
    sel::loadRequest_(view.get(), post.get());
    waitForFinish();
    auto requests = transport->requests();
    // Exactly one request: the POST went out once, and no extra GET was made for the same page.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->HTTPMethod(), "POST");
    EXPECT_EQ(requests[0]->HTTPBody(), (Data{'a', '=', '1'}));
    ASSERT_TRUE(requests[0]->valueForHTTPHeaderField("X-App"));
    EXPECT_EQ(*requests[0]->valueForHTTPHeaderField("X-App"), "yes");
    EXPECT_TRUE(requests[0]->valueForHTTPHeaderField("User-Agent"));

    const std::string held = "http://ads.test/held.html";
    // A script that never answers keeps the load pending, so only the request's own time-out can
    // end it.
    ScriptedTransport::Script never;
    never.neverAnswers = true;
    transport->answer(held, never);
    // The last argument gives the request a time-out of 5 s on the app's clock.
    sel::loadRequest_(view.get(), NSURLRequest::requestWithURL(NSURL::URLWithString(held).get(), NSURLRequestUseProtocolCachePolicy, 5).get());
    ASSERT_TRUE(waitFor([&] { return requested("GET " + held); })) << dump();
    // 4.9 s is short of the 5 s time-out, so 0.3 s of real waiting must bring no failure; 0.2 s
    // more reaches 5.1 s, and the load fails exactly once.
    platform::testing::advance(4.9);
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return recorder->failures > 0; }, 0.3));
    platform::testing::advance(0.2);
    ASSERT_TRUE(waitFor([&] { return recorder->failures == 1; })) << dump();
    // A later load of the same URL is WebKit's own again: a plain GET.
    serve(held, "<p>now</p>");
    loadURL(held);
    waitForFinish(2);
    // The last request the transport saw is this load, and it is a plain GET.
    EXPECT_EQ(transport->requests().back()->HTTPMethod(), "GET");
}

TEST_F(WebKitWebView, AnHttpsPageAndItsImageLoadThroughTheTransport) {
    serve("https://secure.test/page.html", "<img id=\"i\" src=\"/pixel.png\">");
    serve("https://secure.test/pixel.png", "", "image/png");
    loadURL("https://secure.test/page.html");
    waitForFinish();
    // The origin keeps the https scheme even though the page came through the transport.
    EXPECT_EQ(eval("location.href + ' ' + location.origin"), "https://secure.test/page.html https://secure.test");
    EXPECT_TRUE(waitFor([&] { return requested("GET https://secure.test/pixel.png"); })) << dump();
}

TEST_F(WebKitWebView, AHiddenZeroSizedViewRunsItsPageAndAHugeOneIsCapped) {
    // A zero frame still gives the page a 1x1 viewport, and its script still runs.
    sel::setFrame_(view.get(), Rect(0, 0, 0, 0));
    open("<script>window.ran = 'yes';</script>");
    EXPECT_EQ(eval("window.ran + ' ' + innerWidth + 'x' + innerHeight"), "yes 1x1");
    // A width of 10000 is capped at 4096 while the height of 300 is kept; the resize reaches the
    // page later, so its size is polled.
    sel::setFrame_(view.get(), Rect(0, 0, 10000, 300));
    EXPECT_TRUE(waitFor([&] { return eval("innerWidth + 'x' + innerHeight") == "4096x300"; })) << eval("innerWidth + 'x' + innerHeight");
}

// --- page time ------------------------------------------------------------------------------------

TEST_F(WebKitWebView, ATimeoutFiresWhenTheVirtualClockPassesIt) {
    // 30000 ms is 30 s on the virtual clock: advancing 29.9 leaves the callback pending, and the
    // next 0.1 fires it.
    open("<script>setTimeout(function () { window.fired = 'yes'; }, 30000);</script>");
    RunLoop::main().advance(29.9);
    EXPECT_EQ(eval("String(window.fired)"), "undefined");
    RunLoop::main().advance(0.1);
    EXPECT_EQ(eval("String(window.fired)"), "yes");
}

// Messages sent as navigations one timeout of no delay apart all arrive, in
// order: such a timeout runs after the navigation before it has started, so
// it never cancels that one, and needs no move of the clock.
TEST_F(WebKitWebView, NavigationsATimeoutOfNoDelayApartAllArriveInOrder) {
    // pump sets location to the next pmsg: URL and reschedules itself with no delay; the Recorder
    // refuses every pmsg: URL, so the page stays loaded.
    open("<script>var queue = ['pmsg://m/1', 'pmsg://m/2', 'pmsg://m/3', 'pmsg://m/4'];"
         "function pump() { if (!queue.length) return; location.href = queue.shift(); setTimeout(pump, 0); }</script>");
    takeCalls();
    // The calls are cleared before pumping, so only the four messages are counted.
    eval("pump()");
    ASSERT_TRUE(waitFor([&] { return navigationsAsked().size() == 4; })) << dump();
    EXPECT_EQ(navigationsAsked(), (std::vector<std::string>{"should 5 pmsg://m/1 in pmsg://m/1", "should 5 pmsg://m/2 in pmsg://m/2",
                                                            "should 5 pmsg://m/3 in pmsg://m/3", "should 5 pmsg://m/4 in pmsg://m/4"}));
    // A cleared one never runs.
    eval("window.ran = 0; clearTimeout(setTimeout(function () { window.ran++; }, 0)); setTimeout(function () { window.ran += 10; }, 0);");
    // The cleared timer would have added 1, so exactly "10" shows it never ran; timeouts of 0 need
    // no move of the clock.
    ASSERT_TRUE(waitFor([&] { return eval("String(window.ran)") == "10"; }));
}

TEST_F(WebKitWebView, AnIntervalTicksWithTheClock) {
    // Each second of virtual time fires the 1000 ms interval once, so ticks reads 1, 2 and then 3.
    open("<script>window.ticks = 0; setInterval(function () { window.ticks++; }, 1000);</script>");
    for (int i = 1; i <= 3; ++i) {
        RunLoop::main().advance(1);
        EXPECT_EQ(eval("window.ticks"), std::to_string(i));
    }
}

// As in a browser, a timer set from inside a timer runs in a task of its own,
// after what the first one started: here its navigation.
TEST_F(WebKitWebView, ATimerSetByATimerRunsAfterWhatTheFirstStarted) {
    // The outer timer fires at 1 s and navigates, then sets an inner timer of 0 that records
    // Date.now() and navigates again.
    open("<script>setTimeout(function () { location.href = 'pmsg://sdk/first';"
         "  setTimeout(function () { window.at = Date.now(); location.href = 'pmsg://sdk/second'; }, 0); }, 1000);</script>");
    takeCalls();
    RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return navigationsAsked().size() == 2; })) << dump();
    EXPECT_EQ(navigationsAsked(), (std::vector<std::string>{"should 5 pmsg://sdk/first in pmsg://sdk/first",
                                                            "should 5 pmsg://sdk/second in pmsg://sdk/second"}));
    // The clock did not move after the 1 s advance, so the inner timer's Date.now() equals the
    // current one.
    EXPECT_EQ(eval("window.at"), eval("Date.now()"));
}

TEST_F(WebKitWebView, DateNowIsTheVirtualClock) {
    open("<p>x</p>");
    RunLoop::main().advance(12.5);
    // unix() is in seconds; multiplying by 1000 and rounding gives Date.now()'s milliseconds, e.g.
    // 1000.5 s becomes 1000500.
    long long now = std::llround(clock::now().unix() * 1000);
    EXPECT_EQ(eval("Date.now()"), std::to_string(now));
    EXPECT_EQ(eval("new Date().getTime()"), std::to_string(now));
}

// --- navigation policy ----------------------------------------------------------------------------

TEST_F(WebKitWebView, ATappedLinkAsksAsLinkClicked) {
    // The delegate refuses the landing page, so the current page stays loaded and only the ask is
    // recorded.
    recorder->refuse.push_back("http://ads.test/landing.html");
    open("<a id=\"a\" href=\"landing.html\">go</a>");
    takeCalls();
    eval("document.getElementById('a').click()");
    ASSERT_TRUE(waitFor([&] { return !navigationsAsked().empty(); }));
    // A click asks with type 0, and the relative href has already been resolved against the page.
    EXPECT_EQ(navigationsAsked()[0], "should 0 http://ads.test/landing.html in http://ads.test/landing.html");
}

TEST_F(WebKitWebView, ASubmittedFormAsksAsFormSubmittedWithItsMethod) {
    recorder->refuse.push_back("http://ads.test/submit");
    open("<form id=\"form\" method=\"post\" action=\"submit\"><input name=\"q\" value=\"1\"></form>");
    takeCalls();
    // open() already recorded the page's own method, so the list is cleared and methods[0] belongs
    // to the form.
    recorder->methods.clear();
    eval("document.getElementById('form').submit()");
    ASSERT_TRUE(waitFor([&] { return !navigationsAsked().empty(); }));
    // The form's submission asks with type 1 and the action resolved against the page.
    EXPECT_EQ(navigationsAsked()[0], "should 1 http://ads.test/submit in http://ads.test/submit");
    EXPECT_EQ(recorder->methods[0], "POST");
}

TEST_F(WebKitWebView, APageTimersNavigationAsksAsOtherAndARefusalLoadsNothing) {
    open("<p id=\"here\">here</p><script>setTimeout(function () { location = 'pmsg://sdk/fromTimer'; }, 1000);</script>");
    takeCalls();
    RunLoop::main().advance(1);
    ASSERT_TRUE(waitFor([&] { return !navigationsAsked().empty(); })) << dump();
    EXPECT_EQ(navigationsAsked()[0], "should 5 pmsg://sdk/fromTimer in pmsg://sdk/fromTimer");
    // After the refusal, 0.3 s of real time gives any load the chance to run; the page text is
    // unchanged and only the one ask was recorded.
    RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(eval("document.getElementById('here').textContent"), "here");
    EXPECT_EQ(takeCalls().size(), 1u);
}

TEST_F(WebKitWebView, AnIframesNavigationAsksWithThePageAsMainDocument) {
    serve("http://ads.test/frame.html", "<body>inner</body>");
    open("<iframe src=\"http://ads.test/frame.html\"></iframe>");
    // The iframe's ask names the top page as its main document, while top-level asks name
    // themselves.
    auto asked = navigationsAsked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "should 5 http://ads.test/frame.html in " + std::string(kPage)), asked.end())
        << dump();
}

TEST_F(WebKitWebView, TheDelegateHearsAScriptsNavigationAfterTheEvaluationReturns) {
    open("<p>x</p>");
    takeCalls();
    // The navigation is set inside the evaluated script, yet the delegate is asked neither before
    // this eval returns nor during the next one, only later as the run loop turns.
    EXPECT_EQ(eval("location.href = 'pmsg://sdk/one'; 'r'"), "r");
    EXPECT_EQ(eval("2"), "2");
    EXPECT_TRUE(navigationsAsked().empty());
    ASSERT_TRUE(waitFor([&] { return !navigationsAsked().empty(); }));
    EXPECT_EQ(navigationsAsked()[0], "should 5 pmsg://sdk/one in pmsg://sdk/one");
}

// --- evaluation -------------------------------------------------------------------------------------

TEST_F(WebKitWebView, EvaluationAnswersText) {
    // Non-string results come back as text, while undefined, null, objects and thrown errors all
    // answer an empty string.
    open("<p>x</p>");
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 1", "2"}, {"1.5", "1.5"}, {"'a' + 'b'", "ab"}, {"true", "true"}, {"undefined", ""},
        {"null", ""},   {"({})", ""},   {"throw new Error('boom')", ""},
    };
    for (auto [script, expected] : cases) EXPECT_EQ(eval(script), expected) << script;
}

TEST_F(WebKitWebView, AHungPageAnswersEmptyFailsOnceAndTheNextLoadWorks) {
    // The script loops forever, so this load can never finish.
    loadHTML("<script>while (true) {}</script>");
    ASSERT_TRUE(waitFor([&] { return recorder->starts == 1; }));
    bool appTurned = false;
    // Scheduled with no delay, it runs only if the app's run loop keeps turning while the page
    // hangs.
    RunLoop::main().schedule(0, [&] { appTurned = true; });
    // Scripts answer until the page's own script has begun its loop; from
    // then on each answers "" at the bound (with room for a slow machine).
    auto began = std::chrono::steady_clock::now();
    // began is reset on every poll, so the time measured is that of the last evaluation, the one
    // that answered empty.
    ASSERT_TRUE(waitFor([&] {
        began = std::chrono::steady_clock::now();
        return eval("document.title = 'x'; 1").empty();
    }));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::duration<double>(kBound));
    // The log line names the 2 s limit and the script that got no answer.
    EXPECT_TRUE(log::contains("no answer within 2 s: document.title = 'x'; 1"));
    // The hung load is reported as a failure exactly once.
    ASSERT_TRUE(waitFor([&] { return recorder->failures == 1; })) << dump();
    EXPECT_TRUE(appTurned);
    loadHTML("<p>ok</p>");
    waitForFinish();
    EXPECT_EQ(eval("document.body.textContent"), "ok");
    // The following load brought no second failure.
    EXPECT_EQ(recorder->failures, 1);
}

TEST_F(WebKitWebView, APageStoppedForLongerThanTheWatchdogsPatienceLivesAndItsLoadFinishes) {
    // A script the server holds back keeps the load going while the page's
    // process is stopped, as a busy machine might leave it without CPU.
    serveLate("http://ads.test/held.js", "document.title = 'held';", 5);
    serve(kPage, "<p>page</p><script src=\"held.js\"></script>");
    loadURL(kPage);
    ASSERT_TRUE(waitFor([&] { return requested("GET http://ads.test/held.js"); })) << dump();
    // Every web process is stopped while held.js is still held back, then continued after more
    // than 8 s of real time.
    std::vector<webkit::WebProcessInfo> processes = webkit::webProcesses();
    ASSERT_FALSE(processes.empty());
    for (const auto& p : processes) kill(p.pid, SIGSTOP);
    auto stopped = std::chrono::steady_clock::now();
    // The result is ignored: the call only spends at least 8 s of real time with the processes
    // stopped.
    waitFor([&] { return std::chrono::steady_clock::now() - stopped > std::chrono::seconds(8); });
    for (const auto& p : processes) kill(p.pid, SIGCONT);
    // 5 s of virtual time releases held.js once the processes have been continued.
    RunLoop::main().advance(5);
    waitForFinish();
    EXPECT_EQ(recorder->failures, 0) << dump();
    EXPECT_EQ(eval("document.title"), "held");
    // No line says the page does not answer, so the stop was not taken as a hung page.
    EXPECT_FALSE(log::contains("does not answer"));
}

}  // namespace
}  // namespace platform
