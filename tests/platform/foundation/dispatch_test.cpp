/*
 * Checks a dispatch layer of serial, global and main queues in two modes: threaded, where a worker
 * pool drains the queues, and manual, where the test drains each queue itself with drainOne and
 * drainAll. Each DispatchTest gets a test environment, the main run loop and one labelled serial
 * queue, and ManualDispatchTest picks manual mode before any block is submitted. GuardedRecord
 * writes two fields through async blocks and reads them through sync, so torn or missed reads show
 * when the queue stops keeping blocks apart. Rendezvous holds pool blocks until a given number
 * have arrived, which shows whether the pool grows. Death tests check that a sync onto a queue the
 * thread already owns, or onto the main queue while the main thread waits, is reported with the
 * queue's label.
 */
#include "platform/foundation/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/timer.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

class DispatchTest : public ::testing::Test {
protected:
    // Members initialize in declaration order, so env exists before queue is created and is
    // destroyed after it.
    testing::TestEnvironment env;
    RunLoop& loop = RunLoop::main();
    dispatch_queue_t queue = dispatch_queue_create("com.example.state", DISPATCH_QUEUE_SERIAL);
};

class ManualDispatchTest : public DispatchTest {
protected:
    // SetUp runs after the fixture is constructed, when queue exists but has no blocks, so
    // switching mode here is allowed: once a block has been submitted, setMode throws (see
    // TheModeIsChosenBeforeAnyBlockIsSubmitted).
    void SetUp() override { dispatch::setMode(dispatch::Mode::manual); }
};

// A value of two fields that a writer sets one after the other; a reader that
// is not kept apart from writers by the queue can see them disagree.
class GuardedRecord {
public:
    explicit GuardedRecord(dispatch_queue_t q) : queue_(q) {}
    // Returns before the block runs. The yield between the two stores widens the window in which a
    // read that is not kept apart by the queue would find a_ and b_ disagreeing.
    void write(int k) {
        dispatch_async(queue_, [this, k] {
            a_ = k;
            std::this_thread::yield();
            b_ = -k;
        });
    }
    // The sync block runs only after every block submitted before it, so a read sees each earlier
    // write whole. r is captured by reference, which works because dispatch_sync returns only
    // after the block has run.
    std::pair<int, int> read() {
        std::pair<int, int> r;
        dispatch_sync(queue_, [&] { r = {a_, b_}; });
        return r;
    }

private:
    dispatch_queue_t queue_;
    int a_ = 0, b_ = 0;
};

// --- queues, labels, order ------------------------------------------------------------

TEST_F(DispatchTest, QueuesCarryTheirLabels) {
    EXPECT_STREQ(dispatch_queue_get_label(queue), "com.example.state");
    // A queue created with a null label reports an empty string rather than null.
    EXPECT_STREQ(dispatch_queue_get_label(dispatch_queue_create(nullptr, DISPATCH_QUEUE_SERIAL)), "");
    EXPECT_STREQ(dispatch_queue_get_label(dispatch_get_main_queue()), "com.apple.main-thread");
    EXPECT_STREQ(dispatch_queue_get_label(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH, 0)), "com.apple.root.high-priority");
    EXPECT_STREQ(dispatch_queue_get_label(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0)), "com.apple.root.default-priority");
    EXPECT_STREQ(dispatch_queue_get_label(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0)),
                 "com.apple.root.background-priority");
    // A priority that is not one of the named constants gives no queue at all.
    EXPECT_EQ(dispatch_get_global_queue(7, 0), nullptr);
}

// Four threads each submit 250 blocks. The active counter catches any two blocks running at once,
// and the per-submitter index checks that each thread's blocks keep the order that thread gave
// them.
TEST_F(DispatchTest, ASerialQueueRunsOneBlockAtATimeInEachSubmittersOrder) {
    constexpr int kThreads = 4, kBlocks = 250;
    std::vector<std::pair<int, int>> ran;  // touched only on the queue
    std::atomic<int> active{0}, overlaps{0};
    std::vector<std::thread> submitters;
    for (int t = 0; t < kThreads; ++t) {
        submitters.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i) {
                dispatch_async(queue, [&, t, i] {
                    if (active.fetch_add(1) != 0) ++overlaps;
                    ran.emplace_back(t, i);
                    active.fetch_sub(1);
                });
            }
        });
    }
    for (auto& s : submitters) s.join();
    std::vector<std::pair<int, int>> seen;
    // This sync waits behind all 1000 async blocks, so it copies the finished list, and ran is
    // only ever touched on the queue.
    dispatch_sync(queue, [&] { seen = ran; });
    EXPECT_EQ(overlaps.load(), 0);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kBlocks));
    std::vector<int> next(kThreads, 0);
    // next[t] is the index expected next from submitter t. For example, (0,0),(1,0),(0,1) passes,
    // but (0,1) before (0,0) fails because next[0] is still 0.
    for (auto [t, i] : seen) EXPECT_EQ(i, next[t]++) << "submitter " << t;
}

