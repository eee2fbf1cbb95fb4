/*
 * Tests the ad library's application object: per-request statistics, the active state across the
 * app lifecycle, timing an app's return after a click-out, session identifiers, the launch work
 * done once per process, refusing to observe anything without the category methods, and reading
 * the store metadata file. FakeSlot and FakeAd back the Objective-C classes TestSlot and TestAd,
 * registered by the fixture so that the application can ask them isMediating and statistics. The
 * bookkeeping cases each run on a freshly initialised application. The other tests use the shared
 * one, moving time with platform::testing::advance and the lifecycle through lifecycle calls and
 * launch notifications.
 */
#include "adlib/foundation/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adlib/foundation/absolute_time.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/utilities.h"
#include "adlib/mediation/ad_network_adapter.h"
#include "adlib/render/mraid_interceptor.h"
#include "platform/foundation/file_system.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/application.h"
#include "tests/adlib/adlib_fixture.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;

// A slot as the bookkeeping sees it: it only says whether it is mediating.
class FakeSlot : public NSObject {
public:
    // What isMediating answers; false makes a request count as unmediated.
    bool mediating = false;
};

// An ad as the application sees it: its statistics.
class FakeAd : public NSObject {
public:
    // What statistics answers; the application reads and writes the ad's return timing here.
    Ref<YBXStatisticDictionary> stats;
};

void registerFakes() {
    // The lambdas answer the selectors from the C++ fields, so each test sets the answers
    // directly.
    ClassBuilder<FakeSlot>("TestSlot", "NSObject").method(sel::isMediating, [](id self) { return as<FakeSlot>(self)->mediating; });
    ClassBuilder<FakeAd>("TestAd", "NSObject").method(sel::statistics, [](id self) { return Ref<Object>(as<FakeAd>(self)->stats); });
}

// A new instance rather than the shared one, so that counters, sequence numbers and slot
// statistics start from scratch in each case.
Ref<YBXApplication> freshApplication() { return as<YBXApplication>(sel::init(alloc("YBXApplication"))); }

Ref<FakeAd> adWithStatistics(id delegate) {
    Ref<FakeAd> ad = as<FakeAd>(alloc("TestAd"));
    ad->stats = YBXStatisticDictionary::make(delegate);
    return ad;
}

// Milliseconds as an unsigned long long Value, so comparisons match the type of the timestamps.
Value ms(unsigned long long n) { return Value(n); }

class Application : public ::testing::Test {
protected:
    // The fixture registers the fake classes before each test body.
    Application() { registerFakes(); }
    AdLibEnvironment env;
};

