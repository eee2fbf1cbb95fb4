/*
 * Runs several simulated hosts as forked processes of one Device and checks effects that cross
 * from one process to another. testCommands registers the commands every forked host answers.
 * Device::call sends a named command with a Value to one host and returns its answer, so each test
 * changes state in one process and reads it back in another. The tests cover a preference change
 * spreading by Darwin notification and the terminations it causes, which differ between 9.3 and
 * 8.4, alarms shared through the alarm manager, a clock the controller advances, and a separate
 * host program. The last test hooks the sanitizer allocator to check that a forked child allocates
 * nothing before its exec.
 */
#include "platform/host/device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/corefoundation/corefoundation.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/plist.h"
#include "platform/host/controlled_host.h"
#include "platform/mobiletimer/selectors.h"
#include "platform/runtime/call_log.h"
#include "platform/springboard/app_switcher.h"
#include "platform/springboard/springboard.h"
#include "platform/testing/test_environment.h"

namespace platform::host {
namespace {

// The preferences domain that domain-value and change-setting read and write in every host.
constexpr const char* kDomain = "net.quillory.Rousa2";

// Commands the test's hosts answer.
void testCommands() {
    // Answers this host's own current copy of the key, so a stale copy shows up as a mismatch; nil
    // while the key is unset, as the first test checks before any change.
    registerCommand("domain-value", [](const Value& key) { return CFPreferencesCopyAppValue(key.string(), kDomain); });
    registerCommand("change-setting", [](const Value& args) {
        // The write comes before the post, so a process that rereads the domain when the
        // notification arrives finds the new value.
        CFPreferencesSetAppValue(args["key"].string(), args["value"], kDomain);
        CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), Value("net.quillory.Rousa2/prefsChanged"),
                                             nullptr, Value(), true);
        return Value();
    });
    // Posts a distributed notification under the given name with an empty user info; the all-off
    // test posts it from SpringBoard.
    registerCommand("post-distributed", [](const Value& name) {
        NSDistributedNotificationCenter::defaultCenter()->postNotificationName(name.string(), Value());
        return Value();
    });
    registerCommand("add-alarm", [](const Value& args) {
        // An alarm starts from default values; only hour and minute are set before it is added,
        // active, to the shared AlarmManager. Its id is the answer.
        Ref<Object> alarm = sel::initWithDefaultValues(alloc("Alarm"));
        sel::setHour_(alarm, args["hour"].integerValue());
        sel::setMinute_(alarm, args["minute"].integerValue());
        sel::addAlarm_active_(sel::sharedManager(objc_getClass("AlarmManager")), alarm, true);
        return sel::alarmId(alarm);
    });
    registerCommand("active-alarms", [](const Value&) {
        Ref<Object> manager = sel::sharedManager(objc_getClass("AlarmManager"));
        // loadAlarms runs before counting, so alarms another process added appear here; the
        // all-off test expects 2 in SpringBoard after the Clock app added both.
        sel::loadAlarms(manager);
        long long active = 0;
        Value alarms = sel::alarms(manager);
        // isActive yields a bool, which adds 0 or 1 to the count.
        for (const Value& a : alarms.array()) active += sel::isActive(a.object());
        return Value(active);
    });
    registerCommand("calls", [](const Value& filter) {
        Value out = Value(Value::Array{});
        // Answers this process's call-log lines for the filter as an array of strings; the tests
        // compare only the count.
        for (const auto& line : callLog::lines(filter.string())) out.mutableArray().push_back(Value(line));
        return out;
    });
    // Sets the app switcher order from an array of bundle ids; in the iOS 8 test the first id
    // counts as the most recent app.
    registerCommand("switcher", [](const Value& order) {
        std::vector<std::string> ids;
        for (const Value& id : order.array()) ids.push_back(id.string());
        springboard::setAppSwitcherOrder(ids);
        return Value();
    });
}

// Each test gets a fresh device root, made when the fixture is built and removed in TearDown.
class DeviceTest : public ::testing::Test {
protected:
    // The start date is the fixed kDefaultStart, so now() and alarm times are measured from the
    // same moment in every test.
    std::unique_ptr<Device> device(const std::string& version) {
        return std::make_unique<Device>(Device::Options{.root = root, .systemVersion = version, .start = Date::fromUnix(platform::testing::kDefaultStart)});
    }
    void TearDown() override { platform::testing::removeDeviceRoot(root); }
    // Initialised when the fixture is constructed, before any test body calls device().
    std::string root = platform::testing::makeDeviceRoot();
};