TEST_F(DispatchTest, SyncRunsOnTheCallersThreadAfterTheEarlierBlocks) {
    std::vector<int> ran;
    // All 100 blocks are queued before the sync, so the sync must run after every one of them.
    for (int i = 0; i < 100; ++i) dispatch_async(queue, [&ran, i] { ran.push_back(i); });
    std::size_t seen = 0;
    std::thread::id runner;
    dispatch_sync(queue, [&] {
        seen = ran.size();
        runner = std::this_thread::get_id();
    });
    EXPECT_EQ(seen, 100u);
    EXPECT_EQ(runner, std::this_thread::get_id());
    // The queue goes on with blocks queued during the sync.
    dispatch_sync(queue, [&] { dispatch_async(queue, [&] { ran.push_back(100); }); });
    dispatch_sync(queue, [&] { seen = ran.size(); });
    EXPECT_EQ(seen, 101u);
}

struct Mix {
    const char* name;
    int writers;
    int readers;
};

class ThreadedMixTest : public DispatchTest, public ::testing::WithParamInterface<Mix> {};

// Writer w writes k = w*1000 + i in round i. Since i stays at or below 200, values from different
// writers never collide; for example, writer 2 in round 5 writes 2005 and -2005.
TEST_P(ThreadedMixTest, ReadsNeverSeeAHalfWrittenValue) {
    constexpr int kRounds = 200;
    GuardedRecord record(queue);
    std::atomic<int> torn{0}, missed{0};
    std::vector<std::thread> threads;
    int writers = GetParam().writers;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 1; i <= kRounds; ++i) {
                // With a single writer, its own read is queued after its own write and no other
                // writer can step in, so a must equal k. With several writers another write may
                // come between them, which is why missed is counted only for writers == 1.
                int k = w * 1000 + i;
                record.write(k);
                auto [a, b] = record.read();
                if (a != -b) ++torn;
                // A lone writer's read waits for its own write.
                if (writers == 1 && a != k) ++missed;
            }
        });
    }
    for (int r = 0; r < GetParam().readers; ++r) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                auto [a, b] = record.read();
                if (a != -b) ++torn;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(missed.load(), 0);
}