TEST_F(Application, RequestBookkeepingAndItsEdges) {
    struct Case {
        const char* name;
        std::function<void(YBXApplication&)> check;
    } cases[] = {
        {"requests count from -1; a mediated one counts down",
         [](YBXApplication& app) {
             // The counters live in this dictionary; each request's dictionary is a copy taken at
             // that moment.
             YBXStatisticDictionary& stats = *app.statistics();
             EXPECT_EQ(stats.objectForKey("preqs"), ybx_negativeOne());
             Ref<FakeSlot> slot = as<FakeSlot>(alloc("TestSlot"));
             // -1 plus one unmediated request gives 0.
             EXPECT_EQ(app.nextRequestStatisticsDictionaryForSlot(slot.get())["preqs"], Value(Decimal::zero()));
             slot->mediating = true;
             // The mediated request takes it back down, from 0 to -1.
             EXPECT_EQ(app.nextRequestStatisticsDictionaryForSlot(slot.get())["preqs"], ybx_negativeOne());
             // Anything that does not answer isMediating is no mediated request.
             EXPECT_EQ(app.nextRequestStatisticsDictionaryForSlot(nullptr)["preqs"], Value(Decimal::zero()));
             // All three requests advanced seq_num, mediated or not.
             EXPECT_EQ(stats.objectForKey("seq_num"), Value(Decimal(3, 0, false)));
         }},
        {"the first request sets basets, every request currts",
         [](YBXApplication& app) {
             // t0 is read before the clock moves; with no request yet, the time since the first
             // one is 0.
             const unsigned long long t0 = YBXAbsoluteTimeInMilliseconds();
             EXPECT_EQ(app.timeSinceFirstAdRequestInMilliseconds(), ms(0));
             platform::testing::advance(2.0);
             Value first = app.nextRequestStatisticsDictionaryForSlot(nullptr);
             // The first request, 2 s after t0, fixes basets at t0 + 2000.
             EXPECT_EQ(first["basets"], ms(t0 + 2000));
             EXPECT_EQ(first["currts"], ms(t0 + 2000));
             platform::testing::advance(0.5);
             Value second = app.nextRequestStatisticsDictionaryForSlot(nullptr);
             EXPECT_EQ(second["basets"], ms(t0 + 2000));
             // Half a second later, basets stays and currts moves to t0 + 2500.
             EXPECT_EQ(second["currts"], ms(t0 + 2500));
             platform::testing::advance(1.0);
             // One more second: (t0 + 3500) − (t0 + 2000) = 1500.
             EXPECT_EQ(app.timeSinceFirstAdRequestInMilliseconds(), ms(1500));
             // The request's copy is its own: later requests never change it.
             EXPECT_EQ(first["currts"], ms(t0 + 2000));
         }},
        {"sequence numbers are 1, then 2",
         [](YBXApplication& app) {
             // A fresh application's first sequence number is "1".
             EXPECT_EQ(app.nextSequenceNumberAsString(), "1");
             EXPECT_EQ(app.nextSequenceNumberAsString(), "2");
         }},
        {"clicks count without touching requests",
         [](YBXApplication& app) {
             app.incrementTotalAdClickCount();
             app.incrementTotalAdClickCount();
             Value stats = app.statistics()->dictionary();
             // Two clicks give pclick 2, while preqs keeps its starting -1.
             EXPECT_EQ(stats["pclick"], Value(Decimal(2, 0, false)));
             EXPECT_EQ(stats["preqs"], ybx_negativeOne());
             EXPECT_EQ(stats["session_id"], Value(app.currentSession()->sessionIDAsString()));
         }},
        {"slot statistics by string identifier only",
         [](YBXApplication& app) {
             // A number is no slot identifier: nothing is returned, and no entry is created.
             EXPECT_FALSE(app.slotStatisticsForSlotID(Value(12)));
             EXPECT_EQ(app.slotStatisticsDictionary(), Value(Value::Dictionary{}));
             Ref<YBXStatisticDictionary> a = app.slotStatisticsForSlotID(Value("unit-a"));
             ASSERT_TRUE(a);
             // The same identifier returns the same dictionary object, not a new one.
             EXPECT_EQ(app.slotStatisticsForSlotID(Value("unit-a")).get(), a.get());
             a->setObject(Value(7), "n", false);
             app.slotStatisticsForSlotID(Value("unit-b"));
             // The slot dictionary nests each slot's own dictionary under its identifier, empty
             // ones included.
             EXPECT_EQ(app.slotStatisticsDictionary(), (Value{{"unit-a", Value{{"n", 7}}}, {"unit-b", Value::Dictionary{}}}));
         }},
        {"an activation without a click-out, or a click-out without a click time, records nothing",
         [](YBXApplication& app) {
             // An activation with no click-out pending.
             app.didBecomeActive();
             Ref<FakeAd> ad = adWithStatistics(nullptr);
             // The ad has no tclickcurr, so the click-out gives nothing to time.
             app.willLeaveApplicationDueToClickOnAd(ad.get());
             app.didBecomeActive();
             EXPECT_EQ(ad->stats->dictionary(), Value(Value::Dictionary{}));
             // The click-out was taken: a later activation records nothing either.
             ad->stats->setObject(ms(1), "tclickcurr", false);
             // A click time set only after the click-out was used up still records no tclick.
             app.didBecomeActive();
             EXPECT_TRUE(ad->stats->objectForKey("tclick").isNil());
         }},
        {"navigation schemes: the built-in six, strings only, lower-cased",
         [](YBXApplication&) {
             // Expected: the built-in six, sorted, with no duplicates.
             const Value six = Value::array({"about", "file", "http", "https", "pmsg", "publishertoolbar"});
             // "HTTP" is lower-cased and merges with the built-in http; the number 3 is dropped.
             EXPECT_EQ(YBXApplication::normalizedWebViewNavigationSchemes(Value::array({"HTTP", Value(3)})), six);
             EXPECT_EQ(YBXApplication::normalizedWebViewNavigationSchemes(Value()), six);
             // Through the selector on the shared application, "Itms-Apps" adds a seventh scheme.
             EXPECT_EQ(sel::normalizedWebViewNavigationSchemes_(YBXApplication::sharedApplication(), Value::array({"Itms-Apps"})).count(),
                       7u);
         }},
        {"the store-sheet cache keeps one sheet",
         [](YBXApplication& app) {
             // A cache of a single object: the second entry pushes out the first.
             Ref<NSCache> cache = app.discardableStoreProductViewControllerAppCache();
             ASSERT_TRUE(cache);
             cache->setObject(Value(alloc("NSObject")), "1");
             cache->setObject(Value(alloc("NSObject")), "2");
             EXPECT_EQ(cache->count(), 1u);
             EXPECT_TRUE(cache->objectForKey("1").isNil());
         }},
    };
    // SCOPED_TRACE names the failing case in gtest's output; each case gets its own application,
    // so no count carries over from one to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<YBXApplication> app = freshApplication();
        ASSERT_TRUE(app);
        c.check(*app);
    }
}

