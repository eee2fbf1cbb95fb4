/*
 * Tests the main RunLoop's virtual clock. schedule queues work at an offset, post queues it to run
 * now, advance moves the clock and runs whatever falls due, runDue runs only what is already due,
 * and runUntil waits in real time for a condition. NSDate, mach_absolute_time and main-thread
 * sleeps read the same clock. Timer tests register a Target class that counts or logs calls, and
 * check when NSTimer and delayed performs fire, retain and release their targets. The last fixture
 * plugs a recording ExternalEventLoop into the loop to show when it is dispatched, waited on and
 * woken.
 */
#include "platform/foundation/run_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/timer.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
protected:
    testing::TestEnvironment env;
    // env is declared first, so it is constructed before RunLoop::main() is called here.
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> ran;
};

TEST_F(RunLoopTest, RunsDueWorkInTimeOrderFifoAtEqualTimesAndNeverEarly) {
    loop.schedule(2.0, [&] { ran.push_back("b@2"); });
    loop.schedule(1.0, [&] { ran.push_back("a@1"); });
    loop.schedule(2.0, [&] { ran.push_back("c@2"); });
    loop.post([&] { ran.push_back("now"); });
    Date start = NSDate::date();
    // At 1.999 only the posted task and the 1.0 task are due; the next 0.001 step reaches 2.0 and
    // runs both 2.0 tasks in the order they were scheduled.
    loop.advance(1.999);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a@1"}));
    loop.advance(0.001);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a@1", "b@2", "c@2"}));
    // A date in the past gives a negative interval, so -2.0 means the clock moved by exactly the
    // two advances.
    EXPECT_DOUBLE_EQ(NSDate::timeIntervalSinceNow(start), -2.0);
}

TEST_F(RunLoopTest, TheClockStandsAtEachTasksTimeAndSmallStepsAddUp) {
    Date start = NSDate::date();
    double seenAt = -1;
    loop.schedule(0.3, [&] { seenAt = NSDate::date().timeIntervalSinceDate(start); });
    // The task runs when the steps cross 0.3, and it reads the clock at its own time, not at the
    // end of a step.
    for (int i = 0; i < 10; ++i) loop.advance(0.1);
    EXPECT_NEAR(seenAt, 0.3, 1e-6);  // dates are doubles; the clock itself counts exactly
    int fired = 0;
    loop.schedule(1.0, [&] { ++fired; });
    // Ten 0.1 steps must add up to the full 1.0, so this task fires exactly once.
    for (int i = 0; i < 10; ++i) loop.advance(0.1);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, WorkScheduledWhileRunningRunsInTheSameAdvanceWhenDue) {
    loop.schedule(1.0, [&] {
        ran.push_back("first");
        loop.schedule(0.5, [&] { ran.push_back("second"); });
        loop.schedule(5.0, [&] { ran.push_back("late"); });
    });
    // second is due by 2.0 and so runs in this same advance; late, 5.0 after it was scheduled,
    // stays queued.
    loop.advance(2.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RunLoopTest, MonotonicClockStartsAboveZeroAndFollowsTheVirtualClock) {
    auto t0 = mach_absolute_time();
    EXPECT_GT(t0, 0u);
    loop.advance(1.5);
    // 1.5 s of virtual time reads as 1500000000 ticks, so here one tick is one nanosecond.
    EXPECT_EQ(mach_absolute_time() - t0, 1500000000u);
}

TEST_F(RunLoopTest, SleepOnTheMainThreadMovesTheClockWithoutRunningWork) {
    loop.schedule(0.5, [&] { ran.push_back("due"); });
    Date before = NSDate::date();
    // The sleep moves the clock past the 0.5 task without running it; runDue afterwards finds it
    // due.
    NSThread::sleepForTimeInterval(1.0);
    EXPECT_DOUBLE_EQ(NSDate::date().timeIntervalSinceDate(before), 1.0);
    EXPECT_TRUE(ran.empty());
    loop.runDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"due"}));
}

TEST_F(RunLoopTest, PostsFromAnotherThreadRunWithRunUntil) {
    std::atomic<bool> posted{false};
    bool onMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(NSThread::isMainThread());
        dispatch_async(dispatch_get_main_queue(), [&] { onMain = NSThread::isMainThread(); });
        posted = true;
    });
    // The worker only queues the block; runUntil must turn the main loop for it to run, and onMain
    // records that it ran on the main thread.
    EXPECT_TRUE(loop.runUntil([&] { return onMain; }, testing::kRealTimeBound));
    worker.join();
    EXPECT_TRUE(posted);
}

