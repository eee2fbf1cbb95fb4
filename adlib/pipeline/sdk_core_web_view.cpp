/*
 * Keeps the ad server's SDK-core page in a web view, tracks its load state, and turns the page's
 * messages into calls on a handler's delegate. The state, the load flag, the refresh count, the
 * queued script commands and the observers are only touched inside blocks on the serial lock
 * queue, so reads there wait and writes are posted behind earlier ones. refreshSDKCore and the web
 * view's delegate callbacks move the state through loading to loaded or failed. Each end of a load
 * hands the observer list, emptied in one step, to the main queue. Script commands wait in a
 * bounded queue, and the command queue runs them on the main thread only once the state reads
 * loaded.
 */
#include "adlib/pipeline/sdk_core_web_view.h"

#include <algorithm>

#include "adlib/foundation/configuration.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/foundation/string_utilities.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/url.h"
#include "platform/webkit/selectors.h"

namespace adlib {

namespace {

// Casts the receiver of a registered method to the C++ object behind it.
YBXSDKCoreWebView* pageOf(id self) { return as<YBXSDKCoreWebView>(self); }
YBXSDKCorePMSGHandler* handlerOf(id self) { return as<YBXSDKCorePMSGHandler>(self); }

// Built once from YBXSDKCorePageURL on first use; every comparison and load in this file uses this
// one text, so the page is recognised by exact string equality with it.
const std::string& pageAddress() {
    // Never destroyed: queue workers may still read it while the process exits.
    static const std::string& address = *new std::string(YBXSDKCorePageURL());
    return address;
}

// Gives the text of a URL value whether it arrived as a string or as an NSURL, and an empty string
// for anything else, so any of the error keys can be compared with the page address.
std::string urlText(const Value& value) {
    if (value.isString()) return value.string();
    if (auto* url = dynamic_cast<NSURL*>(value.object())) return url->absoluteString();
    return {};
}

// Whether the failure is of the page address, under whichever key the URL came.
bool isFailureOfPage(NSError* error) {
    if (!error) return false;
    // The three keys are tried in turn, and the first whose URL text equals the page address
    // settles it.
    for (std::string_view key : {NSURLErrorKey, NSURLErrorFailingURLErrorKey, NSURLErrorFailingURLStringErrorKey})
        if (urlText(error->userInfo()[key]) == pageAddress()) return true;
    return false;
}

// The message's note and parameters, from the base handler's argument.
const Value& parametersOf(const Value& argument) {
    // The base handler passes the notification under "note"; a missing note or another kind of
    // object gives the shared nil value.
    auto* note = dynamic_cast<YBXNotification*>(argument["note"].object());
    return note ? note->parameters() : Value::nil();
}

// A JSON object from a parameter's text; nil for anything else.
Value decodedObject(const Value& text) {
    if (!text.isString()) return Value();
    Ref<NSError> error;
    // Decoding errors and JSON that is not an object both come back as nil, so callers only need
    // to test for nil.
    Value object = ybx_decodedJSONObjectError(text.string(), &error);
    return !error && object.isDictionary() ? object : Value();
}

// The delegate as the message arrives, and the call made later on the main queue.
template <class Call>
void toDelegate(id self, SEL selector, Call call) {
    // The delegate is resolved now, when the message arrives; if it is gone or lacks the selector,
    // the call is dropped and nothing is queued.
    Ref<Object> delegate = handlerOf(self)->delegate_.lock();
    if (!delegate || !respondsToSelector(delegate.get(), selector.name)) return;
    // Holding the handler keeps it alive until the main-queue block has run, since the delegate
    // call passes it along.
    Ref<Object> handler(self);
    dispatch_async(dispatch_get_main_queue(), [delegate, handler, call] { call(delegate.get(), handler.get()); });
}

}  // namespace

// --- the message handler -------------------------------------------------------------------------

const Value& YBXSDKCorePMSGHandler::actionSelectorDictionary() {
    // Maps each action name the page can send to the selector the base handler invokes; these four
    // selectors are the ones registered on the handler class below.
    static const Value table{{"loadAdURL", "didReceiveloadAdURLAction:"},
                             {"loadAd", "didReceiveLoadAdAction:"},
                             {"invalidRequest", "didReceiveInvalidAdRequestAction:"},
                             {"loadSdkConstants", "didReceiveloadSDKConstantsAction:"}};
    return table;
}

// --- the page ----------------------------------------------------------------------------------------

void YBXSDKCoreWebView::setUp() {
    // Both queues are serial: the lock queue orders every read and write of the shared fields, and
    // the command queue orders page loads against script dispatch.
    lockQueue_ = dispatch_queue_create("com.orvane.marlex.sdk-core-web-view", DISPATCH_QUEUE_SERIAL);
    commandQueue_ = dispatch_queue_create("com.orvane.marlex.sdk-core-web-view-js", DISPATCH_QUEUE_SERIAL);
    webViewDelegate_ = newObject("YBXWebViewDelegate");
    // The handler's init installs the action table, so it can route messages before the page sends
    // any.
    handler_ = as<YBXSDKCorePMSGHandler>(sel::init(alloc("YBXSDKCorePMSGHandler")).get());
    // The web view is created and given this page as its delegate on the main thread, and setUp
    // waits for that, so webView_ is set before any other method can use it.
    RunSynchronouslyOnMainThread([this] {
        webView_ = UIView::make<YBXWebView>("YBXWebView", Rect());
        sel::setDelegate_(webView_.get(), this);
    });
}

YBXSDKCoreWebView::~YBXSDKCoreWebView() {
    // Moving the view out leaves webView_ empty; a page that never got a view returns at once.
    Ref<YBXWebView> view = std::move(webView_);
    if (!view) return;
    // The view is a UIKit object: it lets go of this page, and goes itself, on the
    // main thread. Off it the page hands the view over rather than wait for it.
    if (NSThread::isMainThread()) {
        sel::setDelegate_(view.get(), nullptr);
        return;
    }
    // The block holds the last reference to the view, so the view is released on the main thread
    // after its delegate is cleared.
    dispatch_async(dispatch_get_main_queue(), [view] { sel::setDelegate_(view.get(), nullptr); });
}

long long YBXSDKCoreWebView::state() {
    long long state = 0;
    // A synchronous read: it returns only after every write posted earlier to the lock queue has
    // landed.
    dispatch_sync(lockQueue_, [&] { state = state_; });
    return state;
}

bool YBXSDKCoreWebView::hasSDKCoreLoadedAtLeastOnce() {
    bool loaded = false;
    dispatch_sync(lockQueue_, [&] { loaded = hasSDKCoreLoadedAtLeastOnce_; });
    return loaded;
}

void YBXSDKCoreWebView::setState(long long state) {
    Ref<YBXSDKCoreWebView> self(this);
    // Posted without waiting; the retained page outlives the block. A later state() call still
    // sees the write, because the lock queue runs blocks in order.
    dispatch_async(lockQueue_, [self, state] { self->state_ = state; });
}

void YBXSDKCoreWebView::setHasSDKCoreLoadedAtLeastOnce(bool loaded) {
    Ref<YBXSDKCoreWebView> self(this);
    dispatch_async(lockQueue_, [self, loaded] { self->hasSDKCoreLoadedAtLeastOnce_ = loaded; });
}

void YBXSDKCoreWebView::refreshSDKCore() {
    // Loading from the caller's point on: an observer registered after this
    // call waits for the new load's end, whatever the old one did.
    Ref<YBXSDKCoreWebView> self(this);
    // The refresh number lives in a shared cell so the timeout block, which runs much later,
    // compares against this call's number.
    auto refresh = std::make_shared<std::uint64_t>(0);
    // Setting loading and taking the next number in one block lets a stale timeout tell itself
    // apart. Example: refresh 3 starts and refresh 4 follows ten seconds later; when refresh 3's
    // timer fires, refreshes_ is 4, so nothing is failed.
    dispatch_sync(lockQueue_, [&] {
        state_ = YBXSDKCoreWebViewStateLoading;
        *refresh = ++refreshes_;
    });
    // Weak captures let the page be destroyed while a timer or load is pending; each block then
    // finds nothing and returns.
    WeakRef<YBXSDKCoreWebView> weakSelf(this);
    // A page that has neither loaded nor failed by then never will (its load
    // lost on the way): it counts as failed, so that those waiting for it
    // fail once and the next ad load reloads it.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<std::int64_t>(kYBXSDKCoreLoadTimeout * NSEC_PER_SEC)),
                   dispatch_get_main_queue(), [weakSelf, refresh] {
                       Ref<YBXSDKCoreWebView> page = weakSelf.lock();
                       if (!page) return;
                       bool stuck = false;
                       dispatch_sync(page->lockQueue_, [&] {
                           // Only the same refresh, still loading, counts as stuck; a page that
                           // loaded, failed or was refreshed again is left alone.
                           stuck = page->state_ == YBXSDKCoreWebViewStateLoading && page->refreshes_ == *refresh;
                           if (stuck) page->state_ = YBXSDKCoreWebViewStateFailed;
                       });
                       if (!stuck) return;
                       pubLog(format("The ad server's page %@ did not load within %d seconds.", pageAddress(),
                                     static_cast<int>(kYBXSDKCoreLoadTimeout)));
                       // Observers are told outside the lock-queue block, because notifying runs a
                       // synchronous block of its own on that queue.
                       page->notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished();
                   });
    dispatch_async(commandQueue_, [weakSelf] {
        Ref<YBXSDKCoreWebView> self = weakSelf.lock();
        if (!self) return;
        // A page address that does not parse as a URL loads nothing, and the state stays loading
        // until the timeout fails it.
        Ref<NSURL> url = NSURL::URLWithString(pageAddress());
        // The command queue waits for the main thread to start the load, so script dispatch queued
        // after this refresh runs after the request is issued.
        RunSynchronouslyOnMainThread([&] {
            if (url) sel::loadRequest_(self->webView_.get(), NSURLRequest::requestWithURL(url.get()).get());
        });
    });
}