// Before launch has finished, the app counts as active even in the background.
TEST_F(Application, IsActiveUnlessLaunchedAndInTheBackground) {
    YBXApplication* app = YBXApplication::sharedApplication();
    ASSERT_TRUE(app);
    lifecycle::enterBackground();
    EXPECT_TRUE(app->isAppActive());
    // Once launch is reported, being in the background makes the app inactive.
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidFinishLaunchingNotification, Value(UIApplication::sharedApplication()));
    EXPECT_TRUE(app->appFinishedLaunching());
    EXPECT_FALSE(app->isAppActive());
    // Asked from a queue, as the request builder does.
    bool fromQueue = true;
    // The same answer must come from the statistics queue, run synchronously here.
    dispatch_sync(app->statisticsSerialQueue(), [&] { fromQueue = app->isAppActive(); });
    EXPECT_FALSE(fromQueue);
    lifecycle::becomeActive();
    EXPECT_TRUE(app->isAppActive());
}

TEST_F(Application, AnAdsReturnIsTimedAndItsStatisticsWaitToBeSent) {
    YBXApplication* app = YBXApplication::sharedApplication();
    YBXAbsoluteTimeInMilliseconds();
    Ref<FakeAd> ad = adWithStatistics(app);
    // A click time of 100 ms, then a click-out with the ad.
    ad->stats->setObject(ms(100), "tclickcurr", false);
    sel::willLeaveApplicationDueToClickOnAd_(app, ad.get());
    lifecycle::enterBackground();
    // Five seconds away, so the expected time away is 5000 ms.
    platform::testing::advance(5.0);
    lifecycle::becomeActive();

    Value pending;
    // The return is handled asynchronously, so the main run loop runs until the statistics are
    // pending or the real-time bound runs out.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            pending = app->pendingAdStatistics();
            return pending.count() > 0;
        },
        platform::testing::kRealTimeBound));
    ASSERT_EQ(pending.count(), 1u);
    EXPECT_EQ(pending.at(0).object(), ad->stats.get());
    // One [click time, time away] pair: [100, 5000].
    EXPECT_EQ(ad->stats->objectForKey("tclick"), Value::array({Value::array({ms(100), ms(5000)})}));
    // Reading the pending statistics takes them, so a second read is empty.
    EXPECT_EQ(app->pendingAdStatistics().count(), 0u);

    // Giving back the same list twice leaves one entry, not two.
    app->didNotSendAdStatistics(pending);
    app->didNotSendAdStatistics(pending);
    Value again = sel::pendingAdStatistics(app);
    ASSERT_EQ(again.count(), 1u);
    EXPECT_EQ(again.at(0).object(), ad->stats.get());

    // A second activation without a new click-out adds no pair.
    lifecycle::enterBackground();
    lifecycle::becomeActive();
    // Still a single pair in tclick.
    EXPECT_EQ(ad->stats->objectForKey("tclick").count(), 1u);
}

