/*
 * Provides one clock for the process and a run loop of tasks on it. The clock is either the system
 * clock or a virtual one that moves only when told to, kept in nanoseconds since the reference
 * date. Tasks may be scheduled from any thread into a map ordered by due time and then posting
 * order, with an index from task id to map key for cancellation. runDue, runUntil and run take due
 * tasks by the current clock. advance and advanceTo step the virtual clock to each task's due time
 * before running it. On the main thread an external event loop, when set, is dispatched between
 * tasks and waited on. Mach time and NSDate read the same clock.
 */
#include "platform/foundation/run_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace platform {

// --- clock -------------------------------------------------------------------------

namespace clock {
namespace {
// Virtual time is kept in whole nanoseconds since the reference date, so that
// many small steps add up exactly.
struct State {
    // Atomic, so nowNanos reads it without the mutex on the real-clock path; the other fields are
    // touched only under mutex.
    std::atomic<bool> isVirtual{false};
    std::mutex mutex;
    std::int64_t virtualNow = 0;
    std::int64_t virtualStart = 0;
    // Set when state() first builds State, so real monotonic time counts from the first use of the
    // clock.
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};
State& state() {
    // Never freed, so the clock still works while static objects are destroyed at exit.
    static State* s = new State();
    return *s;
}
}  // namespace

namespace {
// Seconds as nanoseconds, saturated at a century either way (so that a sum
// of a time and a delay cannot overflow); NaN is 0.
std::int64_t saturatedNanos(double seconds) {
    // A century of 366-day years is 3162240000 s, or about 3.16e18 ns. Two such values still add
    // up below the int64 maximum of about 9.22e18.
    constexpr double kLimit = 100.0 * 366 * 86400;
    if (std::isnan(seconds)) return 0;
    // For example, 1.5 s gives 1500000000, and 1e12 s clamps to 3162240000000000000.
    return static_cast<std::int64_t>(std::llround(std::clamp(seconds, -kLimit, kLimit) * 1e9));
}
}  // namespace

std::int64_t toNanos(Date d) { return saturatedNanos(d.sinceReferenceDate); }
Date fromNanos(std::int64_t ns) { return Date{static_cast<double>(ns) / 1e9}; }

std::int64_t nowNanos() {
    auto& s = state();
    if (!s.isVirtual) {
        using namespace std::chrono;
        auto unixNs = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
        // Subtracting kUnixOffset whole seconds moves Unix nanoseconds onto the reference date
        // that Date counts from.
        return unixNs - static_cast<std::int64_t>(Date::kUnixOffset) * 1000000000LL;
    }
    std::lock_guard guard(s.mutex);
    return s.virtualNow;
}

void useVirtual(Date start) {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    // Both values are set together, so monotonic time restarts at its base when virtual time
    // begins.
    s.virtualNow = s.virtualStart = toNanos(start);
    s.isVirtual = true;
}

void useReal() { state().isVirtual = false; }

bool isVirtual() { return state().isVirtual; }

Date now() { return fromNanos(nowNanos()); }

// Moves the virtual clock; never backwards.
void setVirtualNanos(std::int64_t ns) {
    auto& s = state();
    std::lock_guard guard(s.mutex);
    if (ns > s.virtualNow) s.virtualNow = ns;
}

std::uint64_t monotonicNanoseconds() {
    auto& s = state();
    std::int64_t elapsed;
    if (s.isVirtual) {
        std::lock_guard guard(s.mutex);
        elapsed = s.virtualNow - s.virtualStart;
    } else {
        elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - s.realStart).count();
    }
    // The added second keeps the first reading above zero.
    return static_cast<std::uint64_t>(elapsed) + 1000000000ULL;
}
}  // namespace clock

namespace {
// Zero, negative and NaN delays all give 0 (NaN > 0 is false), so such a task is due at once.
std::int64_t delayNanos(double seconds) { return seconds > 0 ? clock::saturatedNanos(seconds) : 0; }
// `now` moved on by a delay (never negative), saturated at the end of time.
std::int64_t laterBy(std::int64_t now, std::int64_t delay) {
    std::int64_t later = 0;
    // For example, a delay that carries the time past the int64 maximum gives that maximum: a due
    // time no advance ever passes.
    if (__builtin_add_overflow(now, delay, &later)) return std::numeric_limits<std::int64_t>::max();
    return later;
}
}  // namespace

std::uint64_t mach_absolute_time() { return clock::monotonicNanoseconds(); }

// Mach time here is already in nanoseconds, so the timebase is 1/1.
kern_return_t mach_timebase_info(mach_timebase_info_data_t* info) {
    info->numer = 1;
    info->denom = 1;
    return KERN_SUCCESS;
}

// --- run loop ------------------------------------------------------------------------

