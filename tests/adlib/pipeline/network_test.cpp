/*
 * Tests the reachability monitor: how reachability flags map to a network type and its string, how
 * type changes are counted and the last known type is kept, how checking follows the platform's
 * connectivity while enabled and stops once disabled, how an enabled monitor keeps itself alive,
 * and the device's own monitor. Each test gets a fresh monitor from the fixture. Some tests drive
 * it directly through its setters. Others change connectivity through network::setConnectivity and
 * then spin the main run loop until the reachability callback has landed.
 */
#include "adlib/pipeline/network.h"

#include <gtest/gtest.h>

#include <string>

#include "adlib/foundation/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/reachability.h"
#include "tests/adlib/adlib_fixture.h"

namespace adlib {
namespace {

using testing::AdLibEnvironment;

// A fresh YBXNetwork per test, built by class name and cast to the concrete type.
class NetworkMonitor : public ::testing::Test {
protected:
    NetworkMonitor() { monitor = as<YBXNetwork>(newObject("YBXNetwork").get()); }
    // Disabling on teardown stops callbacks from reaching a monitor after its test. The null check
    // matters because one test moves the monitor out of this field.
    ~NetworkMonitor() override {
        if (monitor) monitor->disableNetworkChecking();
    }
    // The reachability callbacks arrive on the monitor's enable queue.
    bool waitForType(unsigned long long type) {
        // runUntil spins the main run loop until the predicate holds or the real-time bound
        // passes, and returns whether it held. Callers wrap it in ASSERT_TRUE, so a missing
        // callback fails the test instead of hanging it.
        return RunLoop::main().runUntil([&] { return monitor->networkType() == type; }, platform::testing::kRealTimeBound);
    }

