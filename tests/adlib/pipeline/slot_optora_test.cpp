// The slot's viewability reports: when an ad gets a monitor and a report page,
// what each report holds, the last report and the page's hand-back when the
// ad goes, and the script's answers through the viewability handler.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adlib/foundation/absolute_time.h"
#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/pipeline/request.h"
#include "adlib/pipeline/sdk_core_controller.h"
#include "adlib/render/optora_monitor.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/window.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

// What reached the report pages and the controller.
struct PageLog {
    // Each executeJavaScriptCommand on an SDK-core page, paired with that page, in the order the
    // calls were made.
    std::vector<std::pair<Object*, std::string>> commands;
    // Pages passed back to the controller through finishedUsingSDKCoreWebView.
    std::vector<Object*> handedBack;
    // Scripts evaluated in any YBXWebView, with a script that is not a string recorded as "".
    std::vector<std::pair<Object*, std::string>> creativeScripts;
};
// A function-local static, so the capture-free hook functions can reach it; a test that needs an
// empty log assigns {} to it.
PageLog& pageLog() {
    static PageLog log;
    return log;
}
// Set by each hook call to the implementation it replaced, so the recorders can call through.
void (*previousExecute)(id, std::string) = nullptr;
void (*previousFinished)(id, id) = nullptr;
Value (*previousEvaluate)(id, Value) = nullptr;

constexpr const char* kPrefix = "KESTRA_updateOptora(";

// The reports sent into a page, parsed back.
std::vector<Value> reportsTo(Object* page) {
    std::vector<Value> reports;
    for (const auto& [target, command] : pageLog().commands) {
        if (target != page || command.rfind(kPrefix, 0) != 0 || command.back() != ')') continue;
        // The length is the total minus the prefix minus one, which drops the closing parenthesis.
        const std::string json = command.substr(std::string(kPrefix).size(), command.size() - std::string(kPrefix).size() - 1);
        reports.push_back(NSJSONSerialization::JSONObjectWithText(json, 0));
    }
    return reports;
}

// Returns the only unit, or a static nil Value when units is missing, is not an array, or does not
// hold exactly one element, so callers can index the result without checking; the static keeps the
// returned reference valid.
const Value& unitOf(const Value& report) {
    static const Value none;
    const Value& units = report["units"];
    return units.isArray() && units.array().size() == 1 ? units.array()[0] : none;
}

Value numbers(std::initializer_list<double> list) {
    Value::Array out;
    for (double n : list) out.emplace_back(n);
    return Value(std::move(out));
}

// box(0, 100, 320, 50) gives top 100, bottom 150, left 0 and right 320.
Value box(double left, double top, double width, double height) {
    return Value{{"top", Value(top)}, {"bottom", Value(top + height)}, {"left", Value(left)}, {"right", Value(left + width)}};
}

// configured carries a viewability configuration, mraid and swipe carry only their own flag or
// configuration, and plain carries none of these.
enum class Kind { configured, mraid, swipe, plain };

class SlotOptora : public testing::SlotTest {
protected:
    // Each hook records the call and then calls the previous implementation, so the pages and web
    // views still behave as before.
    SlotOptora() {
        MSHookMessageEx(objc_getClass("YBXSDKCoreWebView"), sel::executeJavaScriptCommand_, +[](id self, std::string command) {
            pageLog().commands.emplace_back(self, command);
            previousExecute(self, command);
        }, &previousExecute);
        MSHookMessageEx(objc_getClass("YBXSDKCoreController"), sel::finishedUsingSDKCoreWebView_, +[](id self, id page) {
            pageLog().handedBack.push_back(page);
            previousFinished(self, page);
        }, &previousFinished);
        MSHookMessageEx(objc_getClass("YBXWebView"), sel::stringByEvaluatingJavaScriptFromString_, +[](id self, Value script) {
            pageLog().creativeScripts.emplace_back(self, script.stringOr(""));
            return previousEvaluate(self, script);
        }, &previousEvaluate);
        // One interval of 1, so each platform::testing::advance(1) in these tests yields exactly
        // one more report.
        setIntervals(numbers({1}));
        // A key, visible 320x568 window puts the ad's web view on the device screen, which is the
        // condition for monitoring to start.
        window = UIView::make<UIWindow>("UIWindow", Rect(0, 0, 320, 568));
        sel::makeKeyAndVisible(window.get());
    }
    static void setIntervals(const Value& intervals) {
        sel::setOptoraMonitorRefreshIntervals_(YBXSDKCoreController::sharedInstance(), intervals);
    }
    // A slot whose current ad of that kind has loaded into its web view, shown at (0, 100).
    Ref<YBXSlot> loadedSlot(Kind kind, bool interstitial = false) {
        Ref<YBXSlot> slot = interstitial ? testing::makeSlot() : testing::makeBannerSlot(kYBXAdSizeBanner);
        Ref<Object> ad = newObject("YBXAd");
        if (kind == Kind::configured) sel::setOptoraConfigurations_(ad.get(), configuration);
        if (kind == Kind::mraid) sel::setMRAIDEnabled_(ad.get(), true);
        if (kind == Kind::swipe)
            sel::setSwipeToViewControllerConfigurations_(ad.get(), sel::initWithSwipeConfigurations_(alloc("YBXSwipeToViewControllerConfigurations"), Value{{"pid", "1"}}).get());
        slot->loadingAd_ = ad;
        sel::finishedLoadingAdResponse_(slot.get(), ad.get());
        Ref<Object> webView = sel::webView(slot.get());
        // At y 100 the 320x50 frame lies wholly inside the window, so the visible box equals the
        // ad box.
        sel::setFrame_(webView.get(), Rect(0, 100, 320, 50));
        sel::addSubview_(window.get(), webView.get());
        return slot;
    }
    // What the web view delegate does when the ad has loaded.
    static void finishLoad(YBXSlot* slot) {
        sel::resetOptoraReporting(slot);
        Ref<Object> monitor = sel::optoraMonitor(slot);
        sel::sample(monitor.get());
        if (sel::monitoredViewIsSubviewOfDeviceScreen(slot)) sel::startMonitoring(monitor.get());
    }