void YBXSDKCoreWebView::addObserverForOneTimeNotification(id observer) {
    // A nil observer is ignored.
    if (!observer) return;
    WeakRef<YBXSDKCoreWebView> weakSelf(this);
    Ref<Object> held(observer);
    dispatch_async(lockQueue_, [weakSelf, held] {
        Ref<YBXSDKCoreWebView> self = weakSelf.lock();
        if (!self) return;
        // Duplicates are never added, so an observer added twice is still notified once.
        if (std::find(self->observers_.begin(), self->observers_.end(), held) == self->observers_.end()) self->observers_.push_back(held);
        // While the page is not loaded or is loading, the observer waits for the next load's end.
        // If it has already loaded or failed, a notification is posted at once, and it reaches
        // every listed observer, not only this one.
        if (self->state_ != YBXSDKCoreWebViewStateLoaded && self->state_ != YBXSDKCoreWebViewStateFailed) return;
        // The notification is posted elsewhere because notifying waits on the lock queue, and a
        // serial queue cannot wait on itself from inside one of its own blocks.
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0), [weakSelf] {
            if (Ref<YBXSDKCoreWebView> page = weakSelf.lock()) page->notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished();
        });
    });
}

void YBXSDKCoreWebView::removeObserver(id observer) {
    // The matching reference is moved here, so the observer is released after the lock-queue block
    // returns, outside the queue.
    std::vector<Ref<Object>> removed;  // let go of outside the queue
    dispatch_sync(lockQueue_, [&] {
        // Found by reference equality; an observer that is not listed is ignored.
        auto found = std::find(observers_.begin(), observers_.end(), Ref<Object>(observer));
        if (found == observers_.end()) return;
        removed.push_back(std::move(*found));
        observers_.erase(found);
    });
}

