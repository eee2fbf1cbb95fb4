/*
 * Builds ad request URLs through one hidden page and hands the answers back to the objects that
 * asked. A requester queued by buildAdURL waits on the lock queue until the active page has
 * finished a load. A requester then gets a decimal request ID, and its parameters go to the page
 * as a script command. The page's answers come back through the handler methods, which look the
 * requester up by that ID and call it on the main queue. A deadline turns an unanswered request
 * into a failure. All shared state lives on lockQueue_: the waiting list, sent requests by ID, the
 * constants reload flag, the refresh time, the sampling intervals and a bounded list of
 * still-running viewability pages.
 */
#include "adlib/pipeline/sdk_core_controller.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "adlib/foundation/absolute_time.h"
#include "adlib/foundation/application.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/string_utilities.h"
#include "adlib/pipeline/request.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/number_formatter.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/network/url.h"

namespace adlib {

namespace {

// Stored with release only after the main thread has made and set up the controller, so a reader
// that acquires a non-null pointer sees a finished setUp.
std::atomic<YBXSDKCoreController*> sharedController{nullptr};

YBXSDKCoreController* controllerOf(id self) { return as<YBXSDKCoreController>(self); }

// Wraps a JSON argument into a call statement: function "f" with JSON "{}" gives "f({});".
std::string command(std::string_view function, std::string_view json) { return format("%@(%@);", function, json); }

// Whether the requester still waits for the request of that id: one that has
// asked again since (or gave up) names another id, or none yet.
bool awaits(id requester, const Value& requestID) {
    // A nil ID always passes, because failures from the waiting list carry none, and so does a
    // requester without requestID. For example, a requester that asked with "3" and then with "4"
    // ignores the late deadline failure for "3".
    return requestID.isNil() || !respondsToSelector(requester, sel::requestID.name) || sel::requestID(requester) == requestID;
}

// The requester's method, on the main queue, when the requester is still
// there and, for an answer or deadline of a request, still waits for it.
template <class Call>
void deliver(const WeakRef<Object>& requester, const Value& requestID, SEL selector, Call call) {
    // The checks run when the block runs on the main queue, not when it is queued, because the
    // requester may ask again or go away in between.
    dispatch_async(dispatch_get_main_queue(), [requester, requestID, selector, call] {
        Ref<Object> target = requester.lock();
        if (target && respondsToSelector(target.get(), selector.name) && awaits(target.get(), requestID)) call(target.get());
    });
}

void deliverFailure(const WeakRef<Object>& requester, const Value& requestID = Value()) {
    deliver(requester, requestID, sel::failedJavaScriptFile, [](id target) { sel::failedJavaScriptFile(target); });
}

// Requesters belong to the main thread: a reference taken on a queue is let go
// on the main queue, so that a requester its owner dropped meanwhile is never
// destroyed here.
void releaseOnMain(Ref<Object> held) {
    // The captured reference is destroyed with the block, on the main queue.
    if (held) dispatch_async(dispatch_get_main_queue(), [held = std::move(held)] {});
}

// A constant that is there and says something.
bool isNonEmpty(const Value& value) { return value.isString() && !value.string().empty(); }

}  // namespace

YBXSDKCoreController* YBXSDKCoreController::sharedInstance() {
    // Once the controller is published, later calls return without touching the main thread.
    if (YBXSDKCoreController* c = sharedController.load(std::memory_order_acquire)) return c;
    // Its page is a web view: the controller is made on the main thread.
    RunSynchronouslyOnMainThread([] {
        static std::once_flag once;
        // call_once keeps callers that raced past the fast path from making a second controller.
        std::call_once(once, [] {
            Ref<Object> made = sel::init(alloc("YBXSDKCoreController"));
            sharedController.store(as<YBXSDKCoreController>(made.leak()), std::memory_order_release);  // kept for the process
        });
    });
    return sharedController.load(std::memory_order_acquire);
}

void YBXSDKCoreController::setUp() {
    // Two serial queues: one guards state, the other takes requesters' parameters off the main
    // thread, one request at a time.
    lockQueue_ = dispatch_queue_create("com.orvane.marlex.sdk-core-controller", DISPATCH_QUEUE_SERIAL);
    requestURLQueue_ = dispatch_queue_create("com.orvane.marlex.sdk-core-controller-url", DISPATCH_QUEUE_SERIAL);
    activeSDKCoreWebView_ = as<YBXSDKCoreWebView>(sel::init(alloc("YBXSDKCoreWebView")).get());
    // The page's message handler reports to this controller, which is how loadAdParameters, loadAd
    // and loadSDKConstants are reached.
    if (activeSDKCoreWebView_) activeSDKCoreWebView_->handler()->delegate_ = this;
}

void YBXSDKCoreController::buildAdURL(id requester) {
    if (!requester) return;
    Ref<YBXSDKCoreController> self(this);
    WeakRef<Object> weakRequester(requester);
    // One block: the reload is decided (and a reloaded page is loading) before
    // the requester waits, so an old failure never reaches it.
    dispatch_async(lockQueue_, [self, weakRequester] {
        // Deciding a reload first means a page that fails now is already reloading when this
        // requester joins the list.
        self->refreshOnLockQueue();
        self->appendWaitingRequester(weakRequester);
        self->observeSDKCoreWebViewForSDKCoreLoadRequestCompleted();
    });
}

void YBXSDKCoreController::refreshActiveWebViewSDKCore() {
    Ref<YBXSDKCoreController> self(this);
    dispatch_async(lockQueue_, [self] { self->refreshOnLockQueue(); });
}

void YBXSDKCoreController::refreshOnLockQueue() {
    if (!activeSDKCoreWebView_) return;
    const std::uint64_t now = YBXAbsoluteTimeInMilliseconds();
    const long long state = activeSDKCoreWebView_->state();
    // The first test keeps the unsigned subtraction from wrapping when the stored time is ahead of
    // now; such a page counts as fresh. A stored time of 0 makes any page stale once now reaches
    // kYBXSDKCoreRefreshAge.
    const bool stale = now >= lastWebViewRefreshTimestamp_ && now - lastWebViewRefreshTimestamp_ >= kYBXSDKCoreRefreshAge;
    const bool reload = state == YBXSDKCoreWebViewStateNotLoaded || state == YBXSDKCoreWebViewStateFailed ||
                        ((state == YBXSDKCoreWebViewStateLoading || state == YBXSDKCoreWebViewStateLoaded) && stale);
    if (!reload) return;
    // Makes the next finished load ask the page for its constants again.
    SDKConstantsNeedReload_ = true;
    activeSDKCoreWebView_->refreshSDKCore();
    lastWebViewRefreshTimestamp_ = now;
}

void YBXSDKCoreController::appendWaitingRequester(const WeakRef<Object>& requester) {
    if (requester.expired()) return;
    // Waiting once is enough: one wait gets one request.
    auto& waiting = pendingActiveWebViewLoadDelegates_;
    // WeakRef equality finds the same requester, so a second buildAdURL before the load finishes
    // adds nothing.
    if (std::find(waiting.begin(), waiting.end(), requester) != waiting.end()) return;
    waiting.push_back(requester);
}

void YBXSDKCoreController::observeSDKCoreWebViewForSDKCoreLoadRequestCompleted() {
    // The notification fires once; didFinishLoading registers again while requesters still wait.
    if (activeSDKCoreWebView_) activeSDKCoreWebView_->addObserverForOneTimeNotification(this);
}

void YBXSDKCoreController::didFinishLoadingSDKCoreInSDKCoreWebView(YBXSDKCoreWebView* page) {
    // Finished loads of viewability pages or a replaced page are ignored.
    if (!page || page != activeSDKCoreWebView_.get()) return;
    std::vector<WeakRef<Object>> failed;
    bool observeAgain = false;
    dispatch_sync(lockQueue_, [&] {
        // Constants are asked for once per reload; loadSDKConstants clears the flag when they
        // arrive.
        if (SDKConstantsNeedReload_ && page->state() == YBXSDKCoreWebViewStateLoaded) {
            Value version(YBXRequest::sdkVersion());
            page->executeJavaScriptCommand(command("KESTRA_getSdkConstants", dictionaryToJSONString(Value{{"js", version}})));
        }
        auto& waiting = pendingActiveWebViewLoadDelegates_;
        // State is read again on each pass. If the page has gone back to Loading, the rest stay
        // queued for the next notification.
        while (!waiting.empty()) {
            const long long state = page->state();
            if (state == YBXSDKCoreWebViewStateLoading) break;
            WeakRef<Object> requester = std::move(waiting.front());
            waiting.erase(waiting.begin());
            if (state == YBXSDKCoreWebViewStateNotLoaded || state == YBXSDKCoreWebViewStateFailed)
                failed.push_back(std::move(requester));
            else if (state == YBXSDKCoreWebViewStateLoaded)
                requestURLForRequester(std::move(requester));
        }
        // A page that has never loaded gets time 0, so the next refresh reloads it even while it
        // is still loading.
        if (!page->hasSDKCoreLoadedAtLeastOnce()) lastWebViewRefreshTimestamp_ = 0;
        observeAgain = !waiting.empty();
    });
    // Failures are delivered outside the sync block with no ID, so awaits lets them through.
    for (const WeakRef<Object>& requester : failed) deliverFailure(requester);
    if (observeAgain) observeSDKCoreWebViewForSDKCoreLoadRequestCompleted();
}

void YBXSDKCoreController::asynchronouslyRequestURLForDelegate(id requester) {
    if (requester) requestURLForRequester(WeakRef<Object>(requester));
}

void YBXSDKCoreController::requestURLForRequester(WeakRef<Object> weakRequester) {
    if (weakRequester.expired()) return;
    Ref<YBXSDKCoreController> self(this);
    dispatch_async(requestURLQueue_, [self, weakRequester] {
        // The requester is held only while its request is built, then released on the main queue.
        Ref<Object> held = weakRequester.lock();
        if (!held) return;
        self->sendRequest(held.get(), weakRequester);
        releaseOnMain(std::move(held));
    });
}

// On the request queue: the parameters are asked for here, off the main thread.
void YBXSDKCoreController::sendRequest(id requester, const WeakRef<Object>& weakRequester) {
    Ref<YBXSDKCoreController> self(this);
    // Each request gets the next counter value as decimal text, for example "0", "1", "2".
    const std::string requestID = format("%lu", static_cast<unsigned long>(requestID_++));
    // Set before the parameters are asked for, so awaits can later match answers against the
    // newest ID.
    if (respondsToSelector(requester, sel::setRequestID_.name)) sel::setRequestID_(requester, Value(requestID));
    const Value parameters = respondsToSelector(requester, sel::requestParameters.name) ? sel::requestParameters(requester) : Value();
    const Value json = adRequestParameterJSONFromParameters(parameters);
    // Without a dictionary, or when the JSON comes out empty, the requester hears
    // invalidJavaScriptRequest under its new ID.
    if (!isNonEmpty(json)) {
        // Sent, it would never be answered.
        deliver(weakRequester, Value(requestID), sel::invalidJavaScriptRequest, [](id target) { sel::invalidJavaScriptRequest(target); });
        return;
    }
    // Recorded before the command is queued, so no answer comes before its record.
    dispatch_async(lockQueue_, [self, weakRequester, requestID] {
        auto& sent = self->pendingBuildAdURLDelegates_;
        // A requester awaits its latest request only; an older answer reaches nobody.
        std::erase_if(sent, [&](const auto& entry) { return entry.second.expired() || entry.second == weakRequester; });
        if (weakRequester.expired()) return;
        sent[requestID] = weakRequester;
        // The deadline runs on the lock queue. When the answer has already taken the entry, find
        // fails and nothing is delivered.
        dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<std::int64_t>(kYBXSDKCoreRequestDeadline * NSEC_PER_SEC)),
                       self->lockQueue_, [self, requestID] {
                           auto found = self->pendingBuildAdURLDelegates_.find(requestID);
                           if (found == self->pendingBuildAdURLDelegates_.end()) return;
                           WeakRef<Object> late = std::move(found->second);
                           self->pendingBuildAdURLDelegates_.erase(found);
                           // The ID is passed along, so a requester that has asked again since
                           // ignores this failure.
                           deliverFailure(late, Value(requestID));
                       });
    });
    if (activeSDKCoreWebView_) activeSDKCoreWebView_->executeJavaScriptCommand(command("KESTRA_buildAdURL", json.string()));
}

