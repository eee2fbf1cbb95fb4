// Creatives that try to freeze or exhaust the app, served by our ad server on
// 127.0.0.1 to a banner whose pages run on WebKit. A page runs in a web
// process of its own, so while it misbehaves the app's main thread goes on
// answering (the app's own timer keeps firing in real time), and its ad ends
// in exactly one publisher callback. A page that passes its web process's
// memory limit loses its process, and the banner's next ad shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "adlib/pipeline/banner_view.h"
#include "adlib/render/web_view_rendered_checker.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/timer.h"
#include "platform/webkit/selectors.h"
#include "platform/webkit/web_processes.h"
#include "platform/webkit/webkit_page_engine.h"
#include "platform/webkit/webkit_runtime.h"
#include "tests/adlib/pipeline/loopback_support.h"

namespace adlib {
namespace {

namespace fs = std::filesystem;
using RealClock = std::chrono::steady_clock;

constexpr const char* kReceived = "adViewDidReceiveAd:";
constexpr const char* kFailed = "adView:didFailToReceiveAdWithError:";

// What a misbehaving page may cost the app. The engine counts its own waits
// for pages: one turn of the run loop waits at most for one script's 2 s
// bound, whatever the machine's load, so more than twice that in one turn is
// the page holding the app. The app's own timer guards against a frozen main
// thread (frozen for tens of seconds, or for ever) with room for a loaded
// machine under the sanitizers.
constexpr double kLongestTurnWait = 4.0;
constexpr double kLongestGap = 10.0;

double secondsSince(RealClock::time_point start) { return std::chrono::duration<double>(RealClock::now() - start).count(); }

// A 320x50 HTML banner of the inventory whose creative is `html`.
void writeBanner(const std::string& adUnit, const std::string& html) {
    std::ofstream(testing::inventoryCopyFolder() / (adUnit + ".ad"), std::ios::binary)
        << "Content-Type: text/html; charset=utf-8\n"
           "X-Kestra-Ad-Size: 320x50\n"
           "X-Kestra-Tracking-Urls: @@BASE_URL@@/ping/imp?slotname=@@SLOTNAME@@\n"
           "\n"
        << html;
}

std::string scriptPage(const std::string& script) {
    return "<!DOCTYPE html><html><body style=\"margin:0\"><script>" + script + "</script></body></html>";
}

std::string manyElementsPage(int count) {
    std::string html = "<!DOCTYPE html><html><body style=\"margin:0\">";
    html.reserve(html.size() + static_cast<std::size_t>(count) * 8 + 16);
    for (int i = 0; i < count; ++i) html += "<p>x</p>";
    return html + "</body></html>";
}

constexpr const char* kPlainBanner = "plain-banner";
constexpr const char* kPlainBannerText = "An ordinary banner";
const std::string kPlainBannerHTML = std::string("<!DOCTYPE html><html><body style=\"margin:0\"><div id=\"ad\" style=\"width:320px;"
                                                 "height:50px;background:#2da44e;color:#fff\">") +
                                     kPlainBannerText + "</div></body></html>";

// The app's own repeating timer on the main run loop: each firing notes the
// real time, so that a test sees the longest the main thread went without
// turning.
class AppHeartbeat {
public:
    static constexpr double kInterval = 0.1;  // of the app's clock

    AppHeartbeat() { timer_ = NSTimer::scheduledTimerWithTimeInterval(kInterval, true, [this](NSTimer*) { beat(); }); }
    ~AppHeartbeat() { timer_->invalidate(); }

    // The longest real time between two firings, or since the last one.
    double longestGap() const { return std::max(longest_, secondsSince(last_)); }

private:
    void beat() {
        longest_ = std::max(longest_, secondsSince(last_));
        last_ = RealClock::now();
    }

    Ref<NSTimer> timer_;
    RealClock::time_point last_ = RealClock::now();
    double longest_ = 0;
};

void expectTheAppKeptTurning(const AppHeartbeat& heartbeat) {
    EXPECT_LT(platform::webkit::WebKitPageEngine::waits().longestTurn, kLongestTurnWait);
    EXPECT_LT(heartbeat.longestGap(), kLongestGap);
}

// A banner on the publisher's screen that has shown an ordinary ad, so that
// WebKit and the ad's web process are up before the hostile creative comes.
class HostilePageLoopback : public testing::ScreenLoopbackTest {
protected:
    HostilePageLoopback() : ScreenLoopbackTest(480, testing::copyInventory()) {}
    ~HostilePageLoopback() override { fs::remove_all(testing::inventoryCopyFolder()); }

    void SetUp() override {
        ScreenLoopbackTest::SetUp();
        if (HasFatalFailure()) return;
        writeBanner(kPlainBanner, kPlainBannerHTML);
        delegate = testing::PublisherRecorder::make();
        placeBanner(kPlainBanner, delegate.get());
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
        ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty(); }));
        ASSERT_EQ(delegate->calls, std::vector<std::string>{kReceived});
        delegate->calls.clear();
    }

    // The banner's next ad, from `adUnit`.
    void loadNext(const char* adUnit) {
        sel::setAdUnitID_(banner.get(), Value(adUnit));
        sel::loadRequest_(banner.get(), testing::makeRequest().get());
    }

    // Runs the app until `done` or for `realSeconds`, its clock moving on by a
    // tenth of a second each turn, about as fast as real time.
    static bool run(const std::function<bool()>& done, double realSeconds) {
        auto start = RealClock::now();
        while (secondsSince(start) < realSeconds) {
            if (RunLoop::main().runUntil(done, AppHeartbeat::kInterval)) return true;
            platform::testing::advance(AppHeartbeat::kInterval);
        }
        return done();
    }

    Ref<testing::PublisherRecorder> delegate;
};