// The name generator turns each Mix's name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Mixes, ThreadedMixTest,
                         ::testing::Values(Mix{"OneWriter", 1, 0}, Mix{"OneWriterOneReader", 1, 1}, Mix{"OneWriterManyReaders", 1, 4},
                                           Mix{"ManyWritersOneReader", 4, 1}, Mix{"ManyWritersManyReaders", 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the worker pool ----------------------------------------------------------------------

// A meeting point for blocks that each hold their worker until all have come.
class Rendezvous {
public:
    // expected_ is the number of arrivals that releases every waiter.
    explicit Rendezvous(int expected) : expected_(expected) {}
    // notify_all under the lock wakes every waiter to re-check the count, not just one.
    void arrive() {
        std::lock_guard lock(mutex_);
        ++arrived_;
        cv_.notify_all();
    }
    // Bounded against a pool that never grows: its blocks would wait for ever.
    bool waitForAll() {
        std::unique_lock lock(mutex_);
        // Returns false if 60 seconds pass before all have arrived. The test then counts that
        // block as not finished instead of hanging.
        return cv_.wait_for(lock, std::chrono::seconds(60), [this] { return arrived_ == expected_; });
    }
    bool arriveAndWait() {
        arrive();
        return waitForAll();
    }

private:
    const int expected_;
    std::mutex mutex_;
    std::condition_variable cv_;
    // Guarded by mutex_. It only ever rises, so the predicate's equality holds once the last block
    // arrives.
    int arrived_ = 0;
};

// Ways for blocks on n queues to hold n workers at once.
struct HeldWorkers {
    const char* name;
    // Submits the blocks; each adds to `finished` once it has gone on.
    void (*start)(int n, Rendezvous& rendezvous, std::atomic<int>& finished, std::vector<dispatch_queue_t>& queues);
};

class HeldWorkersTest : public DispatchTest, public ::testing::WithParamInterface<HeldWorkers> {};

// More blocks wait at once than the pool keeps workers: only a pool that grows
// while its workers wait runs the blocks they wait for.
TEST_P(HeldWorkersTest, MoreThanThePoolsUsualSizeAllFinish) {
    // Four more holding blocks than the pool's usual size, so the test only passes if the pool
    // adds workers while the others wait.
    const int n = static_cast<int>(dispatch::usualWorkerCount()) + 4;
    Rendezvous rendezvous(n);
    std::atomic<int> finished{0};
    std::vector<dispatch_queue_t> queues;
    // One queue per block, because a serial queue runs one block at a time and blocks sharing a
    // queue could never meet at the rendezvous.
    for (int i = 0; i < n; ++i) queues.push_back(dispatch_queue_create("com.example.held", DISPATCH_QUEUE_SERIAL));
    // For SyncsOntoTheMainQueue, start itself waits on the main thread until every block has
    // arrived.
    GetParam().start(n, rendezvous, finished, queues);
    // Turning the main loop here is what serves the syncs onto the main queue; for the other ways
    // it only waits.
    EXPECT_TRUE(loop.runUntil([&] { return finished == n; }, 60.0)) << finished << " of " << n << " finished";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HeldWorkersTest,
    ::testing::Values(
        HeldWorkers{"SerialQueuesWaitingForEachOther",
                    [](int, Rendezvous& r, std::atomic<int>& finished, std::vector<dispatch_queue_t>& queues) {
                        for (auto& q : queues)
                            dispatch_async(q, [&] {
                                // finished rises only if the rendezvous completed within its
                                // bound, so a pool that never grew leaves the count short of n.
                                if (r.arriveAndWait()) ++finished;
                            });
                    }},
        HeldWorkers{"GlobalBlocksWaitingForEachOther",
                    [](int n, Rendezvous& r, std::atomic<int>& finished, std::vector<dispatch_queue_t>&) {
                        // n blocks on one global queue, each holding a worker until all n run at
                        // once.
                        for (int i = 0; i < n; ++i)
                            dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
                                if (r.arriveAndWait()) ++finished;
                            });
                    }},
        // The busy queue's block goes on only once every other queue syncs onto it.
        HeldWorkers{"SyncsOntoOneBusyQueue",
                    [](int n, Rendezvous&, std::atomic<int>& finished, std::vector<dispatch_queue_t>& queues) {
                        // The last queue becomes the busy one and is removed from the list, so the
                        // remaining n-1 queues each sync onto it.
                        dispatch_queue_t busy = queues.back();
                        queues.pop_back();
                        dispatch_async(busy, [busy, n, &finished] {
                            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                            // Spins until all n-1 syncs are queued behind this block, or the
                            // deadline passes. Each of those syncs holds a worker, so the busy
                            // block needs n workers busy at once.
                            while (dispatch::pendingCount(busy) < static_cast<std::size_t>(n - 1) && std::chrono::steady_clock::now() < deadline)
                                std::this_thread::yield();
                            // Counts as finished only if every sync actually arrived, and together
                            // with the n-1 syncing blocks this brings finished to n.
                            if (dispatch::pendingCount(busy) == static_cast<std::size_t>(n - 1)) ++finished;
                        });
                        for (auto& q : queues)
                            dispatch_async(q, [busy, &finished] {
                                dispatch_sync(busy, [] {});
                                ++finished;
                            });
                    }},
        // The main thread turns its loop only once every block waits for it.
        HeldWorkers{"SyncsOntoTheMainQueue",
                    [](int, Rendezvous& r, std::atomic<int>& finished, std::vector<dispatch_queue_t>& queues) {
                        for (auto& q : queues)
                            dispatch_async(q, [&] {
                                // Arrives before the sync, so the main thread can tell when every
                                // block is about to wait on it.
                                r.arrive();
                                dispatch_sync(dispatch_get_main_queue(), [] {});
                                ++finished;
                            });
                        // start runs on the main thread. Waiting here keeps the loop from turning
                        // until all n blocks hold their workers; runUntil in the test body then
                        // serves their syncs.
                        EXPECT_TRUE(r.waitForAll());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each round submits three serial-queue blocks and one global block, and waits until ran has grown
// by exactly four.
TEST_F(DispatchTest, AWarmPoolStartsNoThreadForMoreDrains) {
    std::vector<dispatch_queue_t> queues;
    for (int i = 0; i < 3; ++i) queues.push_back(dispatch_queue_create("com.example.drained", DISPATCH_QUEUE_SERIAL));
    std::atomic<int> ran{0};
    auto round = [&] {
        const int before = ran;
        for (auto& q : queues) dispatch_async(q, [&] { ++ran; });
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] { ++ran; });
        return loop.runUntil([&] { return ran == before + 4; }, 10.0);
    };
    ASSERT_TRUE(round());
    // Threads counted after the first round; any rise past this comes from later rounds.
    const std::size_t warm = dispatch::threadsStarted();
    EXPECT_GE(warm, 1u);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(round()) << "round " << i;
    // Between drains the workers wait for more; at most the usual number (and
    // the watcher, on a machine too busy to take work at once) are ever started.
    EXPECT_LE(dispatch::threadsStarted(), dispatch::usualWorkerCount() + 1) << "started while warm: " << dispatch::threadsStarted() - warm;
}

// A child forked once the pool has workers has none of them: its queues must
// still run, not wait for workers the pool only remembers.
TEST_F(DispatchTest, AChildForkedAfterTheQueuesRanRunsItsOwn) {
#if defined(__SANITIZE_THREAD__)
    // Skipped under ThreadSanitizer.
    GTEST_SKIP() << "ThreadSanitizer starts no thread in a child of a process with threads";
#endif
    std::atomic<bool> warm{false};
    dispatch_async(queue, [&] { warm = true; });
    // Makes sure the pool has started workers before the fork, so the child inherits a pool that
    // remembers them.
    ASSERT_TRUE(loop.runUntil([&] { return warm.load(); }, 10.0));
    const std::string result = testing::runInChild([] {
        dispatch_queue_t own = dispatch_queue_create("com.example.child", DISPATCH_QUEUE_SERIAL);
        std::atomic<bool> ran{false};
        dispatch_async(own, [&] { ran = true; });
        // The child reports through its returned string; "stuck" means its block never ran within
        // 30 seconds.
        return std::string(RunLoop::main().runUntil([&] { return ran.load(); }, 30.0) ? "ran" : "stuck");
    });
    EXPECT_EQ(result, "ran");
}

// --- manual mode ----------------------------------------------------------------------

TEST_F(ManualDispatchTest, NothingRunsUntilTheTestDrainsTheQueue) {
    std::vector<std::string> ran;
    dispatch_async(queue, [&] { ran.push_back("first"); });
    dispatch_async(queue, [&] {
        ran.push_back("second");
        dispatch_async(queue, [&] { ran.push_back("added"); });
    });
    // Advancing the loop runs nothing in manual mode; only drainOne and drainAll run blocks.
    loop.advance(10);
    EXPECT_TRUE(ran.empty());
    // Two, not three: the block that adds "added" has not run yet.
    EXPECT_EQ(dispatch::pendingCount(queue), 2u);
    EXPECT_TRUE(dispatch::drainOne(queue));
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    // drainAll also runs blocks submitted while it drains: "second" queues "added", and both are
    // counted in the 2.
    EXPECT_EQ(dispatch::drainAll(queue), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "added"}));
    // An empty queue gives false rather than throwing.
    EXPECT_FALSE(dispatch::drainOne(queue));
}