Value YBXSDKCoreController::adRequestParameterJSONFromParameters(const Value& parameters) {
    // A non-dictionary gives a nil value, which sendRequest reports as invalid.
    if (!parameters.isDictionary()) return Value();
    Value used = parameters;
    const Value& extras = parameters["extras"];
    // Only non-empty extras are replaced by their JSON-safe copy; the rest of the dictionary is
    // kept as is.
    if (extras.isDictionary() && !extras.dictionary().empty()) {
        Value::Dictionary copy = parameters.dictionary();
        copy["extras"] = YBXJSONSafeDictionary(extras);
        used = Value(std::move(copy));
    }
    return Value(dictionaryToJSONString(used));
}

WeakRef<Object> YBXSDKCoreController::takeRequester(const Value& requestID) {
    WeakRef<Object> taken;
    // A missing or non-string ID gives an empty reference, so the delivery finds no target.
    if (!requestID.isString()) return taken;
    // Removing the entry means each request is answered at most once; its deadline then finds
    // nothing.
    dispatch_sync(lockQueue_, [&] {
        auto found = pendingBuildAdURLDelegates_.find(requestID.string());
        if (found == pendingBuildAdURLDelegates_.end()) return;
        taken = std::move(found->second);
        pendingBuildAdURLDelegates_.erase(found);
    });
    return taken;
}

