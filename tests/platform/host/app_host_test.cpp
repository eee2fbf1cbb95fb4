/*
 * Tests the app host that TestEnvironment boots from BootOptions: the sandbox home and its folders
 * mapped under the environment's root, the defaults path, the main bundle's Info.plist values and
 * the registered app classes, for two bundle identifiers. The Lifecycle fixture registers a
 * delegate class and notification observers that all log to the "order" channel of the call log,
 * launches with UIApplicationMain, then drives the lifecycle functions and checks the order of
 * calls and the application state. The background-task tests check that begin and end pair up by
 * identifier, that expiry runs the handler of each task still open once, and that threads can
 * begin and end tasks at the same time without losing count.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/file_system.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/runtime/call_log.h"
#include "platform/uikit/application.h"
#include "platform/uikit/selectors.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// Uses host::kPublisherApp when no identifier is given.
host::BootOptions appOptions(std::string bundleIdentifier = host::kPublisherApp) {
    host::BootOptions options;
    options.bundleIdentifier = std::move(bundleIdentifier);
    return options;
}

// The sample app and any publisher's own app alike.
class AppHost : public ::testing::TestWithParam<const char*> {};

TEST_P(AppHost, TheSandboxInfoPlistAndAppFrameworksResolveUnderTheDeviceRoot) {
    const std::string identifier = GetParam();
    testing::TestEnvironment env(appOptions(identifier));
    std::string home = NSHomeDirectory();
    // The home is the application container path ending in the bundle identifier.
    EXPECT_EQ(home, "/var/mobile/Containers/Data/Application/" + identifier);
    std::string documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).array().at(0).string();
    std::string caches = NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true).array().at(0).string();
    EXPECT_EQ(documents, home + "/Documents");
    EXPECT_EQ(caches, home + "/Library/Caches");
    for (const std::string& folder : {documents, caches, home + "/Library/Preferences"}) {
        EXPECT_TRUE(fs::isDirectory(folder)) << folder;
        // Each device path maps to the same path under the environment's root directory on the
        // host.
        EXPECT_EQ(fs::resolve(folder), env.root() + folder);
    }
    EXPECT_EQ(NSUserDefaults::standardDomainPath(), home + "/Library/Preferences/" + identifier + ".plist");
    NSUserDefaults::standardUserDefaults()->setBool(true, "launched");
    // The defaults file appears on the first write.
    EXPECT_TRUE(fs::exists(NSUserDefaults::standardDomainPath()));
    NSBundle* bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->bundleIdentifier(), Value(identifier));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion"), Value("1.0"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("DTSDKName"), Value("iphoneos9.3"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("DTPlatformName"), Value("iphoneos"));
    // Each of these class names must be registered with the runtime.
    for (const char* appClass : {"ASIdentifierManager", "CTTelephonyNetworkInfo", "SKStoreProductViewController", "EKEventStore"})
        EXPECT_TRUE(objc_getClass(appClass)) << appClass;
}

INSTANTIATE_TEST_SUITE_P(Identifiers, AppHost, ::testing::Values("net.quillory.AdSample", "com.example.PublisherApp"));

TEST(SystemHost, KeepsTheMobileHome) {
    testing::TestEnvironment env;
    // Without boot options the home stays at /var/mobile.
    EXPECT_EQ(NSHomeDirectory(), "/var/mobile");
}

// Records each delegate call and each notification, in the order they came.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // Each delegate method ignores its arguments and only records its selector name.
        ClassBuilder<NSObject>::inheritingType("LifecycleDelegate", "NSObject")
            .method(sel::applicationWillResignActive_, [](id, id) { callLog::record("order", "applicationWillResignActive:"); })
            .method(sel::applicationDidEnterBackground_, [](id, id) { callLog::record("order", "applicationDidEnterBackground:"); })
            .method(sel::applicationWillEnterForeground_, [](id, id) { callLog::record("order", "applicationWillEnterForeground:"); })
            .method(sel::applicationDidBecomeActive_, [](id, id) { callLog::record("order", "applicationDidBecomeActive:"); });
        // Observers for the seven application notifications log to the same channel as the
        // delegate, so the order between them shows; tokens keeps each returned observer token for
        // the fixture's life.
        for (const char* name : {UIApplicationDidFinishLaunchingNotification, UIApplicationDidBecomeActiveNotification,
                                 UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification,
                                 UIApplicationWillEnterForegroundNotification, UIApplicationWillTerminateNotification,
                                 UIApplicationDidReceiveMemoryWarningNotification})
            tokens.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(
                name, Value(), [](NSNotification* n) { callLog::record("order", n->name()); }));
        // Launches with the delegate class named as a string; this gives the launch sequence
        // checked first by the test.
        UIApplicationMain(0, nullptr, Value(), Value("LifecycleDelegate"));
    }
    static std::vector<std::string> take() {
        // Lines come back prefixed with the channel, as "order applicationDidBecomeActive:";
        // clearing afterwards makes each take return only new lines.
        auto lines = callLog::lines("order");
        callLog::clear();
        return lines;
    }
    long long state() const { return UIApplication::sharedApplication()->applicationState_; }

    // env is built before SetUp runs, which needs it for the class, the observers and the launch.
    testing::TestEnvironment env{appOptions()};
    std::vector<Ref<Object>> tokens;
};

TEST_F(Lifecycle, NotificationsArriveInThePlatformsOrder) {
    // On launch the finish-launching notification comes first; after that each delegate call comes
    // before its own notification.
    EXPECT_EQ(take(), (std::vector<std::string>{"order UIApplicationDidFinishLaunchingNotification", "order applicationDidBecomeActive:",
                                                "order UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(state(), UIApplicationStateActive);
    lifecycle::enterBackground();
    EXPECT_EQ(state(), UIApplicationStateBackground);
    EXPECT_EQ(take(), (std::vector<std::string>{"order applicationWillResignActive:", "order UIApplicationWillResignActiveNotification",
                                                "order applicationDidEnterBackground:",
                                                "order UIApplicationDidEnterBackgroundNotification"}));
    lifecycle::enterBackground();  // already there
    // A move to the state the application is already in calls and posts nothing.
    EXPECT_TRUE(take().empty());
    lifecycle::becomeActive();
    EXPECT_EQ(state(), UIApplicationStateActive);
    EXPECT_EQ(take(), (std::vector<std::string>{"order applicationWillEnterForeground:",
                                                "order UIApplicationWillEnterForegroundNotification",
                                                "order applicationDidBecomeActive:", "order UIApplicationDidBecomeActiveNotification"}));
    // From active this gives Inactive and only the resign pair; the memory warning and termination
    // only post notifications, as the delegate has no methods for them.
    lifecycle::resignActive();
    EXPECT_EQ(state(), UIApplicationStateInactive);
    lifecycle::receiveMemoryWarning();
    lifecycle::terminate();
    EXPECT_EQ(take(), (std::vector<std::string>{"order applicationWillResignActive:", "order UIApplicationWillResignActiveNotification",
                                                "order UIApplicationDidReceiveMemoryWarningNotification",
                                                "order UIApplicationWillTerminateNotification"}));
}

TEST(BackgroundTasks, BeginAndEndPairUpAndExpiryRunsEachHandlerOnce) {
    testing::TestEnvironment env(appOptions());
    auto* app = UIApplication::sharedApplication();
    int expiredA = 0, expiredB = 0, expiredC = 0;
    UIBackgroundTaskIdentifier a = app->beginBackgroundTaskWithExpirationHandler([&] { ++expiredA; });
    UIBackgroundTaskIdentifier b = 0;
    // b ends its own task from its handler; the handler captures b by reference, so it sees the
    // identifier assigned here.
    b = app->beginBackgroundTaskWithExpirationHandler([&] {
        ++expiredB;
        app->endBackgroundTask(b);
    });
    UIBackgroundTaskIdentifier c = app->beginBackgroundTaskWithExpirationHandler([&] { ++expiredC; });
    EXPECT_NE(a, UIBackgroundTaskInvalid);
    EXPECT_NE(a, b);
    EXPECT_EQ(app->outstandingBackgroundTaskCount(), 3u);
    app->endBackgroundTask(c);
    app->endBackgroundTask(c);  // twice: nothing more
    // Ending UIBackgroundTaskInvalid is ignored, so only c's end counts: 3 becomes 2.
    app->endBackgroundTask(UIBackgroundTaskInvalid);
    EXPECT_EQ(app->outstandingBackgroundTaskCount(), 2u);
    // Only the handlers of a and b run, since c has already ended; b ends itself, so only a's task
    // remains open.
    app->expireBackgroundTasks();
    EXPECT_EQ(expiredA, 1);
    EXPECT_EQ(expiredB, 1);
    EXPECT_EQ(expiredC, 0);
    EXPECT_EQ(app->outstandingBackgroundTaskCount(), 1u);  // a did not end its task
    app->endBackgroundTask(a);
    EXPECT_EQ(app->outstandingBackgroundTaskCount(), 0u);
}

TEST(BackgroundTasks, ThreadsBeginAndEndTheirOwn) {
    testing::TestEnvironment env(appOptions());
    auto* app = UIApplication::sharedApplication();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([app] {
            for (int i = 0; i < 50; ++i) {
                auto task = app->beginBackgroundTaskWithExpirationHandler([] {});
                // Each thread begins 50 tasks and ends the 25 with even i, so 4 threads leave 100
                // open.
                if (i % 2 == 0) app->endBackgroundTask(task);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(app->outstandingBackgroundTaskCount(), 100u);
}

}  // namespace
}  // namespace platform