namespace {
// How deep the calling thread is in tasks of the loop.
thread_local int taskDepth = 0;
// The main thread's turns; a task run nested in another is part of its turn.
std::atomic<std::uint64_t> turnCount{0};

void runTask(RunLoop::Task& task) {
    // Only the outermost task on a thread counts a turn; a task run from inside another adds none.
    if (taskDepth == 0) turnCount.fetch_add(1, std::memory_order_relaxed);
    ++taskDepth;
    // Leave undoes the increment even when the task throws, so the depth stays balanced.
    struct Leave {
        ~Leave() { --taskDepth; }
    } leave;
    task();
}
}  // namespace

struct RunLoop::Impl {
    struct Entry {
        Task task;
        const void* owner;
        std::string tag;
    };
    using Key = std::pair<std::int64_t, std::uint64_t>;  // (due in nanoseconds, posting order)

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Ordered by key, so begin() is the earliest task, and equal due times run in posting order.
    std::map<Key, Entry> tasks;
    std::unordered_map<TaskId, Key> index;
    std::uint64_t nextSeq = 1;
    // The constructing thread counts as main until adoptCurrentThread moves it.
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
    std::atomic<ExternalEventLoop*> external{nullptr};
    std::function<void()> clockMoved;  // main thread only
    bool stopped = false;

    // Takes the earliest task due at or before `limit`.
    bool takeDue(std::int64_t limit, Key* key, Entry* entry) {
        std::lock_guard guard(mutex);
        if (tasks.empty() || tasks.begin()->first.first > limit) return false;
        auto it = tasks.begin();
        *key = it->first;
        *entry = std::move(it->second);
        index.erase(it->first.second);
        tasks.erase(it);
        return true;
    }
};

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : impl_(new Impl()) {}

RunLoop::TaskId RunLoop::schedule(double delay, Task task, const void* owner, std::string tag) {
    std::int64_t due = laterBy(clock::nowNanos(), delayNanos(delay));
    TaskId id;
    {
        std::lock_guard guard(impl_->mutex);
        // The id is the sequence number, starting at 1; that is why index can hold it alongside
        // the key.
        id = impl_->nextSeq++;
        Impl::Key key{due, id};
        impl_->tasks.emplace(key, Impl::Entry{std::move(task), owner, std::move(tag)});
        impl_->index.emplace(id, key);
    }
    // Wakes a waiting run or runUntil, and the external loop, so a sooner task shortens their
    // wait.
    impl_->wake.notify_all();
    if (ExternalEventLoop* external = impl_->external) external->wakeUp();
    return id;
}

void RunLoop::cancel(TaskId task) {
    // Declared before the guard, so it is destroyed after the guard unlocks.
    Task dropped;  // destroyed outside the lock: it may release objects
    std::lock_guard guard(impl_->mutex);
    auto it = impl_->index.find(task);
    // An unknown, already run or already cancelled id does nothing.
    if (it == impl_->index.end()) return;
    auto t = impl_->tasks.find(it->second);
    dropped = std::move(t->second.task);
    impl_->tasks.erase(t);
    impl_->index.erase(it);
}

void RunLoop::cancelOwner(const void* owner, std::string_view tag) {
    std::vector<Task> dropped;
    std::lock_guard guard(impl_->mutex);
    for (auto it = impl_->tasks.begin(); it != impl_->tasks.end();) {
        // The tag matches as a prefix: an empty tag matches every task of the owner, and "net"
        // matches "network".
        if (it->second.owner == owner && it->second.tag.compare(0, tag.size(), tag) == 0) {
            dropped.push_back(std::move(it->second.task));
            impl_->index.erase(it->first.second);
            it = impl_->tasks.erase(it);
        } else {
            ++it;
        }
    }
}

bool RunLoop::isScheduled(TaskId task) const {
    std::lock_guard guard(impl_->mutex);
    return impl_->index.count(task) != 0;
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard guard(impl_->mutex);
    return impl_->tasks.size();
}

bool RunLoop::hasDueTask() const {
    std::lock_guard guard(impl_->mutex);
    return !impl_->tasks.empty() && impl_->tasks.begin()->first.first <= clock::nowNanos();
}

bool RunLoop::nextDue(Date* when) const {
    std::lock_guard guard(impl_->mutex);
    if (impl_->tasks.empty()) return false;
    *when = clock::fromNanos(impl_->tasks.begin()->first.first);
    return true;
}

void RunLoop::advanceTo(Date when) { advanceToNanos(clock::toNanos(when)); }

void RunLoop::dispatchExternal() {
    if (ExternalEventLoop* external = impl_->external; external && isMainThread()) {
        if (taskDepth == 0) turnCount.fetch_add(1, std::memory_order_relaxed);
        external->dispatchReady();
    }
}

bool RunLoop::waitExternally(std::chrono::nanoseconds limit) {
    ExternalEventLoop* external = impl_->external;
    if (!external || !isMainThread()) return false;
    external->wait(std::max(limit, std::chrono::nanoseconds(0)));
    return true;
}

void RunLoop::setExternalEventLoop(ExternalEventLoop* loop) { impl_->external = loop; }

void RunLoop::setClockMovedHandler(std::function<void()> handler) { impl_->clockMoved = std::move(handler); }