void YBXSDKCoreController::loadAdParameters(const Value& parameters, const Value& requestID) {
    deliver(takeRequester(requestID), requestID, sel::loadAdURLWithParameters_,
            [parameters](id target) { sel::loadAdURLWithParameters_(target, parameters); });
}

void YBXSDKCoreController::loadAd(id ad, const Value& headers, const Value& requestID) {
    // The ad is kept alive until the main-queue block has handed it over.
    Ref<Object> heldAd(ad);
    deliver(takeRequester(requestID), requestID, sel::loadAd_headers_, [heldAd, headers](id target) { sel::loadAd_headers_(target, heldAd.get(), headers); });
}

void YBXSDKCoreController::didReceiveInvalidAdParameters(const Value& parameters, const Value& requestID) {
    WeakRef<Object> requester = takeRequester(requestID);
    dispatch_async(dispatch_get_main_queue(), [requester, parameters, requestID] {
        // Logged even when the requester is gone or no longer waits.
        pubLog(format("Invalid Request: %@", parameters.description()));
        Ref<Object> target = requester.lock();
        if (target && respondsToSelector(target.get(), sel::invalidJavaScriptRequest.name) && awaits(target.get(), requestID))
            sel::invalidJavaScriptRequest(target.get());
    });
}

void YBXSDKCoreController::loadSDKConstants(const Value& constants) {
    // An MRAID location changes only when the server names one; without these
    // keys the current locations stay.
    // The interceptor is a URL protocol class, sent to by name: its header and
    // the web view's both declare the platform's stopLoading.
    Class* interceptor = objc_getClass("YBXMRAIDInterceptor");
    struct Path {
        const char* key;
        const Sel<void(id, Value)>& setter;
    } paths[] = {{"mraid_banner_path", sel::setBannerImplementationPath_},
                 {"mraid_interstitial_path", sel::setInterstitialImplementationPath_},
                 {"mraid_expanded_banner_path", sel::setExpandedBannerImplementationPath_}};
    // Each path is set only for a non-empty string.
    for (const Path& path : paths)
        if (isNonEmpty(constants[path.key])) path.setter(interceptor, constants[path.key]);
    const Value& disableRedirect = constants["mraid_disable_redirect"];
    // Only the exact string "1" disallows. Any other value, or no key at all, allows again on
    // every constants load.
    if (disableRedirect.isString() && disableRedirect.string() == "1")
        sel::disallow(interceptor);
    else
        sel::allow(interceptor);

    const Value& sampling = constants["optora_sampling_intervals"];
    // A present key replaces the intervals: "[30, 60]" is stored, while "[30, \"a\"]", a
    // non-string or bad JSON clears them to nil. A missing key keeps them.
    if (!sampling.isNil()) {
        Ref<NSError> error;
        Value intervals = sampling.isString() ? ybx_decodedJSONObjectError(sampling.string(), &error) : Value();
        const bool numbers = !error && intervals.isArray() &&
                             std::all_of(intervals.array().begin(), intervals.array().end(), [](const Value& v) { return v.isNumber(); });
        setOptoraMonitorRefreshIntervals(numbers ? intervals : Value());
    }

    const Value& cacheSize = constants["discardable_storekitcontroller_cache_size"];
    if (cacheSize.isString()) {
        // A string that does not parse as a number leaves the cache size unchanged.
        Value size = NSNumberFormatter::numberFromString(cacheSize.string());
        if (YBXApplication* application = YBXApplication::sharedApplication(); application && !size.isNil())
            application->setDiscardableStoreProductViewControllerAppCacheMaxSize(size.integerValue());
    }

    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    // Each key is copied to user defaults under its own name, only when it holds a non-empty
    // string.
    for (const char* key : {"bad_ad_report_path", "as_domains", "native_ad_support_url", "ybx_web_view_cache_max_capacity"})
        if (isNonEmpty(constants[key]) && defaults) defaults->setObject(constants[key], key);

    Ref<YBXSDKCoreController> self(this);
    // Cleared on the lock queue after the constants have been applied.
    dispatch_async(lockQueue_, [self] { self->SDKConstantsNeedReload_ = false; });
}