void YBXSDKCoreWebView::notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished() {
    std::vector<Ref<Object>> observers;
    // Swapping empties the list in one step, so each registration is notified at most once even
    // when a load end and a timeout both call this.
    dispatch_sync(lockQueue_, [&] { observers.swap(observers_); });
    Ref<YBXSDKCoreWebView> self(this);
    for (Ref<Object>& observer : observers) {
        dispatch_async(dispatch_get_main_queue(), [self, observer] {
            // Observers without the callback are skipped; the page is retained until each call has
            // run on the main queue.
            if (respondsToSelector(observer.get(), sel::didFinishLoadingSDKCoreInSDKCoreWebView_.name))
                sel::didFinishLoadingSDKCoreInSDKCoreWebView_(observer.get(), self.get());
        });
    }
}

void YBXSDKCoreWebView::executeJavaScriptCommand(const std::string& command) {
    WeakRef<YBXSDKCoreWebView> weakSelf(this);
    dispatch_async(lockQueue_, [weakSelf, command] {
        Ref<YBXSDKCoreWebView> self = weakSelf.lock();
        // Commands for a failed page are dropped, not kept for a later refresh.
        if (!self || self->state_ == YBXSDKCoreWebViewStateFailed) return;
        // Example: with 50 commands waiting, a new one evicts the oldest and becomes the 50th, so
        // the queue never grows past the cap.
        if (self->pendingJSCommands_.size() >= kYBXSDKCoreMaxPendingJSCommands) self->pendingJSCommands_.pop_front();
        self->pendingJSCommands_.push_back(command);
    });
    // The dispatch block reads the queue synchronously on the lock queue after the append was
    // posted there, so it sees the new command whenever the page is loaded.
    executePendingJavaScriptCommands();
}