TEST_F(ManualDispatchTest, ATestChoosesWhichQueueGoesFirst) {
    dispatch_queue_t a = queue, b = dispatch_queue_create("com.example.other", DISPATCH_QUEUE_SERIAL);
    std::string order;
    auto submitBoth = [&] {
        dispatch_async(a, [&] { order += "A"; });
        dispatch_async(b, [&] { order += "B"; });
    };
    submitBoth();
    dispatch::drainAll(a);
    dispatch::drainAll(b);
    submitBoth();
    dispatch::drainAll(b);
    dispatch::drainAll(a);
    // Draining a then b, then b then a, gives "ABBA"; manual mode lets the test fix the order
    // across queues.
    EXPECT_EQ(order, "ABBA");
}

TEST_F(ManualDispatchTest, GlobalQueuesWaitForTheTestToo) {
    dispatch_queue_t global = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
    int ran = 0;
    dispatch_async(global, [&] { ++ran; });
    dispatch_async(global, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(dispatch::drainAll(global), 2u);
    EXPECT_EQ(ran, 2);
}

TEST_F(ManualDispatchTest, TheModeIsChosenBeforeAnyBlockIsSubmitted) {
    dispatch_async(queue, [] {});
    // The rejected call leaves the mode as it was.
    EXPECT_THROW(dispatch::setMode(dispatch::Mode::threaded), std::logic_error);
    EXPECT_EQ(dispatch::mode(), dispatch::Mode::manual);
    // Drains the submitted block so it does not stay outstanding after the test.
    dispatch::drainAll(queue);
}

// Every way of draining the writes before each read gives the reads the same
// answers: a read waits for exactly the writes submitted before it.
TEST_F(ManualDispatchTest, ReadsSeeTheSameValuesWhateverTheInterleaving) {
    // Each string is a sequence of writes (w) and reads (r).
    for (std::string mix : {"wr", "wwr", "wrwr", "rwwwr", "wwrwwr", "wwwrrw"}) {
        int reads = 0;
        std::vector<int> writesBefore;  // per read: how many writes precede it
        int writes = 0;
        for (char c : mix) {
            if (c == 'w') {
                ++writes;
            } else {
                writesBefore.push_back(writes);
                ++reads;
            }
        }
        // Every schedule: before read r, drain d_r blocks, 0 <= d_r <= writesBefore[r].
        std::vector<int> schedule(reads, 0);
        for (;;) {
            GuardedRecord record(queue);
            std::vector<int> seen, expected;
            int w = 0, r = 0;
            for (char c : mix) {
                if (c == 'w') {
                    record.write(++w);
                    continue;
                }
                // Some of these drains may find the queue already empty because earlier drains
                // emptied it; drainOne then simply returns false.
                for (int d = 0; d < schedule[r]; ++d) dispatch::drainOne(queue);
                auto [a, b] = record.read();
                EXPECT_EQ(a, -b) << mix;
                seen.push_back(a);
                // Every write submitted so far, whatever was drained by hand, must be visible,
                // because the read's sync runs after them.
                expected.push_back(w);
                ++r;
            }
            // Empties the queue before record goes out of scope, since blocks still queued hold
            // record's this.
            dispatch::drainAll(queue);
            EXPECT_EQ(seen, expected) << mix;
            int i = 0;
            while (i < reads && ++schedule[i] > writesBefore[i]) schedule[i++] = 0;
            if (i == reads) break;
        }
    }
}

// --- delayed blocks, once ---------------------------------------------------------------

TEST_F(DispatchTest, DelayedBlocksOnAWorkerQueueRunWhenTheVirtualClockPassesTheirTime) {
    std::atomic<bool> ran{false};
    std::atomic<std::int64_t> ranAt{0};
    // The due time read before dispatch_after, used to check that the block never ran early.
    std::int64_t due = clock::nowNanos() + 1000000000;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC), queue, [&] {
        ranAt = clock::nowNanos();
        ran = true;
    });
    loop.advance(0.999);
    // The sync runs after whatever the timer has handed to the queue, so ran can be checked
    // without a race.
    dispatch_sync(queue, [] {});  // whatever was handed to the queue has run
    EXPECT_FALSE(ran);
    loop.advance(0.001);
    dispatch_sync(queue, [] {});
    EXPECT_TRUE(ran);
    // The block saw the virtual clock at or past the due time.
    EXPECT_GE(ranAt.load(), due);
}