Value YBXSDKCoreController::optoraMonitorRefreshIntervals() {
    Value intervals;
    dispatch_sync(lockQueue_, [&] { intervals = optoraMonitorRefreshIntervals_; });
    return intervals;
}

void YBXSDKCoreController::setOptoraMonitorRefreshIntervals(const Value& intervals) {
    Ref<YBXSDKCoreController> self(this);
    dispatch_async(lockQueue_, [self, intervals] { self->optoraMonitorRefreshIntervals_ = intervals; });
}

// --- viewability pages -------------------------------------------------------------------------------

Ref<YBXSDKCoreWebView> YBXSDKCoreController::nextSDKCoreWebView() {
    // Pruned before a new page is made, so the list stays bounded.
    removeFinishedOptoraWebViews();
    Ref<YBXSDKCoreWebView> page = as<YBXSDKCoreWebView>(sel::init(alloc("YBXSDKCoreWebView")).get());
    // The new page starts loading before the caller gets it.
    if (page) page->refreshSDKCore();
    return page;
}

void YBXSDKCoreController::finishedUsingSDKCoreWebView(YBXSDKCoreWebView* page) {
    // A page whose unload ping has arrived is done; others keep running in the cache.
    if (page && !page->webView()->optoraUnloadPingReceived_) cacheRunningOptoraWebView(page);
}