    // Passed through unchanged; it comes back as the report's optoraJSON.
    Value configuration{{"viewable", Value(50)}, {"vendor", Value("acme")}};
    Ref<UIWindow> window;
};

TEST_F(SlotOptora, EachSampleIsReportedAsOneUnit) {
    Ref<YBXSlot> slot = loadedSlot(Kind::configured);
    finishLoad(slot.get());
    Ref<Object> page = sel::SDKCoreWebView(slot.get());
    ASSERT_TRUE(page);
    std::vector<Value> reports = reportsTo(page.get());
    // Just the immediate sample so far, carrying a single unit.
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0]["units"].array().size(), 1u);
    const Value& unit = unitOf(reports[0]);
    const Rect frame = YBXDevice::currentDevice()->standardizedApplicationFrame();
    EXPECT_EQ(unit["adBox"], box(0, 100, 320, 50));
    EXPECT_EQ(unit["globalVisibleBox"], box(0, 100, 320, 50));
    EXPECT_EQ(unit["viewBox"], box(frame.x(), frame.y(), frame.width(), frame.height()));
    EXPECT_EQ(unit["isSubViewOfVisibleWindow"], Value("1"));
    EXPECT_EQ(unit["isVisible"], Value("1"));
    EXPECT_EQ(unit["kestraVersion"], Value(YBXRequest::sdkVersion()));
    EXPECT_EQ(unit["adFormat"], Value("banner_mb"));
    EXPECT_EQ(unit["optoraJSON"], configuration);
    // Time does not move before advance is called, so the sample's timestamp equals the current
    // milliseconds.
    EXPECT_EQ(unit["timestamp"].doubleValue(), static_cast<double>(YBXAbsoluteTimeInMilliseconds()));
    // The slot's first monitor is number 1; the next ad's monitor is number 2.
    EXPECT_EQ(unit["hashCode"], Value(1));
    // No done reason while the ad is still being reported.
    EXPECT_TRUE(unit["doneReasonCode"].isNil());

    // The schedule goes on while the banner is shown; hidden, it reports so.
    sel::setHidden_(sel::webView(slot.get()).get(), true);
    // One interval later the schedule reports again, now with the view hidden but still in its
    // window.
    platform::testing::advance(1);
    reports = reportsTo(page.get());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(unitOf(reports[1])["isVisible"], Value("0"));
    EXPECT_EQ(unitOf(reports[1])["isSubViewOfVisibleWindow"], Value("1"));
}