TEST_F(ManualDispatchTest, DelayedBlocksReachTheQueueOnlyAtTheirTime) {
    bool ran = false;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 2 * NSEC_PER_SEC), queue, [&] { ran = true; });
    loop.advance(1.999);
    // In manual mode a delayed block is not even pending until its time comes; it is handed to the
    // queue only then.
    EXPECT_EQ(dispatch::pendingCount(queue), 0u);
    loop.advance(0.001);
    EXPECT_EQ(dispatch::pendingCount(queue), 1u);
    // Pending is not the same as run: the test still has to drain it.
    EXPECT_FALSE(ran);
    dispatch::drainAll(queue);
    EXPECT_TRUE(ran);
}

// An object's own queue goes with it: a queue let go runs what it was given,
// delayed blocks too, and is then freed.
TEST_F(DispatchTest, AQueueLetGoRunsItsBlocksAndThenGoes) {
    // The live count before the test, so queues left by other code do not affect the check.
    const std::size_t before = dispatch::liveQueueCount();
    std::atomic<int> ran{0};
    for (int i = 0; i < 50; ++i) {
        // The handle goes out of scope at the end of each pass; the queue must still run its
        // blocks, including the delayed one.
        dispatch_queue_t own = dispatch_queue_create("com.example.own", DISPATCH_QUEUE_SERIAL);
        for (int block = 0; block < 3; ++block) dispatch_async(own, [&] { ++ran; });
        dispatch_after(dispatch_time(DISPATCH_TIME_NOW, NSEC_PER_SEC), own, [&] { ++ran; });
    }
    // The queues stay alive while they still have blocks.
    EXPECT_GT(dispatch::liveQueueCount(), before);
    loop.advance(1);
    // 50 queues times four blocks is 200. Each queue must both run its blocks and be freed.
    EXPECT_TRUE(loop.runUntil([&] { return ran == 200 && dispatch::liveQueueCount() == before; }, testing::kRealTimeBound))
        << ran << " blocks ran, " << dispatch::liveQueueCount() - before << " queues left";
}