void YBXSDKCoreController::cacheRunningOptoraWebView(YBXSDKCoreWebView* page) {
    if (!page) return;
    Ref<YBXSDKCoreController> self(this);
    Ref<YBXSDKCoreWebView> held(page);
    // The append is queued, and the sync in removeFinishedOptoraWebViews runs after it on the same
    // serial queue, so it sees the new page.
    dispatch_async(lockQueue_, [self, held] { self->optoraSDKCoreWebViews_.push_back(held); });
    removeFinishedOptoraWebViews();
}

void YBXSDKCoreController::removeFinishedOptoraWebViews() {
    std::vector<Ref<YBXSDKCoreWebView>> setAside;
    dispatch_sync(lockQueue_, [&] {
        // The newest pages that still run are kept, in the list's order, so
        // that every walk lets the oldest go.
        std::vector<Ref<YBXSDKCoreWebView>> kept;
        auto& pages = optoraSDKCoreWebViews_;
        // Walks from newest to oldest. With a limit of 2 and running pages A, B, C, D, it keeps D
        // and C and sets aside B and A; the reverse stores C, D.
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
            if (!(*it)->webView()->optoraUnloadPingReceived_ && kept.size() < kYBXMaxRunningOptoraWebViews)
                kept.push_back(std::move(*it));
            else
                setAside.push_back(std::move(*it));
        }
        std::reverse(kept.begin(), kept.end());
        pages = std::move(kept);
    });
    for (Ref<YBXSDKCoreWebView>& page : setAside) {
        // Marked unloaded first, so finishedUsingSDKCoreWebView does not cache it again. This runs
        // after the sync block has returned.
        page->webView()->optoraUnloadPingReceived_ = true;
        finishedUsingSDKCoreWebView(page.get());
    }
}