// On 9.3 one settings change both reaches SpringBoard's copy of the domain and terminates the
// Clock app with reason 5, while SpringBoard keeps running.
TEST_F(DeviceTest, ASettingsChangeReachesTheRunningTweakProcessesAndEndsTheClockAppOnIOS9) {
    auto d = device("9.3");
    // All three hosts run the same command table, so any of them can be asked for its copy of the
    // domain.
    for (const char* host : {kSpringBoard, kClockApp, kSettingsApp}) d->startForked(host, &testCommands);
    EXPECT_TRUE(d->call(kSpringBoard, "domain-value", Value("WKSLockScreenFontSize")).isNil());
    d->call(kSettingsApp, "change-setting", Value(Value::Dictionary{{"key", Value("WKSLockScreenFontSize")}, {"value", Value(20)}}));
    // SpringBoard's tweak re-read the domain on the notification: its copy is the new one.
    EXPECT_EQ(d->call(kSpringBoard, "domain-value", Value("WKSLockScreenFontSize")), Value(20));
    // ASSERT rather than EXPECT, so front() below is never called on an empty list.
    ASSERT_FALSE(d->terminations().empty());
    EXPECT_EQ(d->terminations().front().bundle, kClockApp);
    EXPECT_EQ(d->terminations().front().reason, 5);
    EXPECT_EQ(d->terminations().front().description, "Killed to Refresh UI.");
    EXPECT_FALSE(d->isRunning(kClockApp));
    EXPECT_TRUE(d->isRunning(kSpringBoard));
    // The controller can start it again.
    d->startForked(kClockApp, &testCommands);
    // The restarted Clock app reads the domain afresh and sees 20.
    EXPECT_EQ(d->call(kClockApp, "domain-value", Value("WKSLockScreenFontSize")), Value(20));
}

// On 8.4 the Clock app is terminated, with reason 1, only when another app comes before it in the
// switcher order.
TEST_F(DeviceTest, OnIOS8SpringBoardEndsTheClockAppOnlyWhenItIsNotTheMostRecentApp) {
    auto d = device("8.4");
    for (const char* host : {kSpringBoard, kClockApp, kSettingsApp}) d->startForked(host, &testCommands);
    // Clock app first, so it is the most recent app: the change after this terminates nothing and
    // the Clock app reads 30.
    d->call(kSpringBoard, "switcher", Value::array({Value(kClockApp), Value(kSettingsApp)}));
    d->call(kSettingsApp, "change-setting", Value(Value::Dictionary{{"key", Value("WKSClockAppFontSize")}, {"value", Value(30)}}));
    EXPECT_TRUE(d->terminations().empty());
    EXPECT_EQ(d->call(kClockApp, "domain-value", Value("WKSClockAppFontSize")), Value(30));
    // Settings app now comes first, so the next change terminates the Clock app.
    d->call(kSpringBoard, "switcher", Value::array({Value(kSettingsApp), Value(kClockApp)}));
    d->call(kSettingsApp, "change-setting", Value(Value::Dictionary{{"key", Value("WKSClockAppFontSize")}, {"value", Value(31)}}));
    ASSERT_EQ(d->terminations().size(), 1u);
    EXPECT_EQ(d->terminations().front().reason, 1);
    EXPECT_FALSE(d->isRunning(kClockApp));
}

// One distributed notification posted in SpringBoard turns off both alarms in both processes.
TEST_F(DeviceTest, AllOffPostedInSpringBoardTurnsTheAlarmsOffInBothProcesses) {
    auto d = device("9.3");
    for (const char* host : {kSpringBoard, kClockApp}) d->startForked(host, &testCommands);
    d->call(kClockApp, "add-alarm", Value(Value::Dictionary{{"hour", Value(7)}, {"minute", Value(0)}}));
    d->call(kClockApp, "add-alarm", Value(Value::Dictionary{{"hour", Value(8)}, {"minute", Value(0)}}));
    EXPECT_EQ(d->call(kSpringBoard, "active-alarms"), Value(2));
    d->call(kSpringBoard, "post-distributed", Value("net.quillory.turnOffAlarms"));
    EXPECT_EQ(d->call(kSpringBoard, "active-alarms"), Value(0));
    EXPECT_EQ(d->call(kClockApp, "active-alarms"), Value(0));
    // Each process sent its updates through its own manager.
    EXPECT_EQ(d->call(kClockApp, "calls", Value("updateAlarm:active:")).count(), 2u);
    EXPECT_EQ(d->call(kSpringBoard, "calls", Value("updateAlarm:active:")).count(), 2u);
}