TEST_F(ManualDispatchTest, AQueueLetGoWithBlocksNoTestDrainedLeavesNoneOutstanding) {
    const std::size_t before = dispatch::liveQueueCount();
    bool ran = false;
    {
        dispatch_queue_t own = dispatch_queue_create("com.example.own", DISPATCH_QUEUE_SERIAL);
        dispatch_async(own, [&] { ran = true; });
        // The undrained block is counted as outstanding while the queue lives.
        EXPECT_EQ(dispatch::outstandingBlocks(), 1u);
    }
    // Letting the queue go in manual mode drops its block without running it.
    EXPECT_FALSE(ran);
    EXPECT_EQ(dispatch::outstandingBlocks(), 0u);
    EXPECT_EQ(dispatch::liveQueueCount(), before);
}

TEST_F(DispatchTest, OnceRunsItsBlockOnceUnderRacingThreads) {
    // static so it has the initial state dispatch_once expects.
    static dispatch_once_t once;
    std::atomic<int> made{0};
    // A plain int: a thread only reads 42 if dispatch_once makes the block's writes visible to
    // every caller that returns from it.
    int value = 0;  // published by the guard
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            dispatch_once(&once, [&] {
                ++made;
                value = 42;
            });
            // wrong counts a thread that returned from dispatch_once before seeing the value set.
            if (value != 42) ++wrong;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(wrong.load(), 0);
}

// --- current queue and the main thread -------------------------------------------------

TEST_F(DispatchTest, AThreadKnowsWhichQueuesItIsRunning) {
    dispatch_queue_t other = dispatch_queue_create("com.example.other", DISPATCH_QUEUE_SERIAL);
    dispatch_queue_t global = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0);
    // The test body runs on the main thread, which counts as running the main queue.
    EXPECT_TRUE(dispatch_queue_is_current(dispatch_get_main_queue()));
    EXPECT_FALSE(dispatch_queue_is_current(queue));
    std::atomic<bool> onQueue{false}, onOther{true}, bothInSync{false}, onMain{true}, mainThread{true}, onGlobal{false};
    dispatch_async(queue, [&] {
        onQueue = dispatch_queue_is_current(queue);
        onOther = dispatch_queue_is_current(other);
        onMain = dispatch_queue_is_current(dispatch_get_main_queue());
        mainThread = NSThread::isMainThread();
        // Inside a sync onto other, the thread is still running queue, so both queues count as
        // current.
        dispatch_sync(other, [&] { bothInSync = dispatch_queue_is_current(queue) && dispatch_queue_is_current(other); });
    });
    // The sync onto a global queue runs on this thread, and that queue counts as current for the
    // block.
    dispatch_sync(global, [&] { onGlobal = dispatch_queue_is_current(global); });
    // Waits behind the async block, so its flags are all set before they are checked.
    dispatch_sync(queue, [] {});
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(onOther);
    EXPECT_TRUE(bothInSync);
    EXPECT_FALSE(onMain);
    EXPECT_FALSE(mainThread);
    EXPECT_TRUE(onGlobal);
    EXPECT_FALSE(dispatch_queue_is_current(queue));
}

