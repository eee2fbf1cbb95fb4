/*
 * Wraps a hidden UIWebView that loads a remote page, falls back once to locally supplied HTML when
 * that load fails, and runs JavaScript in whichever page loaded. Scripts invoked before a page
 * finishes are queued, and didFinishLoad replays them in order. Once the fallback has failed too,
 * the queue is capped by dropping the oldest. The flags, the queue and the delegate are read and
 * written on a private serial queue, while web view calls run on the main thread. The delegate
 * hears the web view's callbacks only when neither the remote page nor the fallback is being
 * loaded.
 */
#include "adlib/pipeline/js_container.h"

#include <cassert>

#include "adlib/foundation/macros.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/request.h"
#include "platform/network/url.h"
#include "platform/webkit/selectors.h"

namespace adlib {

namespace {

YBXJSContainer* containerOf(id self) { return as<YBXJSContainer>(self); }

// Checked with assert, so only builds without NDEBUG enforce it.
void checkMainThread() { assert(NSThread::isMainThread() && "the container's web view is used on the main thread only"); }

}  // namespace

void YBXJSContainer::setUp(NSURL* url, const Value& fallbackData, UIWebView* webView) {
    // Serial, so each dispatch_sync block below runs alone and sees the flags and queue
    // consistently.
    lockQueue_ = dispatch_queue_create("com.orvane.marlex.js-container", DISPATCH_QUEUE_SERIAL);
    remoteURL_ = url;
    // Anything other than data becomes empty data, so a failed remote page then falls back to an
    // empty HTML page.
    fallbackData_ = fallbackData.kind() == Value::Kind::Data ? fallbackData : Value(Data());
    // Nothing else knows the container yet: the flag needs no lock.
    initialLoadSequence_ = true;
    RunSynchronouslyOnMainThread([&] {
        // A supplied web view is reused. Otherwise one is made with an empty frame; either way it
        // is hidden and reports to this container.
        webView_ = webView ? Ref<UIWebView>(webView) : UIView::make<UIWebView>("UIWebView", Rect());
        sel::setHidden_(webView_.get(), true);
        sel::setDelegate_(webView_.get(), this);
        if (!remoteURL_) {
            // Nothing to load: the remote page has failed already.
            didFailLoad();
            return;
        }
        Ref<NSURLRequest> request =
            NSURLRequest::requestWithURL(remoteURL_.get(), NSURLRequestUseProtocolCachePolicy, kYBXJSContainerLoadTimeout);
        sel::loadRequest_(webView_.get(), request.get());
    });
}

YBXJSContainer::~YBXJSContainer() {
    // Moved out, so the member is null from here on.
    Ref<UIWebView> view = std::move(webView_);
    if (!view) return;
    // A UIKit object: it lets go of the container, and goes itself, on the main thread.
    if (NSThread::isMainThread()) {
        sel::setDelegate_(view.get(), nullptr);
        return;
    }
    // Capturing by value keeps the web view alive until the block has cleared its delegate on the
    // main queue.
    dispatch_async(dispatch_get_main_queue(), [view] { sel::setDelegate_(view.get(), nullptr); });
}

bool YBXJSContainer::invokeJavaScriptFromString(const std::string& script) {
    // Three outcomes: run now, queue for the load, or queue after dropping the oldest entry.
    bool run = false, onFallback = false, dropped = false;
    // Only the decision is taken under the lock: the script itself runs on the
    // main thread, which may be waiting for this queue meanwhile. A caller
    // that sees the page loaded waits behind the main thread's current work,
    // so scripts queued before the load still run first.
    dispatch_sync(lockQueue_, [&] {
        run = loaded_;
        onFallback = onFallback_;
        if (run) return;
        // The queue grows without limit until the fallback has failed. After that, with the cap N
        // and N queued, each new script drops the first and the count stays at N.
        if (fallbackFailed_ && pendingExpressions_.size() >= kYBXJSContainerMaxPendingExpressions) {
            pendingExpressions_.erase(pendingExpressions_.begin());
            dropped = true;
        }
        pendingExpressions_.push_back(script);
    });
    if (dropped) logLostScripts(1, "dropped: neither the page nor its fallback loaded");
    // False means only that the script was queued, not that it failed.
    if (!run) return false;
    if (onFallback) logLostScripts(1, "run on the fallback page");
    RunSynchronouslyOnMainThread([&] { sel::stringByEvaluatingJavaScriptFromString_(webView_.get(), Value(script)); });
    return true;
}

// Neither locks nor queues: the script is evaluated at once in whatever page the web view holds. A
// missing result becomes an empty string.
std::string YBXJSContainer::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    std::string result;
    RunSynchronouslyOnMainThread(
        [&] { result = sel::stringByEvaluatingJavaScriptFromString_(webView_.get(), Value(script)).stringOr(""); });
    return result;
}