void YBXSDKCoreWebView::executePendingJavaScriptCommands() {
    WeakRef<YBXSDKCoreWebView> weakSelf(this);
    dispatch_async(commandQueue_, [weakSelf] {
        if (Ref<YBXSDKCoreWebView> self = weakSelf.lock()) self->dispatchPendingJavaScriptCommands();
    });
}

void YBXSDKCoreWebView::dispatchPendingJavaScriptCommands() {
    std::deque<std::string> commands;
    dispatch_sync(lockQueue_, [&] {
        // Before the page has loaded nothing is taken, and the commands wait for the dispatch that
        // didFinishLoad starts.
        if (state_ == YBXSDKCoreWebViewStateLoaded) commands.swap(pendingJSCommands_);
    });
    // Outside the lock queue: the main thread reads the state there while it runs these.
    for (const std::string& command : commands)
        RunSynchronouslyOnMainThread([&] { sel::stringByEvaluatingJavaScriptFromString_(webView_.get(), Value(command)); });
}

bool YBXSDKCoreWebView::shouldStartLoad(NSURLRequest* request, long long navigationType) {
    // A request with no URL is refused.
    NSURL* url = request ? request->URL() : nullptr;
    if (!url) return false;
    // Holds the page for the duration of the delegate and handler calls below.
    Ref<YBXSDKCoreWebView> protector(this);
    // The outer delegate decides only when it implements the method; without it the load is
    // allowed.
    auto standardDecision = [&] {
        return !respondsToSelector(webViewDelegate_.get(), sel::webView_shouldStartLoadWithRequest_navigationType_.name) ||
               sel::webView_shouldStartLoadWithRequest_navigationType_(webViewDelegate_.get(), webView_.get(), request, navigationType);
    };
    // A load of the page's own address puts the state back to loading, and a request the handler
    // consumes is not loaded.
    if (url->absoluteString() == pageAddress()) {
        setState(YBXSDKCoreWebViewStateLoading);
        if (handler_->handleRequest(request, webView_.get())) return false;
        return standardDecision();
    }
    // Other navigations are refused until the page has loaded. After that, only notification URLs
    // are considered, going first to the handler and then to the outer delegate.
    if (state() != YBXSDKCoreWebViewStateLoaded) return false;
    if (!YBXNotification::isNotificationURL(url)) return false;
    if (handler_->handleRequest(request, webView_.get())) return false;
    return standardDecision();
}