// Each block arrives, then waits up to the bound for the other; on a serial queue the first would
// time out alone.
TEST_F(DispatchTest, GlobalQueuesRunTheirBlocksSideBySide) {
    // Each block waits for the other: only a concurrent queue finishes both.
    dispatch_queue_t global = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
    std::mutex m;
    std::condition_variable cv;
    int arrived = 0;
    std::atomic<int> finished{0};
    for (int i = 0; i < 2; ++i) {
        dispatch_async(global, [&] {
            bool both;
            {
                std::unique_lock lock(m);
                ++arrived;
                cv.notify_all();
                both = cv.wait_for(lock, std::chrono::duration<double>(testing::kRealTimeBound), [&] { return arrived == 2; });
            }
            if (both) ++finished;  // last: the test may end at once
        });
    }
    EXPECT_TRUE(loop.runUntil([&] { return finished == 2; }, testing::kRealTimeBound));
}

// The worker's sync onto the main queue can only run when the main thread turns its loop in
// runUntil.
TEST_F(DispatchTest, AWorkersSyncOntoTheMainQueueRunsWhenTheLoopTurns) {
    std::atomic<bool> done{false};
    bool ranOnMain = false;
    // Written by the main-queue block and then by the worker; the atomic done, read by runUntil,
    // makes the final write visible here.
    int steps = 0;  // written on the main thread, then by the worker after its sync
    dispatch_async(queue, [&] {
        dispatch_sync(dispatch_get_main_queue(), [&] {
            ranOnMain = NSThread::isMainThread();
            steps = 1;
        });
        steps = 2;
        done = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, testing::kRealTimeBound));
    EXPECT_TRUE(ranOnMain);
    // 2, not 1: the sync returned to the worker, which then went on.
    EXPECT_EQ(steps, 2);
}

// Items added during a turn run after it: the operation was added before the block, so it runs
// first, and runDue runs both.
TEST_F(DispatchTest, MainOperationsRunAfterTheCurrentTurnInOrderWithMainQueueBlocks) {
    std::vector<std::string> ran;
    dispatch_async(dispatch_get_main_queue(), [&] {
        NSOperationQueue::mainQueue()->addOperationWithBlock([&] { ran.push_back("operation"); });
        dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("block"); });
        ran.push_back("turn");
    });
    loop.runDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"turn", "operation", "block"}));

    std::atomic<bool> fromWorker{false};
    // An operation added from a worker still runs on the main thread.
    dispatch_async(queue, [&] { NSOperationQueue::mainQueue()->addOperationWithBlock([&] { fromWorker = NSThread::isMainThread(); }); });
    EXPECT_TRUE(loop.runUntil([&] { return fromWorker.load(); }, testing::kRealTimeBound));
}

class Recorder : public NSObject {
public:
    std::vector<std::string> log;  // main thread only
};
// The selector used to call the method registered on Recorder.
inline constexpr Sel<void(id, Value)> record_{"record:"};

TEST_F(DispatchTest, PerformsOnTheMainThreadWaitOrNot) {
    // Registers record: on the class, logging the string with the thread it ran on.
    ClassBuilder<Recorder>("Recorder", "NSObject").method(record_, [](id self, Value v) {
        as<Recorder>(self)->log.push_back(v.string() + (NSThread::isMainThread() ? "@main" : "@worker"));
    });
    auto target = alloc("Recorder");
    auto& log = as<Recorder>(target)->log;
    // Without waiting, the call is queued for a later turn of the loop.
    performSelectorOnMainThread(target, record_, Value("later"), false);
    // With waiting, on the main thread, the call runs at once, so "now" is logged before "later".
    performSelectorOnMainThread(target, record_, Value("now"), true);
    EXPECT_EQ(log, (std::vector<std::string>{"now@main"}));
    loop.runDue();
    EXPECT_EQ(log, (std::vector<std::string>{"now@main", "later@main"}));

    std::atomic<bool> returned{false};
    std::size_t seenOnReturn = 0;
    dispatch_async(queue, [&] {
        performSelectorOnMainThread(target, record_, Value("waited"), true);
        // The waiting perform has run on the main thread before returning, so log is not being
        // written while it is read here.
        seenOnReturn = log.size();  // the main thread is waiting in runUntil
        returned = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return returned.load(); }, testing::kRealTimeBound));
    // "now", "later" and "waited".
    EXPECT_EQ(seenOnReturn, 3u);
    EXPECT_EQ(log.back(), "waited@main");
}