void RunLoop::advanceToNanos(std::int64_t limit) {
    Impl::Key key;
    Impl::Entry entry;
    dispatchExternal();
    // Tasks that running tasks schedule, and that fall due by the limit, also run in this call.
    while (impl_->takeDue(limit, &key, &entry)) {
        // Each task sees now() equal to its due time. Since the virtual clock never moves back, an
        // overdue task sees the current time. For example, with the clock at 0, tasks due at 1 s
        // and 3 s, and a limit of 2 s, the first runs at 1 s, the clock ends at 2 s, and the 3 s
        // task waits.
        clock::setVirtualNanos(key.first);
        Task task = std::move(entry.task);
        runTask(task);
        dispatchExternal();
    }
    clock::setVirtualNanos(limit);
    if (impl_->clockMoved && isMainThread()) impl_->clockMoved();
}

void RunLoop::advance(double seconds) { advanceToNanos(laterBy(clock::nowNanos(), delayNanos(seconds))); }

void RunLoop::runDue() {
    Impl::Key key;
    Impl::Entry entry;
    dispatchExternal();
    // The clock is read again on each pass, so tasks that fall due meanwhile run too.
    while (impl_->takeDue(clock::nowNanos(), &key, &entry)) {
        Task task = std::move(entry.task);
        runTask(task);
        dispatchExternal();
    }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeout) {
    // realTimeout is wall time whatever the clock mode; with a timeout of zero or less, due tasks
    // run once and done is checked once.
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(realTimeout));
    for (;;) {
        runDue();
        if (done()) return true;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // `done` may come true on another thread without posting anything
        // here, so it is looked at again every millisecond.
        auto until = std::min<std::chrono::steady_clock::time_point>(deadline, now + std::chrono::milliseconds(1));
        // On the main thread with an external loop and nothing due, the wait happens there instead
        // of on the condition variable.
        if (!hasDueTask() && waitExternally(until - now)) continue;
        std::unique_lock lock(impl_->mutex);
        auto dueNow = [&] { return !impl_->tasks.empty() && impl_->tasks.begin()->first.first <= clock::nowNanos(); };
        // Returns early once a task is due; schedule's notify makes the predicate be checked
        // again.
        impl_->wake.wait_until(lock, until, dueNow);
    }
}

void RunLoop::run() {
    {
        std::lock_guard guard(impl_->mutex);
        // Clears an earlier stop, so this run lasts until a stop made while it runs.
        impl_->stopped = false;
    }
    for (;;) {
        runDue();
        if (impl_->external && isMainThread()) {
            std::int64_t wait = std::numeric_limits<std::int64_t>::max();
            {
                std::lock_guard guard(impl_->mutex);
                if (impl_->stopped) return;
                // An overdue task gives a wait of zero or less, so the loop runs again without
                // waiting.
                if (!impl_->tasks.empty()) wait = impl_->tasks.begin()->first.first - clock::nowNanos();
            }
            // At most one second, so stopped is checked again even when no task is pending.
            if (wait > 0) waitExternally(std::chrono::nanoseconds(std::min<std::int64_t>(wait, 1'000'000'000)));
            continue;
        }
        std::unique_lock lock(impl_->mutex);
        if (impl_->stopped) return;
        if (impl_->tasks.empty()) {
            // Sleeps until schedule or stop notifies.
            impl_->wake.wait(lock);
        } else {
            std::int64_t wait = impl_->tasks.begin()->first.first - clock::nowNanos();
            // A spurious or early wake only leads to another runDue pass.
            if (wait > 0) impl_->wake.wait_for(lock, std::chrono::nanoseconds(wait));
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard guard(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->wake.notify_all();
    // Breaks an external wait, so run sees stopped.
    if (ExternalEventLoop* external = impl_->external) external->wakeUp();
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread.load(); }

bool RunLoop::isRunningTask() const { return taskDepth > 0; }

std::uint64_t RunLoop::turns() const { return turnCount.load(std::memory_order_relaxed); }

// From here on, the external loop and the clock-moved handler act only for the calling thread.
void RunLoop::adoptCurrentThread() { impl_->mainThread = std::this_thread::get_id(); }

// --- threads and dates -------------------------------------------------------------------

bool NSThread::isMainThread() { return RunLoop::main().isMainThread(); }

void NSThread::sleepForTimeInterval(double seconds) {
    // On the main thread under virtual time, sleeping moves the clock forward without blocking or
    // running tasks; other threads sleep in real time.
    if (clock::isVirtual() && isMainThread()) {
        clock::setVirtualNanos(laterBy(clock::nowNanos(), delayNanos(seconds)));
        return;
    }
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Date NSDate::date() { return clock::now(); }
// Measured from clock::now, so it follows virtual time when that is in use.
Date NSDate::dateWithTimeIntervalSinceNow(double seconds) { return clock::now().addingTimeInterval(seconds); }
double NSDate::timeIntervalSinceNow(Date d) { return d.timeIntervalSinceDate(clock::now()); }

}  // namespace platform