TEST_F(Application, SessionIdentifiersComeFromTheUUIDsDigest) {
    // Fixed outputs for two byte patterns pin the derivation.
    EXPECT_EQ(YBXSessionIDFromUUIDBytes(NSUUID::Bytes{}), 11896337731639693945ULL);
    NSUUID::Bytes counting{};
    for (int i = 0; i < 16; ++i) counting[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(YBXSessionIDFromUUIDBytes(counting), 12160368917799883744ULL);

    YBXApplication* app = YBXApplication::sharedApplication();
    Ref<Object> session = sel::currentSession(app);
    // The string form is the decimal of the numeric ID, and the statistics carry that string.
    EXPECT_EQ(sel::sessionIDAsString(session.get()), std::to_string(sel::sessionID(session.get())));
    EXPECT_EQ(app->statistics()->objectForKey("session_id"), Value(sel::sessionIDAsString(session.get())));
    // A session made anew gets an ID other than the current one's.
    EXPECT_NE(YBXSession::make()->sessionID(), sel::sessionID(session.get()));
}

TEST_F(Application, LaunchRunsTheEarlyActivitiesOnce) {
    // The base adopts the adapter protocol, the child inherits it, and the third class has nothing
    // to do with it.
    ClassBuilder<NSObject>("TestAdapterBase", "NSObject").protocol(kYBXMAdNetworkAdapterProtocol);
    ClassBuilder<NSObject>("TestAdapterChild", "TestAdapterBase");
    ClassBuilder<NSObject>("TestNotAnAdapter", "NSObject");
    // The interceptor allows itself at its first use; switched off, only the launch's early activities allow it again.
    YBXMRAIDInterceptor::disallow();
    EXPECT_FALSE(YBXMRAIDInterceptor::isAllowed());

    // Launching posts the launch notification that runs the early activities.
    UIApplicationMain(0, nullptr, Value(), Value());
    EXPECT_TRUE(sel::appFinishedLaunching(YBXApplication::sharedApplication()));
    EXPECT_TRUE(sel::isAllowed(objc_getClass("YBXMRAIDInterceptor")));
    const Value names = sel::availableAdapterNames(objc_getClass("YBXMAdNetworkAdapter"));
    auto listed = [&names](const char* name) {
        for (const Value& n : names.array())
            if (n == Value(name)) return true;
        return false;
    };
    EXPECT_TRUE(listed("TestAdapterBase"));
    EXPECT_TRUE(listed("TestAdapterChild"));  // adopted by its superclass
    EXPECT_FALSE(listed("TestNotAnAdapter"));
    // The adapter class itself is never listed.
    EXPECT_FALSE(listed("YBXMAdNetworkAdapter"));
    EXPECT_TRUE(sel::classIsAdapterClass_(objc_getClass("YBXMAdNetworkAdapter"), objc_getClass("TestAdapterChild")));
    EXPECT_FALSE(sel::classIsAdapterClass_(objc_getClass("YBXMAdNetworkAdapter"), objc_getClass("TestNotAnAdapter")));

    // Once per process: a second launch report changes nothing, a later adapter class is not listed.
    sel::disallow(objc_getClass("YBXMRAIDInterceptor"));
    ClassBuilder<NSObject>("TestLateAdapter", "NSObject").protocol(kYBXMAdNetworkAdapterProtocol);
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidFinishLaunchingNotification, Value());
    EXPECT_FALSE(YBXMRAIDInterceptor::isAllowed());
    // The list is the one built at the first launch, without the late class.
    EXPECT_EQ(YBXMAvailableAdapterNames(), names);
}

TEST(ApplicationLoading, WithoutTheCategoriesTheDeveloperIsToldAndNothingIsObserved) {
    // An environment without the ad library's setup, so the category methods are absent.
    platform::testing::TestEnvironment env(testing::appOptions());
    EXPECT_FALSE(YBXApplication::verifyCategoryMethodAvailability());
    // Checking the categories logs a message for the developer.
    EXPECT_TRUE(platform::log::contains("<Orvane> The ad library's category methods are not loaded."));
    const std::size_t before = NSNotificationCenter::defaultCenter()->observerCount();
    // Loading then adds no observer to the notification center.
    YBXApplication::load();
    EXPECT_EQ(NSNotificationCenter::defaultCenter()->observerCount(), before);
}

// The store metadata is read once per process, so each file is a process of its own.
struct MetadataCase {
    const char* name;
    // Each case's file, written before the first read.
    const char* contents;  // nullptr: no file
    Value expected;
};

class StoreMetadata : public ::testing::TestWithParam<MetadataCase> {};

TEST_P(StoreMetadata, IsTheFilesDictionaryOrEmpty) {
    AdLibEnvironment env;
    const std::string home = host::homePathFor(host::kPublisherApp);
    // The metadata path is the publisher app's home folder plus "/iTunesMetadata.plist".
    EXPECT_EQ(YBXApplication::iTunesMetadataPath(), Value(home + "/iTunesMetadata.plist"));
    if (GetParam().contents) {
        ASSERT_TRUE(fs::writeFileAtomically(home + "/iTunesMetadata.plist", GetParam().contents).ok());
    }
    // A missing file, a property list that is not a dictionary, or unparsable text each give an
    // empty dictionary.
    EXPECT_EQ(sel::iTunesMetadata(YBXApplication::sharedApplication()), GetParam().expected);
    // The device parameters carry it.
    EXPECT_EQ(YBXDevice::currentDevice()->parameters()["ios_metadata"], GetParam().expected);
}

// Each instantiation is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Files, StoreMetadata,
    ::testing::Values(MetadataCase{"Missing", nullptr, Value(Value::Dictionary{})},
                      MetadataCase{"NotADictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
                                   Value(Value::Dictionary{})},
                      MetadataCase{"Garbage", "not a property list", Value(Value::Dictionary{})},
                      MetadataCase{"ADictionary",
                                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>itemId</key><integer>42</integer>"
                                   "<key>bundleVersion</key><string>1.0</string></dict></plist>",
                                   Value{{"itemId", 42}, {"bundleVersion", "1.0"}}}),
    [](const ::testing::TestParamInfo<MetadataCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace adlib