// --- a sync onto the main queue from a queue the main thread waits for ------------------------

TEST(SyncOntoWaitingMainThread, IsReportedWithTheQueuesLabel) {
    // The threadsafe style re-runs the test in a fresh process, so the forked child starts without
    // the parent's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The main thread syncs onto the queue while the queue's block, once that sync is pending,
    // syncs onto the main queue; each waits for the other, and the dispatch layer must report it
    // with the queue's label.
    EXPECT_DEATH(
        {
            RunLoop::main().adoptCurrentThread();
            dispatch_queue_t queue = dispatch_queue_create("com.example.waited", DISPATCH_QUEUE_SERIAL);
            dispatch_async(queue, [queue] {
                // Until the main thread's sync waits behind this block.
                for (int i = 0; i < 1000000 && dispatch::pendingCount(queue) == 0; ++i) std::this_thread::yield();
                dispatch_sync(dispatch_get_main_queue(), [] {});
            });
            dispatch_sync(queue, [] {});
        },
        "queue \"com.example.waited\", which the main thread is waiting for");
}

// --- a sync onto the running queue --------------------------------------------------------

struct SelfSync {
    const char* name;
    const char* label;
    std::function<void(dispatch_queue_t, dispatch_queue_t)> run;  // a serial queue and another one
};

// No device root: the dying child would leave it behind.
class SyncOntoCurrentQueueTest : public ::testing::TestWithParam<SelfSync> {};

TEST_P(SyncOntoCurrentQueueTest, IsReportedWithTheQueuesLabel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Queues are created in the test, not a fixture, so nothing outside the dying child is left
    // behind.
    dispatch_queue_t queue = dispatch_queue_create("com.example.state", DISPATCH_QUEUE_SERIAL);
    dispatch_queue_t other = dispatch_queue_create("com.example.other", DISPATCH_QUEUE_SERIAL);
    // The message names the queue the thread already owns.
    std::string pattern = std::string("dispatch_sync called on queue already owned by current thread: \"") + GetParam().label + "\"";
    EXPECT_DEATH(GetParam().run(queue, other), pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncOntoCurrentQueueTest,
    ::testing::Values(
        SelfSync{"FromItsOwnBlock", "com.example.state",
                 [](dispatch_queue_t q, dispatch_queue_t) { dispatch_sync(q, [q] { dispatch_sync(q, [] {}); }); }},
        SelfSync{"FromAWorker", "com.example.state",
                 [](dispatch_queue_t q, dispatch_queue_t) {
                     // The self-sync happens on a worker thread; keeping the main loop turning
                     // gives the child time to die there.
                     dispatch_async(q, [q] { dispatch_sync(q, [] {}); });
                     RunLoop::main().runUntil([] { return false; }, 30.0);
                 }},
        SelfSync{"ThroughAnotherQueue", "com.example.state",
                 [](dispatch_queue_t q, dispatch_queue_t other) {
                     // The thread still owns q while it runs other's block, so the innermost sync
                     // onto q must be reported too.
                     dispatch_sync(q, [q, other] { dispatch_sync(other, [q] { dispatch_sync(q, [] {}); }); });
                 }},
        SelfSync{"MainQueueInATurnOfTheLoop", "com.apple.main-thread",
                 [](dispatch_queue_t, dispatch_queue_t) {
                     dispatch_async(dispatch_get_main_queue(), [] { dispatch_sync(dispatch_get_main_queue(), [] {}); });
                     // Runs the main-queue block in a turn of the loop, where a sync onto the main
                     // queue is already owned.
                     RunLoop::main().runDue();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatchTest, TheMainThreadOutsideATurnRunsAMainQueueSyncAtOnce) {
    bool ran = false;
    // Outside a turn, the main thread runs the block at once instead of reporting a self-sync.
    dispatch_sync(dispatch_get_main_queue(), [&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace platform