Ref<Object> YBXJSContainer::delegate() {
    Ref<Object> delegate;
    dispatch_sync(lockQueue_, [&] { delegate = delegate_.lock(); });
    return delegate;
}

void YBXJSContainer::setDelegate(id delegate) {
    dispatch_sync(lockQueue_, [&] { delegate_ = delegate; });
}

// Copied under the lock, so callers get a snapshot that later loads do not change.
Value YBXJSContainer::pendingExpressions() {
    Value::Array scripts;
    dispatch_sync(lockQueue_, [&] {
        for (const std::string& script : pendingExpressions_) scripts.emplace_back(script);
    });
    return Value(std::move(scripts));
}

bool YBXJSContainer::initialLoadSequence() {
    bool running = false;
    dispatch_sync(lockQueue_, [&] { running = initialLoadSequence_; });
    return running;
}

bool YBXJSContainer::failureLoadSequence() {
    bool running = false;
    dispatch_sync(lockQueue_, [&] { running = failureLoadSequence_; });
    return running;
}

bool YBXJSContainer::loaded() {
    bool done = false;
    dispatch_sync(lockQueue_, [&] { done = loaded_; });
    return done;
}

// Null while either load sequence runs, which keeps callbacks about the container's own pages from
// reaching the delegate.
Ref<Object> YBXJSContainer::delegateOutsideLoadSequences() {
    Ref<Object> delegate;
    dispatch_sync(lockQueue_, [&] {
        if (!initialLoadSequence_ && !failureLoadSequence_) delegate = delegate_.lock();
    });
    return delegate;
}

bool YBXJSContainer::shouldStartLoad(NSURLRequest* request, long long navigationType) {
    checkMainThread();
    // The container's own page and its fallback load whatever they navigate to.
    Ref<Object> delegate = delegateOutsideLoadSequences();
    // With no delegate, or one lacking this method, every navigation is allowed.
    if (!respondsToSelector(delegate.get(), sel::container_shouldStartLoadWithRequest_navigationType_.name)) return true;
    return sel::container_shouldStartLoadWithRequest_navigationType_(delegate.get(), this, request, navigationType);
}

void YBXJSContainer::didStartLoad() {
    checkMainThread();
    Ref<Object> delegate = delegateOutsideLoadSequences();
    if (!respondsToSelector(delegate.get(), sel::didStartLoadInJSContainer_.name)) return;
    sel::didStartLoadInJSContainer_(delegate.get(), this);
}

void YBXJSContainer::didFinishLoad() {
    checkMainThread();
    // Keeps the container referenced while the queued scripts and the delegate callback run.
    Ref<YBXJSContainer> protector(this);
    std::vector<std::string> scripts;
    Ref<Object> delegate;
    dispatch_sync(lockQueue_, [&] {
        // Records whether it is the fallback that loaded, so later scripts are logged as running
        // there.
        onFallback_ = failureLoadSequence_;
        initialLoadSequence_ = false;
        failureLoadSequence_ = false;
        loaded_ = true;
        // The queue is emptied under the lock and replayed outside it. With loaded_ now true, each
        // replayed script runs at once instead of being queued again.
        scripts.swap(pendingExpressions_);
        delegate = delegate_.lock();
    });
    for (const std::string& script : scripts) invokeJavaScriptFromString(script);
    if (respondsToSelector(delegate.get(), sel::didFinishLoadInJSContainer_.name)) sel::didFinishLoadInJSContainer_(delegate.get(), this);
}