    AdLibEnvironment env;
    Ref<YBXNetwork> monitor;
};

// Each flag set goes through both the free function and the monitor's setter, so the two must
// agree. Reachable without WWAN counts as Wi-Fi even when transient. WWAN without the reachable
// flag, or connection-required alone, is not reachable.
TEST_F(NetworkMonitor, FlagsGiveTheType) {
    struct Case {
        const char* name;
        SCNetworkReachabilityFlags flags;
        unsigned long long type;
    } cases[] = {
        {"none", 0, YBXNetworkTypeNotReachable},
        {"reachable", kSCNetworkReachabilityFlagsReachable, YBXNetworkTypeWiFi},
        {"reachable, transient", kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsTransientConnection, YBXNetworkTypeWiFi},
        {"reachable over WWAN", kSCNetworkReachabilityFlagsReachable | kSCNetworkReachabilityFlagsIsWWAN, YBXNetworkTypeCellular},
        {"WWAN without reachable is offline", kSCNetworkReachabilityFlagsIsWWAN, YBXNetworkTypeNotReachable},
        {"connection required only", kSCNetworkReachabilityFlagsConnectionRequired, YBXNetworkTypeNotReachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(YBXNetworkTypeFromFlags(c.flags), c.type);
        sel::setNetworkTypeFromFlags_(monitor.get(), c.flags);
        EXPECT_EQ(sel::networkType(monitor.get()), c.type);
    }
    // Only Wi-Fi and cellular have a string; not reachable and unknown give nil.
    EXPECT_EQ(YBXNetworkTypeString(YBXNetworkTypeWiFi), Value("wi"));
    EXPECT_EQ(YBXNetworkTypeString(YBXNetworkTypeCellular), Value("ed"));
    EXPECT_TRUE(YBXNetworkTypeString(YBXNetworkTypeNotReachable).isNil());
    EXPECT_TRUE(YBXNetworkTypeString(YBXNetworkTypeUnknown).isNil());
}

// Traced from zero: a change to 2 counts 1; 2 to 1 counts 2 and keeps "wi" as the last string; 1
// to 3 counts 3; 3 again adds nothing; to 0 adds nothing and keeps "ed"; 0 to 2 counts 4.
TEST_F(NetworkMonitor, TypeChangesAreCountedAndTheLastKnownTypeKept) {
    struct Step {
        unsigned long long to;
        unsigned long long changes;
        const char* net;
        const char* netLast;
    } steps[] = {
        {2, 1, "wi", "wi"},
        {1, 2, nullptr, "wi"},  // Wi-Fi to not reachable: one change, "net_last" stays
        {3, 3, "ed", "ed"},
        {3, 3, "ed", "ed"},  // unchanged
        {0, 3, nullptr, "ed"},  // to unknown counts nothing
        {0, 3, nullptr, "ed"},
        {2, 4, "wi", "wi"},
    };
    EXPECT_EQ(sel::changeCount(monitor.get()), 0u);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.to);
        sel::setNetworkType_(monitor.get(), s.to);
        EXPECT_EQ(sel::networkType(monitor.get()), s.to);
        EXPECT_EQ(sel::changeCount(monitor.get()), s.changes);
        EXPECT_EQ(sel::networkTypeString(monitor.get()), s.net ? Value(s.net) : Value());
        EXPECT_EQ(sel::lastKnownNetworkTypeString(monitor.get()), Value(s.netLast));
    }
}

// The count reaches 3 through unknown to Wi-Fi, Wi-Fi to cellular, and cellular to not reachable.
// The last known type stays cellular because not reachable has no string.
TEST_F(NetworkMonitor, CheckingFollowsReachabilityUntilDisabled) {
    EXPECT_FALSE(monitor->isNetworkCheckingEnabled());
    monitor->enableNetworkChecking();
    monitor->enableNetworkChecking();  // a second enable keeps the one handle
    EXPECT_TRUE(monitor->isNetworkCheckingEnabled());
    ASSERT_TRUE(waitForType(YBXNetworkTypeWiFi));
    network::setConnectivity(network::Connectivity::cellular);
    ASSERT_TRUE(waitForType(YBXNetworkTypeCellular));
    network::setConnectivity(network::Connectivity::none);
    ASSERT_TRUE(waitForType(YBXNetworkTypeNotReachable));
    EXPECT_EQ(monitor->changeCount(), 3u);  // one handle: each change heard once
    EXPECT_EQ(monitor->lastKnownNetworkType(), YBXNetworkTypeCellular);

    // Disabling twice is harmless. It resets the type to unknown but leaves the change count as it
    // was.
    monitor->disableNetworkChecking();
    monitor->disableNetworkChecking();
    EXPECT_FALSE(monitor->isNetworkCheckingEnabled());
    EXPECT_EQ(monitor->networkType(), YBXNetworkTypeUnknown);
    EXPECT_EQ(monitor->changeCount(), 3u);
    // Nothing more is heard once disabled.
    network::setConnectivity(network::Connectivity::wifi);
    // The predicate is never true, so this only gives a stray callback 0.2 of run-loop time to
    // arrive.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(monitor->networkType(), YBXNetworkTypeUnknown);

    // It can be enabled again.
    monitor->enableNetworkChecking();
    // Re-enabling goes from unknown to Wi-Fi again, which counts as the fourth change.
    ASSERT_TRUE(waitForType(YBXNetworkTypeWiFi));
    EXPECT_EQ(monitor->changeCount(), 4u);
}

// While checking is enabled, dropping the only strong reference does not free the monitor: the
// weak reference still locks. After it is disabled and released, it goes away once its queued
// blocks have run.
TEST_F(NetworkMonitor, ACheckingMonitorKeepsItselfUntilDisabled) {
    WeakRef<YBXNetwork> weak(monitor.get());
    monitor->enableNetworkChecking();
    Ref<YBXNetwork> held = std::move(monitor);
    held = nullptr;
    Ref<YBXNetwork> alive = weak.lock();
    ASSERT_TRUE(alive);
    alive->disableNetworkChecking();
    alive = nullptr;
    // Blocks still queued on the lock queue hold it until they have run.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !weak.lock(); }, platform::testing::kRealTimeBound));
}

// The device's monitor is already checking without the test enabling it, and reports the "wi"
// string once reachability has been heard.
TEST_F(NetworkMonitor, TheDeviceStartsOneForTheRequests) {
    Ref<Object> network = sel::network(YBXDevice::currentDevice());
    ASSERT_TRUE(as<YBXNetwork>(network.get()));
    EXPECT_TRUE(sel::isNetworkCheckingEnabled(network.get()));
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return sel::networkTypeString(network.get()) == Value("wi"); }, platform::testing::kRealTimeBound));
}

}  // namespace
}  // namespace adlib