TEST_F(RunLoopTest, DispatchSyncFromAnotherThreadRunsOnTheMainThreadAndWaits) {
    bool ran = false, done = false;
    std::thread worker([&] {
        dispatch_sync(dispatch_get_main_queue(), [&] { ran = NSThread::isMainThread(); });
        done = true;  // only after the block ran on the main thread
    });
    // The worker stays blocked in dispatch_sync until the main loop, turned by runUntil, runs its
    // block.
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, testing::kRealTimeBound));
    worker.join();
    EXPECT_TRUE(done);
    bool inline_ = false;
    // Called from the main thread, dispatch_sync to the main queue runs the block before it
    // returns, so inline_ is set at once.
    dispatch_sync(dispatch_get_main_queue(), [&] { inline_ = true; });
    EXPECT_TRUE(inline_);
}

// fired counts tick: calls that carry a non-null timer; log records fade and note: calls in order.
class Target : public NSObject {
public:
    int fired = 0;
    std::vector<std::string> log;
};
// Each selector's type gives the method's signature: self plus an object, self alone, or self plus
// a Value.
inline constexpr Sel<void(id, id)> tick_{"tick:"};
inline constexpr Sel<void(id)> fade{"fade"};
inline constexpr Sel<void(id, Value)> note_{"note:"};

class TimerTest : public RunLoopTest {
protected:
    // SetUp runs after the fixture's members are built, so the environment exists when Target is
    // registered.
    void SetUp() override {
        ClassBuilder<Target>("Target", "NSObject")
            .method(tick_, [](id self, id timer) { as<Target>(self)->fired += timer != nullptr; })
            .method(fade, [](id self) { as<Target>(self)->log.push_back("fade"); })
            .method(note_, [](id self, Value v) { as<Target>(self)->log.push_back(v.string()); });
    }
};

TEST_F(TimerTest, ATimerKeepsItsTargetAliveUntilInvalidated) {
    WeakRef<Object> weak;
    Ref<NSTimer> timer;
    {
        auto target = alloc("Target");
        weak = target.get();
        // The timer holds target after this scope ends; repeating every 1.0, it fires 3 times in
        // 3.0 s.
        timer = NSTimer::scheduledTimerWithTimeInterval(1.0, target, tick_, Value(), true);
    }
    ASSERT_TRUE(weak.lock());
    loop.advance(3.0);
    EXPECT_EQ(as<Target>(weak.lock())->fired, 3);
    timer->invalidate();
    // invalidate drops the timer's hold on target, which was its last strong reference.
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(timer->isValid());
    // An advance after invalidate must not call into the freed target.
    loop.advance(3.0);
}

TEST_F(TimerTest, AOneShotTimerFiresOnceAndLetsItsTargetGo) {
    WeakRef<Object> weak;
    {
        auto target = alloc("Target");
        weak = target.get();
        NSTimer::scheduledTimerWithTimeInterval(0.5, target, tick_, Value(), false);
    }
    // It fires once at 0.5; without repeat the loop then lets go of the timer and its target.
    loop.advance(0.5);
    EXPECT_FALSE(weak.lock());
}

TEST_F(TimerTest, AZeroIntervalRepeatingTimerNeverSpins) {
    auto target = alloc("Target");
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0, target, tick_, Value(), true);
    loop.runDue();
    // Nothing fires in the turn the timer was made; 0.001 s then gives ten firings, as if the
    // interval were 0.0001 s instead of zero.
    EXPECT_EQ(as<Target>(target)->fired, 0);  // not in the same turn
    loop.advance(0.001);
    EXPECT_EQ(as<Target>(target)->fired, 10);
    timer->invalidate();
}

TEST_F(TimerTest, AnUnscheduledTimerFiresOnlyOnceAddedToTheRunLoop) {
    auto target = alloc("Target");
    auto timer = NSTimer::timerWithTimeInterval(1.0, target, tick_, Value(), true);
    EXPECT_TRUE(timer->isValid());
    // Made but not added to the loop, the timer stays silent through 3.0 s.
    loop.advance(3.0);
    EXPECT_EQ(as<Target>(target)->fired, 0);
    NSRunLoopAddTimer(timer, NSDefaultRunLoopMode);
    NSRunLoopAddTimer(timer, NSRunLoopCommonModes);  // already scheduled: once only
    // Added once, it fires at 1.0 and 2.0 after being added: 2 firings.
    loop.advance(2.0);
    EXPECT_EQ(as<Target>(target)->fired, 2);
    timer->invalidate();
    NSRunLoopAddTimer(timer, NSDefaultRunLoopMode);  // an invalid timer stays off the loop
    loop.advance(2.0);
    EXPECT_EQ(as<Target>(target)->fired, 2);
}