struct HostileCreative {
    const char* name;  // also its ad unit
    std::string html;
    const char* callback;  // the one the publisher hears
    // A page that is busy but alive answers the app's scripts: this one, so.
    const char* script = nullptr;
    const char* answer = nullptr;
};

void PrintTo(const HostileCreative& creative, std::ostream* os) { *os << creative.name; }

class HostilePages : public HostilePageLoopback, public ::testing::WithParamInterface<HostileCreative> {};

TEST_P(HostilePages, TheAppKeepsAnsweringAndTheAdEndsInOneCallback) {
    const HostileCreative& creative = GetParam();
    writeBanner(creative.name, creative.html);
    AppHeartbeat heartbeat;
    loadNext(creative.name);
    ASSERT_TRUE(run([&] { return !delegate->calls.empty(); }, 15)) << "no callback";
    // Nothing follows, while the page goes on with whatever it does.
    run([] { return false; }, 2);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{creative.callback});
    if (creative.script) {
        EXPECT_EQ(sel::stringByEvaluatingJavaScriptFromString_(sel::webView(banner.get()).get(), Value(creative.script)),
                  Value(creative.answer));
    }
    expectTheAppKeptTurning(heartbeat);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostilePages,
    ::testing::Values(
        // Never finishes loading: its web process is ended as hung, which fails the ad.
        HostileCreative{"CostlyBuiltinInALoop", scriptPage(R"(var a=[];while(true){a.push(new Array(100001).join("x"))})"),
                        kFailed},
        HostileCreative{"AHundredThousandElements", manyElementsPage(100000), kReceived,
                        "document.getElementsByTagName('p').length", "100000"},
        HostileCreative{"CatastrophicRegularExpression", scriptPage(R"(/(a+)+b/.test("a".repeat(40)))"), kReceived,
                        "document.readyState", "complete"},
        // Tens of milliseconds of work every millisecond of the page's time.
        HostileCreative{"BusyIntervalTimer",
                        scriptPage("setInterval(function () { for (var i = 0, s = 0; i < 5e7; ++i) s += i; }, 0)"), kReceived,
                        "document.readyState", "complete"}),
    [](const ::testing::TestParamInfo<HostileCreative>& info) { return std::string(info.param.name); });

// A shown banner whose page loses its web process while the banner's next
// request is under way: that request ends in one callback, and the next
// shows its ad in a fresh process.
TEST_F(HostilePageLoopback, AShownBannersProcessEndingWhileItsNextRequestRunsCostsNoCallback) {
    server.setAdUnitFault(kPlainBanner, rousa::adserver::Fault::delay(2));
    loadNext(kPlainBanner);
    ASSERT_TRUE(run([&] { return served("/mads/gma") >= 2; }, 15)) << "the next request never reached the server";
    for (const auto& p : platform::webkit::webProcesses()) kill(p.pid, SIGKILL);
    ASSERT_TRUE(run([] { return platform::log::contains("crashed"); }, 15));
    server.clearFaults();
    ASSERT_TRUE(run([&] { return !delegate->calls.empty(); }, 30)) << "no callback";
    run([] { return false; }, 2);
    EXPECT_EQ(delegate->calls.size(), 1u) << ::testing::PrintToString(delegate->calls);
    // The banner's load after it shows its ad.
    delegate->calls.clear();
    loadNext(kPlainBanner);
    ASSERT_TRUE(run([&] { return !delegate->calls.empty(); }, 30)) << "no callback";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{kReceived});
}

// The web processes of this test may hold this many megabytes: an ordinary
// page fits, and a greedy one passes it soon.
constexpr unsigned kTestMemoryLimitMB = 150;

class MemoryLimitLoopback : public HostilePageLoopback {
protected:
    void SetUp() override {
        // Before the first web view starts WebKit.
        platform::webkit::runtime::setWebProcessMemoryLimitMB(kTestMemoryLimitMB);
        HostilePageLoopback::SetUp();
    }
};

TEST_F(MemoryLimitLoopback, APageThatPassesTheLimitLosesItsProcessAndTheNextAdShows) {
    // 8 MB more every 50 ms of the page's time, kept.
    writeBanner("greedy-banner",
                scriptPage("var kept = []; (function grow() { kept.push(new Array(1 << 20).fill(kept.length)); setTimeout(grow, 50); })();"));
    AppHeartbeat heartbeat;
    loadNext("greedy-banner");
    ASSERT_TRUE(run([] { return platform::log::contains("passed its memory limit"); }, 15)) << "the web process lives on";
    run([] { return false; }, 1);
    expectTheAppKeptTurning(heartbeat);
    // The page had loaded before it grew: its ad was received, once.
    EXPECT_EQ(delegate->calls, std::vector<std::string>{kReceived});

    delegate->calls.clear();
    loadNext(kPlainBanner);
    ASSERT_TRUE(run([&] { return !delegate->calls.empty(); }, 15)) << "no callback";
    EXPECT_EQ(delegate->calls, std::vector<std::string>{kReceived});
    Ref<Object> webView = sel::webView(banner.get());
    EXPECT_FALSE(sel::isHidden(webView.get()));
    EXPECT_EQ(sel::stringByEvaluatingJavaScriptFromString_(webView.get(), Value("document.getElementById('ad').textContent")),
              Value(kPlainBannerText));
    // WebKit paints on its own schedule: the creative shows up in the view's pixels.
    EXPECT_TRUE(waitFor([&] { return YBXIsContentRenderedInView(webView.get()); }));
}

}  // namespace
}  // namespace adlib