void YBXSDKCoreWebView::didFinishLoad() {
    Ref<YBXSDKCoreWebView> self(this);
    // Read and written in one block: a load that ends while not loading changes nothing.
    dispatch_async(lockQueue_, [self] {
        if (self->state_ != YBXSDKCoreWebViewStateLoading) return;
        self->state_ = YBXSDKCoreWebViewStateLoaded;
        self->hasSDKCoreLoadedAtLeastOnce_ = true;
    });
    // The outer delegate is told whether or not this load changed the state.
    if (respondsToSelector(webViewDelegate_.get(), sel::webViewDidFinishLoad_.name))
        sel::webViewDidFinishLoad_(webViewDelegate_.get(), webView_.get());
    // Both calls reach the lock queue after the posted state write, so they see loaded whenever
    // this load counted.
    executePendingJavaScriptCommands();
    notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished();
}

void YBXSDKCoreWebView::didFailLoad(NSError* error) {
    Ref<YBXSDKCoreWebView> self(this);
    // Only a failure of the page address marks the page failed; any failure still ends the waits
    // of the current observers.
    if (isFailureOfPage(error)) {
        // Every ad load waiting for the page fails with a bare network error.
        pubLog(format("The ad server's page %@ could not be loaded: %@.", pageAddress(), loadFailureCause(error, 0)));
        setState(YBXSDKCoreWebViewStateFailed);
    }
    if (respondsToSelector(webViewDelegate_.get(), sel::webView_didFailLoadWithError_.name))
        sel::webView_didFailLoadWithError_(webViewDelegate_.get(), webView_.get(), error);
    notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished();
}

