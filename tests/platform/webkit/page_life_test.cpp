// The life of a page on WebKit as the app sees it: every load ends once,
// whatever the page or WebKit does; page time never holds the app, however
// busy the page; and a web process that ends, for any reason, costs one
// failed load and nothing after it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/uikit/window.h"
#include "platform/webkit/web_processes.h"
#include "tests/platform/webkit/webkit_fixture.h"

namespace platform {
namespace {

using namespace webkit_testing;
using RealClock = std::chrono::steady_clock;

// Runs the loop for `seconds` of real time, the clock standing.
void settle(double seconds) { RunLoop::main().runUntil([] { return false; }, seconds); }

// --- a load ends once --------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    // Serves what the case needs, starts its loads, and makes them happen.
    void (*play)(WebKitWebView& test);
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadsEndOnce : public WebKitWebView, public ::testing::WithParamInterface<LoadCase> {
public:
    using WebKitWebView::eval;
    using WebKitWebView::loadURL;
    using WebKitWebView::recorder;
    using WebKitWebView::requested;
    using WebKitWebView::serve;
    using WebKitWebView::serveLate;
    using WebKitWebView::transport;
    using WebKitWebView::waitFor;
    using WebKitWebView::waitForFinish;
};

// Every load the app or the page started ends in one finish or one failure,
// and then the view is not loading.
TEST_P(LoadsEndOnce, EachLoadEndsInOneFinishOrFailure) {
    GetParam().play(*this);
    EXPECT_TRUE(waitFor([&] { return recorder->starts > 0 && recorder->starts == recorder->finishes + recorder->failures; }))
        << dump();
    // Nothing more comes.
    RunLoop::main().advance(10);
    settle(1);
    EXPECT_EQ(recorder->starts, recorder->finishes + recorder->failures) << dump();
    EXPECT_FALSE(sel::isLoading(view.get())) << dump();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadsEndOnce,
    ::testing::Values(
        LoadCase{"ADocumentOfATypeWebKitCannotShow",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.serve(kPage, "\x01\x02\x03", "application/x-rousa-unknown");
                     test.loadURL(kPage);
                 }},
        LoadCase{"ARedirectTheDelegateRefuses",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.transport->answer(kPage, ScriptedTransport::Script::redirect("http://ads.test/refused.html"));
                     test.recorder->refuse.push_back("http://ads.test/refused.html");
                     test.loadURL(kPage);
                 }},
        LoadCase{"WindowStopAfterANavigation",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.serveLate("http://ads.test/slow.html", "<p>slow</p>", 5, "text/html");
                     test.serve(kPage, "<p>first</p>");
                     test.loadURL(kPage);
                     test.waitForFinish();
                     test.eval("setTimeout(function () { location.href = 'slow.html'; }, 0); 1");
                     ASSERT_TRUE(test.waitFor([&] { return test.requested("GET http://ads.test/slow.html"); }));
                     test.eval("window.stop(); 1");
                 }},
        LoadCase{"AFramesTopLocationDuringTheLoad",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.serveLate("http://ads.test/held.js", "", 30);
                     test.serve("http://ads.test/frame.html", "<script>top.location.href = 'http://ads.test/next.html';</script>");
                     test.serve("http://ads.test/next.html", "<p>next</p>");
                     test.serve(kPage, "<iframe src=\"frame.html\"></iframe><script src=\"held.js\"></script>");
                     test.loadURL(kPage);
                 }},
        LoadCase{"AMainFrameDownload",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.transport->answer(kPage, ScriptedTransport::Script{200,
                                                                            {{"Content-Type", "application/octet-stream"},
                                                                             {"Content-Disposition", "attachment; filename=\"x.bin\""}},
                                                                            {"bytes"}});
                     test.loadURL(kPage);
                 }},
        LoadCase{"AFrameForgingTheMainFramesMessage",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.serve("http://ads.test/frame.html",
                                "<script>try { window.webkit.messageHandlers.rousa.postMessage('nav top http://ads.test/else.html'); }"
                                " catch (e) {} location.href = 'http://ads.test/else.html';</script>");
                     test.serve("http://ads.test/else.html", "<p>else</p>");
                     test.serve(kPage, "<iframe src=\"frame.html\"></iframe>");
                     test.loadURL(kPage);
                 }},
        LoadCase{"AServerRedirectChainOfThree",
                 [](WebKitWebView& t) {
                     auto& test = static_cast<LoadsEndOnce&>(t);
                     test.transport->answer(kPage, ScriptedTransport::Script::redirect("http://ads.test/r1.html"));
                     test.transport->answer("http://ads.test/r1.html", ScriptedTransport::Script::redirect("http://ads.test/r2.html"));
                     test.transport->answer("http://ads.test/r2.html", ScriptedTransport::Script::redirect("http://ads.test/end.html"));
                     test.serve("http://ads.test/end.html", "<p>end</p>");
                     test.loadURL(kPage);
                 }}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// --- the app keeps turning ---------------------------------------------------------------------

struct BusyPage {
    const char* name;
    const char* html;  // counts its work in window.n
    bool busyForGood = false;   // too busy to answer once the hour is over
    bool sendsScripts = false;  // the app sends the page a script every 4 s of its clock
};

void PrintTo(const BusyPage& c, std::ostream* os) { *os << c.name; }

class TheAppKeepsTurning : public WebKitWebView, public ::testing::WithParamInterface<BusyPage> {};