TEST_F(SlotOptora, OnlyAdsThatAskForItAreMonitored) {
    struct Case {
        const char* name;
        Kind kind;
        bool interstitial;
        bool monitored;
        const char* format;
    };
    // MRAID and swipe ads are monitored without a configuration; a plain ad gets neither a monitor
    // nor a page.
    const Case cases[] = {
        {"configured banner", Kind::configured, false, true, "banner_mb"},
        {"configured interstitial", Kind::configured, true, true, "interstitial_mb"},
        {"MRAID", Kind::mraid, false, true, "banner_mb"},
        {"swipe to view", Kind::swipe, false, true, "banner_mb"},
        {"plain", Kind::plain, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so its commands are checked on their own.
        pageLog() = {};
        Ref<YBXSlot> slot = loadedSlot(c.kind, c.interstitial);
        finishLoad(slot.get());
        Ref<Object> page = sel::SDKCoreWebView(slot.get());
        EXPECT_EQ(bool(sel::optoraMonitor(slot.get())), c.monitored);
        ASSERT_EQ(bool(page), c.monitored);
        if (!c.monitored) {
            EXPECT_TRUE(pageLog().commands.empty());
            continue;
        }
        const std::vector<Value> reports = reportsTo(page.get());
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(unitOf(reports[0])["adFormat"], Value(c.format));
        // optoraJSON is present only for an ad that brought a configuration.
        EXPECT_EQ(unitOf(reports[0])["optoraJSON"].isNil(), c.kind != Kind::configured);
        // Only an MRAID ad's page tells the slot of visibility changes.
        Ref<Object> observer = sel::optoraObserver(sel::webView(page.get()).get());
        EXPECT_EQ(observer.get(), c.kind == Kind::mraid ? static_cast<Object*>(slot.get()) : nullptr);
    }
}

TEST_F(SlotOptora, WithoutIntervalsThereIsNoMonitorAndNoPage) {
    setIntervals(Value());
    Ref<YBXSlot> slot = loadedSlot(Kind::configured);
    finishLoad(slot.get());
    EXPECT_FALSE(sel::optoraMonitor(slot.get()));
    EXPECT_FALSE(sel::SDKCoreWebView(slot.get()));
    // No monitor was made, so the slot's sequence number never left 0.
    EXPECT_EQ(sel::optoraMonitorSequenceNumber(slot.get()), 0u);
    EXPECT_TRUE(pageLog().commands.empty());
}

TEST_F(SlotOptora, TheNextAdSendsTheLastReportAndHandsThePageBack) {
    Ref<YBXSlot> slot = loadedSlot(Kind::mraid);
    finishLoad(slot.get());
    Ref<Object> first = sel::SDKCoreWebView(slot.get());
    Ref<Object> firstMonitor = sel::optoraMonitor(slot.get());
    // A second report after one interval.
    platform::testing::advance(1);

    // The next answer's loading ends the reports of the ad before it.
    sel::resetRequestState(slot.get());
    EXPECT_FALSE(sel::optoraMonitor(slot.get()));
    EXPECT_FALSE(sel::SDKCoreWebView(slot.get()));
    EXPECT_EQ(pageLog().handedBack, std::vector<Object*>{first.get()});
    EXPECT_FALSE(sel::optoraObserver(sel::webView(first.get()).get()));
    EXPECT_FALSE(sel::delegate(firstMonitor.get()));
    std::vector<Value> reports = reportsTo(first.get());
    // The immediate report, the one after the interval, and the final one, which alone carries
    // doneReasonCode "u".
    ASSERT_EQ(reports.size(), 3u);
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(unitOf(reports[i])["doneReasonCode"], i + 1 == reports.size() ? Value("u") : Value()) << i;
    // The monitor of the ad that went samples no more.
    platform::testing::advance(5);
    EXPECT_EQ(reportsTo(first.get()).size(), 3u);

    // The next ad reports under the next number, into a page of its own.
    Ref<YBXSlot> again = slot;
    sel::finishedLoadingAdResponse_(again.get(), newObject("YBXAd").get());
    // MRAID is set on the current ad before finishLoad, so a monitor and a page are made for it.
    sel::setMRAIDEnabled_(again->ad_.get(), true);
    finishLoad(again.get());
    Ref<Object> second = sel::SDKCoreWebView(again.get());
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    ASSERT_EQ(reportsTo(second.get()).size(), 1u);
    // The new monitor continues the slot's numbering, from 1 to 2.
    EXPECT_EQ(unitOf(reportsTo(second.get())[0])["hashCode"], Value(2));
}

TEST_F(SlotOptora, ReportCommandsAreScriptSafeJSONOrNothing) {
    Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
    // No parameters give no command, and so do parameters that JSON cannot hold, such as an object
    // inside units.
    EXPECT_TRUE(sel::optoraJSCommandWithParams_(slot.get(), Value()).isNil());
    EXPECT_TRUE(sel::optoraJSCommandWithParams_(slot.get(), Value{{"units", Value(slot.get())}}).isNil());
    EXPECT_EQ(sel::optoraJSCommandWithParams_(slot.get(), Value{{"units", Value::array({Value("</script>\u2028")})}}),
              Value("KESTRA_updateOptora({\"units\":[\"<\\/script>\\u2028\"]})"));
}

TEST_F(SlotOptora, TheScriptsAnswersReachThePageAndTheMRAIDCreative) {
    Ref<YBXSlot> slot = loadedSlot(Kind::mraid);
    finishLoad(slot.get());
    Ref<Object> pageView = sel::webView(sel::SDKCoreWebView(slot.get()).get());
    Ref<Object> handler = newObject("YBXOptoraPMSGHandler");
    // Hands the URL straight to a new handler with the page's web view and returns whether the
    // handler took it.
    auto send = [&](const char* url) {
        Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString(url).get());
        return sel::handleRequest_webView_(handler.get(), request.get(), pageView.get());
    };
    auto creativeEvents = [&] {
        platform::testing::advance(0);
        std::vector<std::string> events;
        for (const auto& [view, script] : pageLog().creativeScripts)
            if (view == sel::webView(slot.get()).get() && script.find("onAdVisibilityChanged") != std::string::npos) events.push_back(script);
        return events;
    };
    const std::string prefix = std::string(kYBXJSReceiveMessageFunction) + "('onAdVisibilityChanged', ";

    // Each visibility change sets the flag on the page's view and is passed on to the MRAID
    // creative as onAdVisibilityChanged, with "1" or "0".
    ASSERT_TRUE(send("pmsg://optora/visibilityChanged?isVisible=1"));
    EXPECT_TRUE(sel::optoraVisibility(pageView.get()));
    ASSERT_TRUE(send("pmsg://optora/visibilityChanged?isVisible=0"));
    EXPECT_FALSE(sel::optoraVisibility(pageView.get()));
    const std::vector<std::string> events = creativeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind(prefix, 0), 0u);
    EXPECT_NE(events[0].find("{\"visible\":\"1\"}"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find("{\"visible\":\"0\"}"), std::string::npos) << events[1];

    // The unload-ping flag is set only by untrackOptoraUnit.
    EXPECT_FALSE(sel::optoraUnloadPingReceived(pageView.get()));
    ASSERT_TRUE(send("pmsg://optora/untrackOptoraUnit"));
    EXPECT_TRUE(sel::optoraUnloadPingReceived(pageView.get()));
}