// The alarm at 6:02 is expected to fire in SpringBoard exactly 120 seconds after kDefaultStart:
// one second earlier nothing has fired.
TEST_F(DeviceTest, AnAlarmAddedInTheClockAppRingsInSpringBoardAtItsTime) {
    auto d = device("8.4");
    for (const char* host : {kSpringBoard, kClockApp}) d->startForked(host, &testCommands);
    d->call(kClockApp, "add-alarm", Value(Value::Dictionary{{"hour", Value(6)}, {"minute", Value(2)}}));
    d->advance(119);
    // Checked at 119 seconds, one second before the alarm's time.
    EXPECT_EQ(d->call(kSpringBoard, "calls", Value("_fireNotification:")).count(), 0u);
    d->advance(1);
    EXPECT_EQ(d->call(kSpringBoard, "calls", Value("SBApplication _fireNotification:")).count(), 1u);
    // The device clock moved by exactly the two advances, 119 + 1 seconds.
    EXPECT_DOUBLE_EQ(d->now().timeIntervalSinceDate(Date::fromUnix(platform::testing::kDefaultStart)), 120.0);
}

// The external host program is started with start rather than startForked and answers the same
// call interface.
TEST_F(DeviceTest, TheHostProgramIsDrivenTheSameWay) {
    auto d = std::make_unique<Device>(Device::Options{
        .root = root, .systemVersion = "9.3", .start = Date::fromUnix(platform::testing::kDefaultStart), .hostProgram = ROUSA_HOST_PROGRAM});
    d->start(kSpringBoard);
    d->start(kClockApp);
    // A command the host program lacks reaches the controller as a std::runtime_error.
    EXPECT_THROW(d->call(kClockApp, "no-such-command"), std::runtime_error);
    // An hour of device time passes with both hosts still running.
    d->advance(3600);
    EXPECT_TRUE(d->isRunning(kSpringBoard));
    EXPECT_TRUE(d->isRunning(kClockApp));
}

// The sanitizers' allocation hook (every test build has one).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

// A forked child that allocates while another thread of the parent holds the
// allocator's lock waits for ever: a host program is started with nothing
// but an exec after the fork. Every allocation of a forked child of this
// process is told through a pipe.
int allocationsInChild = -1;
// Set only in a forked child, by the atfork child handler; the parent's allocations never write to
// the pipe.
bool forkedChild = false;

// After start, any byte in the pipe means the child allocated between its fork and its exec.
TEST_F(DeviceTest, AHostProgramIsStartedWithoutAllocatingAfterTheFork) {
    int told[2];
    // Non-blocking on both ends: the hook's write cannot block the child, and the parent's read
    // returns -1 at once when nothing was written.
    ASSERT_EQ(::pipe2(told, O_NONBLOCK), 0);
    // Kept in a global because the hook lambdas capture nothing, which lets them convert to plain
    // function pointers.
    allocationsInChild = told[1];
    // Only the child handler is given; the prepare and parent handlers are null.
    ASSERT_EQ(::pthread_atfork(nullptr, nullptr, [] { forkedChild = true; }), 0);
    // A return of 0 means the hooks were not installed, and the test would prove nothing.
    ASSERT_NE(__sanitizer_install_malloc_and_free_hooks(
                  [](const volatile void*, std::size_t) {
                      // Writes one byte per allocation; the result is discarded with (void)! since
                      // a full pipe only loses bytes the check does not need.
                      if (forkedChild) (void)!::write(allocationsInChild, "a", 1);
                  },
                  [](const volatile void*) {}),
              0);
    auto d = std::make_unique<Device>(Device::Options{
        .root = root, .systemVersion = "9.3", .start = Date::fromUnix(platform::testing::kDefaultStart), .hostProgram = ROUSA_HOST_PROGRAM});
    d->start(kSpringBoard);
    EXPECT_TRUE(d->isRunning(kSpringBoard));
    char c;
    // read returns -1 on the empty non-blocking pipe; after exec the hook is no longer in the
    // child's image, so only allocations before exec can reach it.
    EXPECT_EQ(::read(told[0], &c, 1), -1) << "the forked child allocated before its exec";
}

}  // namespace
}  // namespace platform::host