TEST_F(TimerTest, DelayedPerformsRunAtTheirTimeAndCanBeCancelled) {
    auto target = alloc("Target");
    // fade falls due at 0.05, both notes at 0.1; the cancel removes only the request whose target,
    // selector and argument all match.
    performSelectorAfterDelay(target, fade, Value(), 0.05);
    performSelectorAfterDelay(target, note_, Value("kept"), 0.1);
    performSelectorAfterDelay(target, note_, Value("dropped"), 0.1);
    cancelPreviousPerformRequestsWithTarget(target, note_, Value("dropped"));
    loop.advance(0.049);
    EXPECT_TRUE(as<Target>(target)->log.empty());
    // 0.049 plus 0.1 reaches 0.149, past both remaining requests.
    loop.advance(0.1);
    EXPECT_EQ(as<Target>(target)->log, (std::vector<std::string>{"fade", "kept"}));

    performSelectorAfterDelay(target, fade, Value(), 1.0);
    // With no selector or argument, every pending perform on target is cancelled, so the log stays
    // at 2 entries.
    cancelPreviousPerformRequestsWithTarget(target);
    loop.advance(2.0);
    EXPECT_EQ(as<Target>(target)->log.size(), 2u);
}

// --- another event loop driven by the main run loop (GLib's, for WebKit) ----------------------

// Records what the run loop asks of it, in one list with the loop's tasks.
class RecordingEventLoop : public ExternalEventLoop {
public:
    // Keeps a reference to the fixture's ran, so dispatches and waits land in the same list as the
    // tasks.
    explicit RecordingEventLoop(std::vector<std::string>& log) : log_(log) {}
    void dispatchReady() override { log_.push_back("dispatch"); }
    // waits lets a test tell how many times the loop idled in this event loop.
    void wait(std::chrono::nanoseconds) override {
        log_.push_back("wait");
        ++waits;
    }
    void wakeUp() override { ++wakeUps; }
    int waits = 0;
    // Atomic because posts from other threads call wakeUp.
    std::atomic<int> wakeUps{0};

private:
    std::vector<std::string>& log_;
};

class ExternalEventLoopTest : public RunLoopTest {
protected:
    // Installed in the constructor and removed in the destructor, so the main loop never keeps a
    // pointer to external beyond the fixture.
    ExternalEventLoopTest() { loop.setExternalEventLoop(&external); }
    ~ExternalEventLoopTest() override { loop.setExternalEventLoop(nullptr); }
    RecordingEventLoop external{ran};
};

TEST_F(ExternalEventLoopTest, ItsEventsAreDispatchedBeforeAndAfterEachTask) {
    loop.post([&] { ran.push_back("a"); });
    loop.post([&] { ran.push_back("b"); });
    loop.runDue();
    // One dispatch before each task and one more after the last.
    EXPECT_EQ(ran, (std::vector<std::string>{"dispatch", "a", "dispatch", "b", "dispatch"}));
    ran.clear();
    loop.schedule(1, [&] { ran.push_back("later"); });
    loop.advance(2);
    EXPECT_EQ(ran, (std::vector<std::string>{"dispatch", "later", "dispatch"}));
}

TEST_F(ExternalEventLoopTest, AWaitForWorkWaitsInIt) {
    // With no work queued, runUntil idles by calling wait on the external loop; the log shows that
    // a dispatch comes before the first wait.
    EXPECT_TRUE(loop.runUntil([&] { return external.waits >= 3; }, 30));
    EXPECT_EQ(ran[0], "dispatch");
    EXPECT_EQ(ran[1], "wait");
}

TEST_F(ExternalEventLoopTest, WorkPostedFromAnotherThreadWakesIt) {
    // A post from another thread must call wakeUp, so a loop blocked in wait notices the new work.
    std::thread([&] { loop.post([] {}); }).join();
    EXPECT_GE(external.wakeUps.load(), 1);
}

TEST_F(ExternalEventLoopTest, WithoutItNothingIsDispatched) {
    loop.setExternalEventLoop(nullptr);
    loop.post([&] { ran.push_back("a"); });
    loop.runDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace platform