void registerSDKCoreWebViewClasses() {
    // The handler's init passes the action table to the base initialiser, and each action forwards
    // the message's parameters and "request_id" to the delegate on the main queue.
    ClassBuilder<YBXSDKCorePMSGHandler>("YBXSDKCorePMSGHandler", "YBXPMSGHandler")
        .classMethod(sel::actionSelectorDictionary, [](id) { return YBXSDKCorePMSGHandler::actionSelectorDictionary(); })
        .method(sel::init, [](id self) { return sel::initWithActionSelectorDictionary_(self, YBXSDKCorePMSGHandler::actionSelectorDictionary()); })
        .method(sel::delegate, [](id self) { return handlerOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { handlerOf(self)->delegate_ = delegate; })
        .method(sel::didReceiveloadAdURLAction_,
                [](id self, Value argument) {
                    const Value parameters = parametersOf(argument);
                    toDelegate(self, sel::SDKCorePMSGHandler_loadAdParameters_requestID_, [parameters](id delegate, id handler) {
                        sel::SDKCorePMSGHandler_loadAdParameters_requestID_(delegate, handler, parameters, parameters["request_id"]);
                    });
                })
        .method(sel::didReceiveInvalidAdRequestAction_,
                [](id self, Value argument) {
                    const Value parameters = parametersOf(argument);
                    toDelegate(self, sel::SDKCorePMSGHandler_didReceiveInvalidAdParameters_requestID_, [parameters](id delegate, id handler) {
                        sel::SDKCorePMSGHandler_didReceiveInvalidAdParameters_requestID_(delegate, handler, parameters,
                                                                                        parameters["request_id"]);
                    });
                })
        .method(sel::didReceiveloadSDKConstantsAction_,
                [](id self, Value argument) {
                    const Value parameters = parametersOf(argument);
                    toDelegate(self, sel::SDKCorePMSGHandler_loadSDKConstants_,
                               [parameters](id delegate, id handler) { sel::SDKCorePMSGHandler_loadSDKConstants_(delegate, handler, parameters); });
                })
        .method(sel::didReceiveLoadAdAction_, [](id self, Value argument) {
            const Value parameters = parametersOf(argument);
            // Only an ad object, with no headers or an object of them, is an ad;
            // anything else is dropped as malformed.
            const Value& headerText = parameters["header"];
            // Example: with no "header" parameter the headers are nil and the ad goes ahead; a
            // "header" string that is not a JSON object drops the whole message.
            const Value headers = decodedObject(headerText);
            if (!headerText.isNil() && headers.isNil()) return;
            const Value ad = decodedObject(parameters["ad"]);
            if (ad.isNil()) return;
            // A failed ad init drops the message before the delegate is involved.
            Ref<Object> made = sel::initWithDictionary_(alloc("YBXAd"), ad);
            if (!made) return;
            const Value requestID = parameters["request_id"];
            toDelegate(self, sel::SDKCorePMSGHandler_loadAd_headers_requestID_, [made, headers, requestID](id delegate, id handler) {
                sel::SDKCorePMSGHandler_loadAd_headers_requestID_(delegate, handler, made.get(), headers, requestID);
            });
        });

    // The page class adopts the web view delegate protocol, so the web view's callbacks below
    // reach shouldStartLoad, didFinishLoad and didFailLoad.
    ClassBuilder<YBXSDKCoreWebView>("YBXSDKCoreWebView", "NSObject")
        .protocol("YBXWebViewDelegate")
        .method(sel::init,
                [](id self) {
                    // init does the whole set-up and returns the same object.
                    pageOf(self)->setUp();
                    return Ref<Object>(self);
                })
        .method(sel::SDKCoreWebView_state, [](id self) { return pageOf(self)->state(); })
        .method(sel::SDKCoreWebView_setState_, [](id self, long long state) { pageOf(self)->setState(state); })
        .method(sel::hasSDKCoreLoadedAtLeastOnce, [](id self) { return pageOf(self)->hasSDKCoreLoadedAtLeastOnce(); })
        .method(sel::setHasSDKCoreLoadedAtLeastOnce_, [](id self, bool loaded) { pageOf(self)->setHasSDKCoreLoadedAtLeastOnce(loaded); })
        .method(sel::refreshSDKCore, [](id self) { pageOf(self)->refreshSDKCore(); })
        .method(sel::addObserverForOneTimeNotification_, [](id self, id observer) { pageOf(self)->addObserverForOneTimeNotification(observer); })
        .method(sel::removeObserver_, [](id self, id observer) { pageOf(self)->removeObserver(observer); })
        .method(sel::notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished,
                [](id self) { pageOf(self)->notifyAllObserversOnlyOnceThatSDKCoreRequestIsFinished(); })
        .method(sel::executeJavaScriptCommand_, [](id self, std::string command) { pageOf(self)->executeJavaScriptCommand(command); })
        .method(sel::executePendingJavaScriptCommands, [](id self) { pageOf(self)->executePendingJavaScriptCommands(); })
        .method(sel::dispatchPendingJavaScriptCommands, [](id self) { pageOf(self)->dispatchPendingJavaScriptCommands(); })
        .method(sel::webView, [](id self) { return Ref<Object>(pageOf(self)->webView()); })
        .method(sel::SDKCorePMSGHandler, [](id self) { return Ref<Object>(pageOf(self)->handler()); })
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long type) { return pageOf(self)->shouldStartLoad(as<NSURLRequest>(request), type); })
        .method(sel::webViewDidFinishLoad_, [](id self, id) { pageOf(self)->didFinishLoad(); })
        .method(sel::webView_didFailLoadWithError_, [](id self, id, id error) { pageOf(self)->didFailLoad(as<NSError>(error)); });
}

}  // namespace adlib