// A failure of the remote page starts the fallback. A failure of the fallback before any load
// marks fallbackFailed_ and trims the queue to the cap, oldest first. With a cap of 3 and 5
// queued, 2 are dropped. Failures after a page has loaded are ignored.
void YBXJSContainer::didFailLoad() {
    checkMainThread();
    bool fallBack = false;
    std::size_t dropped = 0;
    dispatch_sync(lockQueue_, [&] {
        // Only the remote page falls back, and only once.
        fallBack = initialLoadSequence_;
        if (!fallBack) {
            if (!failureLoadSequence_ || loaded_) return;
            fallbackFailed_ = true;
            if (pendingExpressions_.size() <= kYBXJSContainerMaxPendingExpressions) return;
            dropped = pendingExpressions_.size() - kYBXJSContainerMaxPendingExpressions;
            pendingExpressions_.erase(pendingExpressions_.begin(), pendingExpressions_.begin() + static_cast<long>(dropped));
            return;
        }
        initialLoadSequence_ = false;
        failureLoadSequence_ = true;
    });
    if (dropped) logLostScripts(dropped, "dropped: neither the page nor its fallback loaded");
    // Loaded outside the lock, after the flags say the fallback sequence is running.
    if (fallBack) loadFallback();
}

void YBXJSContainer::logLostScripts(std::size_t count, const char* what) {
    // A missing URL is written as "(null)".
    pubLog(format("%lu script(s) for %@ %@.", Value(static_cast<unsigned long long>(count)),
                  Value(remoteURL_ ? remoteURL_->absoluteString() : std::string("(null)")), Value(what)));
}

void YBXJSContainer::loadFallback() {
    RunSynchronouslyOnMainThread([&] {
        // The remote URL is the base URL, so relative references in the fallback resolve against
        // the remote address.
        sel::loadData_MIMEType_textEncodingName_baseURL_(webView_.get(), fallbackData_, Value("text/html"), Value("UTF-8"),
                                                         remoteURL_.get());
    });
}

void registerJSContainerClass() {
    // Both initialisers run setUp and return the same object. The web view callbacks ignore their
    // web view argument and the load error.
    ClassBuilder<YBXJSContainer>("YBXJSContainer", "NSObject")
        .protocol("UIWebViewDelegate")
        .method(sel::initWithURL_fallbackData_,
                [](id self, id url, Value data) {
                    containerOf(self)->setUp(as<NSURL>(url), data, nullptr);
                    return Ref<Object>(self);
                })
        .method(sel::initWithURL_fallbackData_webView_,
                [](id self, id url, Value data, id webView) {
                    containerOf(self)->setUp(as<NSURL>(url), data, as<UIWebView>(webView));
                    return Ref<Object>(self);
                })
        .method(sel::invokeJavaScriptFromString_, [](id self, std::string script) { return containerOf(self)->invokeJavaScriptFromString(script); })
        .method(sel::stringByEvaluatingJavaScriptFromString_,
                [](id self, Value script) { return Value(containerOf(self)->stringByEvaluatingJavaScriptFromString(script.stringOr(""))); })
        .method(sel::delegate, [](id self) { return containerOf(self)->delegate(); })
        .method(sel::setDelegate_, [](id self, id delegate) { containerOf(self)->setDelegate(delegate); })
        .method(sel::lockQueue, [](id self) { return containerOf(self)->lockQueue(); })
        .method(sel::remoteURL, [](id self) { return Ref<Object>(containerOf(self)->remoteURL()); })
        .method(sel::fallbackData, [](id self) { return containerOf(self)->fallbackData(); })
        .method(sel::pendingExpressions, [](id self) { return containerOf(self)->pendingExpressions(); })
        .method(sel::initialLoadSequence, [](id self) { return containerOf(self)->initialLoadSequence(); })
        .method(sel::failureLoadSequence, [](id self) { return containerOf(self)->failureLoadSequence(); })
        .method(sel::loaded, [](id self) { return containerOf(self)->loaded(); })
        .method(sel::webView, [](id self) { return Ref<Object>(containerOf(self)->webView()); })
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long type) { return containerOf(self)->shouldStartLoad(as<NSURLRequest>(request), type); })
        .method(sel::webViewDidStartLoad_, [](id self, id) { containerOf(self)->didStartLoad(); })
        .method(sel::webViewDidFinishLoad_, [](id self, id) { containerOf(self)->didFinishLoad(); })
        .method(sel::webView_didFailLoadWithError_, [](id self, id, id) { containerOf(self)->didFailLoad(); });
}

}  // namespace adlib