TEST_F(SlotOptora, ASlotWhoseOwnerGoesWithoutEndingTheReportsIsFreed) {
    Ref<YBXSlot> slot = loadedSlot(Kind::configured);
    finishLoad(slot.get());
    Ref<Object> page = sel::SDKCoreWebView(slot.get());
    WeakRef<Object> weakSlot(slot.get());
    WeakRef<Object> weakMonitor(sel::optoraMonitor(slot.get()).get());
    // Dropping the only reference frees both the slot and its monitor, with no reset beforehand.
    slot = nullptr;
    EXPECT_FALSE(weakSlot.lock());
    EXPECT_FALSE(weakMonitor.lock());
    // It said goodbye on its way out.
    const std::vector<Value> reports = reportsTo(page.get());
    // The immediate report and a final one marked "u".
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(unitOf(reports[1])["doneReasonCode"], Value("u"));
    // The page was handed back once while the slot was being freed.
    EXPECT_EQ(pageLog().handedBack, std::vector<Object*>{page.get()});
    // No further samples are taken once the slot and its monitor are gone.
    platform::testing::advance(3);
    EXPECT_EQ(reportsTo(page.get()).size(), 2u);
}

TEST_F(SlotOptora, ASlotLetGoOnAnotherThreadReportsOnTheMainThread) {
    Ref<YBXSlot> slot = loadedSlot(Kind::configured);
    finishLoad(slot.get());
    Ref<Object> page = sel::SDKCoreWebView(slot.get());
    std::atomic<bool> released{false};
    // The last reference is moved into a shared holder, so the slot is released on the background
    // queue.
    auto held = std::make_shared<Ref<YBXSlot>>(std::move(slot));
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [held, &released] {
        *held = nullptr;
        released = true;
    });
    // The main run loop keeps running until the release has happened and the page has been handed
    // back.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return released.load() && pageLog().handedBack.size() == 1; }, platform::testing::kRealTimeBound));
    EXPECT_EQ(pageLog().handedBack[0], page.get());
    const std::vector<Value> reports = reportsTo(page.get());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(unitOf(reports[1])["doneReasonCode"], Value("u"));
    // The final report carries the same monitor number as the first.
    EXPECT_EQ(unitOf(reports[1])["hashCode"], Value(1));
}

}  // namespace
}  // namespace adlib