void registerSDKCoreControllerClass() {
    ClassBuilder<YBXSDKCoreController>("YBXSDKCoreController", "NSObject")
        .protocol("YBXSDKCoreWebViewNotification")
        .protocol("YBXSDKCorePMSGHandlerDelegate")
        .classMethod(sel::sharedInstance, [](id) { return Ref<Object>(YBXSDKCoreController::sharedInstance()); })
        .method(sel::init,
                [](id self) {
                    // init sets up queues and the active page; sharedInstance is the entry that
                    // keeps one controller.
                    controllerOf(self)->setUp();
                    return Ref<Object>(self);
                })
        .method(sel::buildAdURL_, [](id self, id requester) { controllerOf(self)->buildAdURL(requester); })
        .method(sel::refreshActiveWebViewSDKCore, [](id self) { controllerOf(self)->refreshActiveWebViewSDKCore(); })
        .method(sel::asynchronouslyRequestURLForDelegate_,
                [](id self, id requester) { controllerOf(self)->asynchronouslyRequestURLForDelegate(requester); })
        .method(sel::adRequestParameterJSONFromParameters_,
                [](id, Value parameters) { return YBXSDKCoreController::adRequestParameterJSONFromParameters(parameters); })
        .method(sel::didFinishLoadingSDKCoreInSDKCoreWebView_,
                [](id self, id page) { controllerOf(self)->didFinishLoadingSDKCoreInSDKCoreWebView(as<YBXSDKCoreWebView>(page)); })
        .method(sel::observeSDKCoreWebViewForSDKCoreLoadRequestCompleted,
                [](id self) { controllerOf(self)->observeSDKCoreWebViewForSDKCoreLoadRequestCompleted(); })
        .method(sel::SDKCorePMSGHandler_loadAdParameters_requestID_,
                [](id self, id, Value parameters, Value requestID) { controllerOf(self)->loadAdParameters(parameters, requestID); })
        .method(sel::SDKCorePMSGHandler_loadAd_headers_requestID_,
                [](id self, id, id ad, Value headers, Value requestID) { controllerOf(self)->loadAd(ad, headers, requestID); })
        .method(sel::SDKCorePMSGHandler_didReceiveInvalidAdParameters_requestID_,
                [](id self, id, Value parameters, Value requestID) { controllerOf(self)->didReceiveInvalidAdParameters(parameters, requestID); })
        .method(sel::SDKCorePMSGHandler_loadSDKConstants_, [](id self, id, Value constants) { controllerOf(self)->loadSDKConstants(constants); })
        .method(sel::optoraMonitorRefreshIntervals, [](id self) { return controllerOf(self)->optoraMonitorRefreshIntervals(); })
        .method(sel::setOptoraMonitorRefreshIntervals_, [](id self, Value v) { controllerOf(self)->setOptoraMonitorRefreshIntervals(v); })
        .method(sel::activeSDKCoreWebView, [](id self) { return Ref<Object>(controllerOf(self)->activeSDKCoreWebView()); })
        // The viewability pages' category.
        .method(sel::nextSDKCoreWebView, [](id self) { return Ref<Object>(controllerOf(self)->nextSDKCoreWebView().get()); })
        .method(sel::finishedUsingSDKCoreWebView_,
                [](id self, id page) { controllerOf(self)->finishedUsingSDKCoreWebView(as<YBXSDKCoreWebView>(page)); })
        .method(sel::cacheRunningOptoraWebView_,
                [](id self, id page) { controllerOf(self)->cacheRunningOptoraWebView(as<YBXSDKCoreWebView>(page)); })
        .method(sel::removeFinishedOptoraWebViews, [](id self) { controllerOf(self)->removeFinishedOptoraWebViews(); });
}

}  // namespace adlib