// An hour of the app's clock passes a second at a time, as the simulator
// moves it, whatever the page does: its own work goes on (late and
// coalesced when it cannot keep pace), no turn of the run loop waits on the
// page longer than one script's bound, and the waits of the hour stay small.
TEST_P(TheAppKeepsTurning, AnHourPassesAndThePageGoesOn) {
    const BusyPage& page = GetParam();
    open(page.html);
    ASSERT_EQ(eval("typeof window.n"), "number");
    auto started = RealClock::now();
    for (int second = 1; second <= 3600; ++second) {
        RunLoop::main().advance(1);
        RunLoop::main().runUntil([] { return false; }, 0.0005);
        if (page.sendsScripts && second % 4 == 0) eval("document.title = 'asked'; 1");
        ASSERT_LT(RealClock::now() - started, std::chrono::seconds(240)) << "the hour took too long, at second " << second;
    }
    webkit::WebKitPageEngine::Waits waits = webkit::WebKitPageEngine::waits();
    EXPECT_LT(waits.longestTurn, 3.0);
    EXPECT_LT(waits.total, 10.0);
    if (!page.busyForGood) {
        EXPECT_GT(std::atof(eval("String(window.n)").c_str()), 2) << eval("String(window.n)");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TheAppKeepsTurning,
    ::testing::Values(
        BusyPage{"AnAnimationFrameLoop",
                 "<script>window.n = 0; (function frame() { ++window.n; requestAnimationFrame(frame); })();</script>"},
        BusyPage{"ATimerChainOf16ms", "<script>window.n = 0; (function tick() { ++window.n; setTimeout(tick, 16); })();</script>"},
        BusyPage{"ATimerChainOf66ms", "<script>window.n = 0; (function tick() { ++window.n; setTimeout(tick, 66); })();</script>"},
        BusyPage{"AnIntervalOfNoDelayPostingMessages",
                 "<script>window.n = 0; setInterval(function () { ++window.n; location.href = 'pmsg://tick/' + window.n; }, 0);"
                 "</script>"},
        BusyPage{"AMessageThenComputing",
                 "<script>window.n = 0; setInterval(function () { ++window.n; location.href = 'pmsg://busy';"
                 " for (var s = 0, i = 0; i < 3e8; ++i) s += i; }, 1000);</script>",
                 true},
        BusyPage{"HangingASecondAfterItsLoad", "<script>window.n = 0; setTimeout(function () { for (;;) {} }, 1000);</script>",
                 true, true}),
    [](const ::testing::TestParamInfo<BusyPage>& info) { return std::string(info.param.name); });

// --- web processes -----------------------------------------------------------------------------

TEST_F(WebKitWebView, AnAllocationLoopIsEndedBeforeItsProcessHoldsAGigabyte) {
    std::atomic<bool> watching = true;
    std::atomic<std::uint64_t> most = 0;
    std::thread watcher([&] {
        while (watching) {
            for (const auto& p : webkit::webProcesses()) most = std::max<std::uint64_t>(most, p.residentBytes);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    loadHTML("<script>var kept = []; for (;;) kept.push(new Array(1 << 20).fill(kept.length));</script>");
    bool ended = waitFor([&] { return log::contains("passed its memory limit"); });
    watching = false;
    watcher.join();
    EXPECT_TRUE(ended);
    EXPECT_LT(most.load(), 1024ull * 1024 * 1024) << (most.load() >> 20) << " MB";
    EXPECT_TRUE(waitFor([&] { return recorder->failures == 1; })) << dump();
}

void killWebProcesses() {
    for (const auto& p : webkit::webProcesses()) kill(p.pid, SIGKILL);
}

TEST_F(WebKitWebView, AWebProcessKilledDuringALoadFailsItOnceAndTheNextLoadWorks) {
    serveLate("http://ads.test/held.js", "", 30);
    serve(kPage, "<p>page</p><script src=\"held.js\"></script>");
    loadURL(kPage);
    ASSERT_TRUE(waitFor([&] { return requested("GET http://ads.test/held.js"); })) << dump();
    killWebProcesses();
    ASSERT_TRUE(waitFor([&] { return recorder->failures == 1; })) << dump();
    loadHTML("<p>next</p>");
    waitForFinish();
    EXPECT_EQ(eval("document.body.textContent"), "next");
    settle(1);
    EXPECT_EQ(recorder->failures, 1) << dump();
}

// A page that works unseen (in no window) hears that its process ended, as a
// failed load of its URL; a shown page is left blank without a word.
TEST_F(WebKitWebView, ALoadedPageWhoseProcessEndsIsReportedOnlyWhenUnseen) {
    open("<p>page</p>");
    killWebProcesses();
    ASSERT_TRUE(waitFor([&] { return recorder->failures == 1; })) << dump();
    EXPECT_EQ(recorder->calls.back(), "fail 300");
    loadHTML("<p>fresh</p>");
    waitForFinish(2);
    EXPECT_EQ(eval("document.body.textContent"), "fresh");

    Ref<UIWindow> window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 480));
    sel::addSubview_(window.get(), view.get());
    killWebProcesses();
    ASSERT_TRUE(waitFor([] { return log::contains("shown page lost its web process"); }));
    settle(1);
    EXPECT_EQ(recorder->failures, 1) << dump();
    sel::removeFromSuperview(view.get());
}

}  // namespace
}  // namespace platform
