// The scripts the engine puts in every page, on WebKit: the page clock (the
// app's clock for the main frame and the frames of its origin, real time for
// other frames; each frame's timers its own) and the app's frame script,
// which no page script can reach or speak for.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/platform/webkit/webkit_fixture.h"

namespace platform {
namespace {

using namespace webkit_testing;

class PageScripts : public WebKitWebView {
protected:
    // A frame of another origin that tells the page its clock.
    void SetUp() override {
        serve("http://other.test/frame.html",
              "<script>parent.postMessage('now ' + Date.now(), '*');</script>");
    }
    double number(const std::string& script) { return std::atof(eval("String(" + script + ")").c_str()); }
};

TEST_F(PageScripts, AFrameOfThePagesOriginRunsItsTimersOnTheAppsClock) {
    open("<iframe srcdoc=\"<script>setTimeout(function () { parent.hit = 1; }, 1000);</script>\"></iframe>");
    ASSERT_TRUE(waitFor([&] { return eval("frames[0].document.readyState") == "complete"; }));
    RunLoop::main().advance(0.5);
    EXPECT_EQ(eval("String(window.hit)"), "undefined");
    RunLoop::main().advance(0.6);
    EXPECT_EQ(eval("String(window.hit)"), "1");
}

TEST_F(PageScripts, AFrameOfAnotherOriginKeepsRealTime) {
    open("<script>window.addEventListener('message', function (e) { window.frameNow = e.data; });</script>"
         "<iframe src=\"http://other.test/frame.html\"></iframe>");
    ASSERT_TRUE(waitFor([&] { return eval("String(window.frameNow || '')").rfind("now ", 0) == 0; })) << dump();
    double frameNow = std::atof(eval("window.frameNow").substr(4).c_str());
    double real = std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(frameNow, real, 600000.0);
    EXPECT_GT(std::abs(number("Date.now()") - real), 600000.0) << "the page itself is on the app's clock";
}

TEST_F(PageScripts, AStringTimerRunsInItsOwnFrame) {
    open("<iframe srcdoc=\"<script>setTimeout('window.where = 1', 10);</script>\"></iframe>");
    ASSERT_TRUE(waitFor([&] { return eval("frames[0].document.readyState") == "complete"; }));
    RunLoop::main().advance(0.1);
    EXPECT_EQ(eval("String(frames[0].where)"), "1");
    EXPECT_EQ(eval("String(window.where)"), "undefined");
}

TEST_F(PageScripts, ARemovedFramesIntervalEnds) {
    open("<script>window.ticks = 0;</script>"
         "<iframe srcdoc=\"<script>setInterval(function () { ++parent.ticks; }, 100);</script>\"></iframe>");
    ASSERT_TRUE(waitFor([&] { return eval("frames[0].document.readyState") == "complete"; }));
    RunLoop::main().advance(1);
    double before = number("window.ticks");
    EXPECT_GE(before, 9);
    eval("document.querySelector('iframe').remove(); 1");
    RunLoop::main().advance(1);
    EXPECT_EQ(number("window.ticks"), before);
}

TEST_F(PageScripts, AnimationFramesComeAtTheDisplaysRateOfTheAppsClock) {
    open("<script>window.frames_ = 0; (function f() { ++window.frames_; requestAnimationFrame(f); })();</script>");
    double before = number("window.frames_");
    RunLoop::main().advance(1);
    // A busy machine's page catches up in its own time, never past the clock.
    EXPECT_TRUE(waitFor([&] { return number("window.frames_") - before >= 55; })) << number("window.frames_") - before;
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_LE(number("window.frames_") - before, 64);
}

// A page may write to the clock's handler, but only to move its own timers,
// and sees nothing of the app's: what it forges changes nothing.
TEST_F(PageScripts, ForgedMessagesChangeNothing) {
    open("<script>window.fired = 0; setTimeout(function () { window.fired = 1; }, 1000);</script>");
    EXPECT_EQ(eval("typeof window.webkit.messageHandlers.rousa"), "undefined");
    EXPECT_EQ(eval("typeof window.navigation"), "undefined");
    eval("var h = window.webkit.messageHandlers.rousaClock;"
         "['due abc', 'due 1e400', 'due -5', 'nav top http://ads.test/x', 'frames 0', 'due ' + 'x'.repeat(100000)]"
         ".forEach(function (m) { h.postMessage(m); }); 1");
    RunLoop::main().advance(0.5);
    EXPECT_EQ(eval("String(window.fired)"), "0");
    RunLoop::main().advance(0.6);
    EXPECT_EQ(eval("String(window.fired)"), "1");
}

}  // namespace
}  // namespace platform
