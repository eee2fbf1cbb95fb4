/*
 * A fixed-size pool of values guarded by a private serial dispatch queue. setUp stores the
 * capacity, makes the queue once and subscribes to memory warnings, and each warning empties the
 * pool on the main thread. addObject posts its work to that queue and returns at once, while
 * anyObject and removeAllObjects wait for the queue. Because the queue is serial, a take issued
 * after an add from the same thread sees that add. Before setUp there is no queue, so every
 * operation does nothing and anyObject answers nil.
 */
#include "adlib/foundation/cache_set.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/uikit/application.h"

namespace adlib {

namespace {

// Casts a runtime receiver to the C++ object. Each bridged method and the memory-warning block
// reach the pool through this.
YBXCacheSet* setOf(id self) { return as<YBXCacheSet>(self); }

}  // namespace

YBXCacheSet::~YBXCacheSet() {
    // Removes the subscription so no later warning looks for this pool; the weak reference in the
    // block covers a warning that is already running.
    if (observer_) NSNotificationCenter::defaultCenter()->removeObserver(observer_.get());
}

void YBXCacheSet::setUp(unsigned long long maxCapacity) {
    maxCapacity_ = maxCapacity;
    // The queue is made only once, so a second init keeps the queue and what it holds but still
    // takes the new capacity set just above.
    if (!lockQueue_) lockQueue_ = dispatch_queue_create("com.orvane.marlex.cache-set", DISPATCH_QUEUE_SERIAL);
    // A repeated setUp must not subscribe a second time, or one warning would empty the pool
    // twice.
    if (observer_) return;
    // Weak, so the notification centre's block never keeps the pool alive.
    WeakRef<Object> weakSelf(this);
    observer_ = NSNotificationCenter::defaultCenter()->addObserverForName(
        UIApplicationDidReceiveMemoryWarningNotification, Value(), [weakSelf](NSNotification*) {
            // Observed on the main operation queue.
            auto empty = [weakSelf] {
                if (Ref<Object> self = weakSelf.lock()) setOf(self.get())->removeAllObjects();
            };
            // Runs at once when already on the main thread, else hops there. Either way the
            // emptying, and so the release of every held value, happens on the main thread.
            if (NSThread::isMainThread())
                empty();
            else
                NSOperationQueue::mainQueue()->addOperationWithBlock(empty);
        });
}

void YBXCacheSet::addObject(const Value& object) {
    // Nil values are dropped, and so is every call made before setUp.
    if (object.isNil() || !lockQueue_) return;
    Ref<YBXCacheSet> self(this);
    dispatch_async(lockQueue_, [self, object = Value(object)]() mutable {
        std::vector<Value>& set = self->set_;
        // Takes a value only while below capacity and only if no equal value is held. For example,
        // with capacity 2 holding A and B, C is refused; with capacity 3 holding A, a second A is
        // refused.
        if (set.size() < self->maxCapacity_ && std::find(set.begin(), set.end(), object) == set.end()) {
            set.push_back(std::move(object));
            return;
        }
        // Refused: the object (a web view, say) may be the last reference, and goes on the main thread.
        dispatch_async(dispatch_get_main_queue(), [refused = std::move(object)] {});
    });
}

Value YBXCacheSet::anyObject() {
    Value taken;
    if (!lockQueue_) return taken;
    dispatch_sync(lockQueue_, [this, &taken] {
        if (set_.empty()) return;
        // Takes the value added last, so the pool works last-in first-out. An empty pool leaves
        // `taken` as a nil Value.
        taken = std::move(set_.back());
        set_.pop_back();
    });
    return taken;
}

void YBXCacheSet::removeAllObjects() {
    if (!lockQueue_) return;
    // The objects are let go here, not on the queue's thread.
    std::vector<Value> removed;
    dispatch_sync(lockQueue_, [this, &removed] { removed.swap(set_); });
}

void registerCacheSetClass() {
    ClassBuilder<YBXCacheSet>("YBXCacheSet", "NSObject")
        .method(sel::initWithMaxCapacity_,
                [](id self, unsigned long long capacity) {
                    // An init send ends up here; it answers the same receiver, so init through
                    // this class never answers nil.
                    setOf(self)->setUp(capacity);
                    return Ref<Object>(self);
                })
        .method(sel::addObject_, [](id self, Value object) { setOf(self)->addObject(object); })
        .method(sel::anyObject, [](id self) { return setOf(self)->anyObject(); })
        .method(sel::removeAllObjects, [](id self) { setOf(self)->removeAllObjects(); })
        .method(sel::maxCapacity, [](id self) { return setOf(self)->maxCapacity(); });
}

}  // namespace adlib
