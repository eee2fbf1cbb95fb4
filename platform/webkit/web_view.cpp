/*
 * Implements the UIWebView class on top of a page engine, also exposing the engine-facing host
 * callbacks and a platform user agent. A navigation from the app, from history or from the page
 * goes through navigateMain, which asks the delegate, updates the back list and either fetches the
 * document itself (beginMain) or lets an engine that loads documents carry it (adoptMain). Each
 * start is reported to the delegate one run-loop turn later, and run-loop callbacks are grouped by
 * owner tag ("load", "frame", "timer") so a new document, a stop or the destructor can cancel
 * them. The engine reports back through navigate, pageFinishedLoading, pageFailedLoading,
 * pageProcessEnded and the timer methods, and the flags mainLoading_, documentCurrent_ and
 * startPending_ decide which of those reports still reach the delegate. registerClasses binds the
 * Objective-C selectors to these methods.
 */
#include "platform/webkit/web_view.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "platform/foundation/codecs.h"
#include "platform/foundation/log.h"
#include "platform/foundation/process.h"
#include "platform/foundation/run_loop.h"
#include "platform/network/connection.h"
#include "platform/uikit/graphics.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/window.h"
#include "platform/webkit/resource_loader.h"

namespace platform {

namespace webkit {

// Builds the user agent from the running system version and device idiom, taking the WebKit and
// build numbers from the table entry for the version's release; a version matching no entry uses
// the last entry.
std::string userAgent() {
    struct Build {
        const char* version;
        const char* webKit;
        const char* mobile;
    };
    // The platform's WebKit and build for each release; a later point release
    // keeps its release's.
    static constexpr Build kBuilds[] = {
        {"7.0", "537.51.1", "11A465"}, {"7.1", "537.51.2", "11D167"}, {"8.0", "600.1.4", "12A365"},
        {"8.1", "600.1.4", "12B411"},  {"8.2", "600.1.4", "12D508"},  {"8.3", "600.1.4", "12F70"},
        {"8.4", "600.1.4", "12H143"},  {"9.0", "601.1.46", "13A344"}, {"9.1", "601.1.46", "13B143"},
        {"9.2", "601.1.46", "13C75"},  {"9.3", "601.1.46", "13E233"},
    };
    // A version matches an entry when it equals the release or starts with the release plus a dot.
    // For example, "8.1.2" matches "8.1" through the prefix "8.1.", while "8.10" does not, because
    // "8.10" does not start with "8.1.". Releases are distinct, so at most one entry matches.
    std::string version = process::info().systemVersion;
    const Build* build = &kBuilds[std::size(kBuilds) - 1];
    for (const Build& b : kBuilds) {
        std::string release = b.version;
        if (version == release || version.compare(0, release.size() + 1, release + ".") == 0) build = &b;
    }
    // The OS token keeps every component of the full version with underscores for dots, so "9.3.2"
    // becomes "9_3_2" even though the build numbers come from the "9.3" entry.
    std::string os = version;
    for (char& c : os)
        if (c == '.') c = '_';
    bool pad = uikit::deviceTraits().interfaceIdiom == UIUserInterfaceIdiomPad;
    return std::string("Mozilla/5.0 (") + (pad ? "iPad; CPU OS " : "iPhone; CPU iPhone OS ") + os +
           " like Mac OS X) AppleWebKit/" + build->webKit + " (KHTML, like Gecko) Mobile/" + build->mobile;
}

}  // namespace webkit

namespace {

// A null URL counts as not about:, so callers need no separate null check.
bool isAbout(NSURL* url) { return url && url->scheme() == "about"; }

// The document a data: URL carries ("data:[type][;base64],text"), which loads
// without URL loading; nullopt for any other URL or a malformed one.
std::optional<Data> dataURLBody(NSURL* url) {
    // The header is everything before the first comma, and the payload after it is percent-decoded
    // first. With ";base64" as the header's last parameter the payload is then base64-decoded;
    // otherwise its bytes are the document. For example, "data:text/html,%3Cb%3E" yields the three
    // bytes "<b>".
    if (!url || url->scheme() != "data") return std::nullopt;
    const std::string& text = url->absoluteString();
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::string_view header = std::string_view(text).substr(0, comma);
    std::optional<std::string> payload = percentDecode(std::string_view(text).substr(comma + 1));
    if (!payload) return std::nullopt;
    if (header.ends_with(";base64")) return base64Decode(*payload);
    return Data(payload->begin(), payload->end());
}

// Copies the bytes unchanged, with no character-set conversion.
std::string text(const Data& body) { return std::string(body.begin(), body.end()); }

Ref<NSURL> aboutBlank() { return NSURL::URLWithString("about:blank"); }

// Every web view alive, main thread only.
std::set<const UIWebView*>& liveWebViews() {
    // Allocated with new and never deleted, so the set outlives static destruction and a view
    // destroyed late in process exit can still erase itself.
    static auto& views = *new std::set<const UIWebView*>();
    return views;
}

}  // namespace

// Registration here is paired with the erase in the destructor; anyLoading walks this set.
UIWebView::UIWebView() : engine_(webkit::makePageEngine(*this)) { liveWebViews().insert(this); }

UIWebView::~UIWebView() {
    liveWebViews().erase(this);
    // Cancels every callback this view owns, under all tags, so no scheduled lambda capturing this
    // runs after destruction.
    RunLoop::main().cancelOwner(this);
    if (mainLoader_) mainLoader_->cancel();
    for (auto& [id, loader] : frameLoaders_) loader->cancel();
    engine_.reset();
}

// True while any live view reports isLoading, in any window or none.
bool UIWebView::anyLoading() {
    return std::ranges::any_of(liveWebViews(), [](const UIWebView* view) { return view->isLoading(); });
}

// --- loading ------------------------------------------------------------------------------

Ref<NSURLRequest> UIWebView::prepare(NSURLRequest* request, bool mainFrame) const {
    // Works on a mutable copy, so the caller's request is left untouched, and an explicit
    // User-Agent header is kept.
    Ref<NSURLRequest> copy = request->mutableCopy();
    auto* r = as<NSMutableURLRequest>(copy.get());
    if (!r->valueForHTTPHeaderField("User-Agent")) r->setValueForHTTPHeaderField(userAgent(), "User-Agent");
    r->setMainFrame(mainFrame);
    // A subframe's main document is the current page's address; before any page exists the frame's
    // own URL stands in.
    NSURL* page = mainFrame || !request_ ? request->URL() : request_->URL();
    r->setMainDocumentURL(page);
    return copy;
}

// With no delegate, or one that does not implement the selector, every navigation is allowed. The
// keep reference holds the view alive in case the delegate releases it during the call.
bool UIWebView::shouldStart(NSURLRequest* request, long long type) {
    Ref<Object> delegate = delegate_.lock();
    if (!delegate || !respondsToSelector(delegate.get(), sel::webView_shouldStartLoadWithRequest_navigationType_.name)) return true;
    Ref<UIWebView> keep(this);
    return sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), this, request, type);
}

void UIWebView::tellStart() {
    Ref<Object> delegate = delegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::webViewDidStartLoad_.name)) sel::webViewDidStartLoad_(delegate.get(), this);
}

void UIWebView::tellFinish() {
    Ref<Object> delegate = delegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::webViewDidFinishLoad_.name)) sel::webViewDidFinishLoad_(delegate.get(), this);
}

// The failing URL is added only when NSURLErrorKey is not already a string; the other userInfo
// entries are copied into a new error with the same domain and code.
void UIWebView::tellFailure(NSError* error, NSURL* url) {
    Ref<NSError> reported(error);
    // The failing URL's text under NSURLErrorKey, which the delegates compare.
    if (url && error && !error->userInfo()[NSURLErrorKey].isString()) {
        Value::Dictionary info = error->userInfo().isDictionary() ? error->userInfo().dictionary() : Value::Dictionary{};
        info[std::string(NSURLErrorKey)] = Value(url->absoluteString());
        reported = NSError::errorWithDomain(error->domain(), error->code(), Value(std::move(info)));
    }
    Ref<Object> delegate = delegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::webView_didFailLoadWithError_.name))
        sel::webView_didFailLoadWithError_(delegate.get(), this, reported.get());
}

// Every network load of the view goes through this one method.
Ref<webkit::ResourceLoader> UIWebView::startLoad(NSURLRequest* request, std::function<void(const webkit::LoadResult&)> done,
                                                 std::function<bool(NSURLRequest*)> redirect) {
    return webkit::ResourceLoader::start(request, std::move(done), std::move(redirect));
}

bool UIWebView::navigateMain(NSURLRequest* request, long long type, std::optional<std::string> html, History history, long target,
                             bool engineCarries) {
    if (!request || !request->URL()) return false;
    Ref<UIWebView> keep(this);
    Ref<NSURLRequest> prepared = prepare(request, true);
    // A refusal returns before any state changes, so the history and the current load stay as they
    // were.
    if (!shouldStart(prepared.get(), type)) return false;
    if (history == History::Push) {
        // Pushing drops the forward list: with five items and index_ 2, the list is cut to three,
        // the new item makes four, and index_ becomes 3.
        history_.resize(static_cast<std::size_t>(index_ + 1));
        history_.push_back(Item{prepared, html});
        // The back list keeps a hundred pages, as WebKit's does: an ad view
        // reloaded all day must not keep every creative it showed.
        if (history_.size() > kHistoryCapacity) history_.erase(history_.begin());
        index_ = static_cast<long>(history_.size()) - 1;
    } else if (target >= 0) {
        index_ = target;
    }
    if (engineCarries) adoptMain(prepared);
    else beginMain(prepared, std::move(html));
    return true;
}

// A navigation of the page that the engine carries out itself: a load it
// interrupts ends as cancelled (as a device's web view tells, once its start
// was told), and the new start is reported on the next turn.
void UIWebView::adoptMain(Ref<NSURLRequest> request) {
    // A cancellation is reported only for a load whose start the delegate was already told about;
    // a load whose start is still pending ends silently.
    Ref<NSURLRequest> interrupted = mainLoading_ && !startPending_ ? request_ : nullptr;
    RunLoop::main().cancelOwner(this, "load");
    if (mainLoader_) mainLoader_->cancel();
    mainLoader_ = nullptr;
    // The old document's frame loads and timers are dropped, because the engine already holds the
    // new document.
    endDocumentWork(true);
    request_ = request;
    mainLoading_ = true;
    // Set at once, unlike in beginMain, so the engine's finish or failure of this document is
    // accepted.
    documentCurrent_ = true;
    startPending_ = true;
    RunLoop::main().schedule(0, [this, interrupted] {
        Ref<UIWebView> keep(this);
        if (interrupted)
            tellFailure(NSURLConnection::errorForCode(NSURLErrorCancelled, interrupted->URL()).get(), interrupted->URL());
        startPending_ = false;
        tellStart();
    }, this, "load");
}

// The previous load ends silently; its document stays until the new one
// arrives (the page may be navigating from inside its own script).
void UIWebView::beginMain(Ref<NSURLRequest> request, std::optional<std::string> html) {
    RunLoop::main().cancelOwner(this, "load");
    if (mainLoader_) mainLoader_->cancel();
    mainLoader_ = nullptr;
    request_ = request;
    mainLoading_ = true;
    // Until deliverDocument runs, a finish or failure still coming from the old document is
    // ignored by pageFinishedLoading and pageFailedLoading.
    documentCurrent_ = false;
    startPending_ = true;
    RunLoop::main().schedule(0, [this, request, html] {
        Ref<UIWebView> keep(this);
        startPending_ = false;
        tellStart();
        // tellStart calls into the delegate, which may have called stopLoading or started another
        // load; either one makes this callback stale.
        if (request_ != request || !mainLoading_) return;  // the delegate stopped it or loaded something else
        NSURL* url = request->URL();
        // An HTML string or an about: URL never touches the network; about: with no HTML loads the
        // empty document.
        if (html || isAbout(url)) {
            deliverDocument(html.value_or(""), url);
            return;
        }
        // The engine fetches the request itself, so the old document's frames and timers are
        // dropped here and its reports count from now on.
        if (engine_->loadsDocuments()) {
            endDocumentWork(true);
            documentCurrent_ = true;
            engine_->loadRequest(request.get());
            return;
        }
        // On failure the load ends and the delegate hears of it, but deliverDocument is not
        // called, so documentCurrent_ stays false.
        mainLoader_ = startLoad(request.get(), [this, request](const webkit::LoadResult& result) {
            Ref<UIWebView> keep(this);
            mainLoader_ = nullptr;
            if (result.error) {
                mainLoading_ = false;
                tellFailure(result.error.get(), request->URL());
                return;
            }
            // The response's URL reflects any redirects that were followed; without a response the
            // request's URL is used.
            NSURL* documentURL = result.response && result.response->URL() ? result.response->URL() : request->URL();
            deliverDocument(text(result.body), documentURL);
        }, [this](NSURLRequest* next) {
            // A server's redirect of the page is a navigation the delegate is
            // asked about; the page it loads is the new address.
            Ref<NSURLRequest> hop = prepare(next, true);
            // A redirect the delegate refuses returns false to the loader. An accepted one moves
            // request_ so request() reports the new address.
            if (!shouldStart(hop.get(), UIWebViewNavigationTypeOther)) return false;
            request_ = hop;
            return true;
        });
    }, this, "load");
}

// The engine is handed the document only after the old document's frames and timers are gone, so
// none of them can act on the new page.
void UIWebView::deliverDocument(const std::string& html, NSURL* url) {
    endDocumentWork(true);
    documentCurrent_ = true;
    Ref<UIWebView> keep(this);
    Ref<NSURL> documentURL(url);
    engine_->loadDocument(html, documentURL.get());
}

// stopLoading passes false, so the page's own timers keep running after a stop; every other caller
// clears them.
void UIWebView::endDocumentWork(bool timers) {
    RunLoop::main().cancelOwner(this, "frame");
    for (auto& [id, loader] : frameLoaders_) loader->cancel();
    frameLoaders_.clear();
    frameLoads_ = 0;
    if (timers) {
        RunLoop::main().cancelOwner(this, "timer");
        timers_.clear();
    }
}

// A new load always pushes a history item and never marks it as engine-carried.
void UIWebView::loadRequest(NSURLRequest* request) { navigateMain(request, UIWebViewNavigationTypeOther, std::nullopt, History::Push, -1); }

// A missing base URL becomes about:blank. The HTML is stored in the history item, so reload and
// back or forward replay it without a fetch.
void UIWebView::loadHTMLString(const std::string& html, NSURL* baseURL) {
    Ref<NSURL> url = baseURL ? Ref<NSURL>(baseURL) : aboutBlank();
    Ref<NSURLRequest> request = NSURLRequest::requestWithURL(url.get());
    navigateMain(request.get(), UIWebViewNavigationTypeOther, html, History::Push, -1);
}

// A script error comes back as the empty string, the same as a script that answered "".
std::string UIWebView::evaluate(const std::string& script) {
    Ref<UIWebView> keep(this);
    webkit::ScriptResult result = engine_->evaluateScript(script);
    return result.error ? std::string() : result.text;
}

// Clearing mainLoading_ makes the engine's later finish or failure of this load unreported; the
// delegate is not told of the stop.
void UIWebView::stopLoading() {
    RunLoop::main().cancelOwner(this, "load");
    startPending_ = false;
    if (mainLoader_) mainLoader_->cancel();
    mainLoader_ = nullptr;
    endDocumentWork(false);
    engine_->stop();
    mainLoading_ = false;
}

// The stored HTML, if any, is reused, so a reload of a string load delivers the same text.
void UIWebView::reload() {
    if (index_ < 0) return;
    Item item = history_[static_cast<std::size_t>(index_)];
    navigateMain(item.request.get(), UIWebViewNavigationTypeReload, item.html, History::Keep, -1);
}

// index_ moves only if the delegate allows the navigation, because navigateMain returns before
// touching it otherwise.
void UIWebView::goBack() {
    if (!canGoBack()) return;
    Item item = history_[static_cast<std::size_t>(index_ - 1)];
    navigateMain(item.request.get(), UIWebViewNavigationTypeBackForward, item.html, History::Keep, index_ - 1);
}

void UIWebView::goForward() {
    if (!canGoForward()) return;
    Item item = history_[static_cast<std::size_t>(index_ + 1)];
    navigateMain(item.request.get(), UIWebViewNavigationTypeBackForward, item.html, History::Keep, index_ + 1);
}

// --- the page's host ----------------------------------------------------------------------------

bool UIWebView::navigate(const webkit::Navigation& navigation, std::function<void(const webkit::LoadResult&)> frameLoaded) {
    if (!navigation.request || !navigation.request->URL()) return false;
    // The redirect also replaces the current history item's request, so reload and back come to
    // the new address.
    if (navigation.mainFrame && navigation.redirect) {
        // A server's redirect of the page being loaded: asked about, and the
        // same load goes on at the new address.
        Ref<UIWebView> keep(this);
        Ref<NSURLRequest> hop = prepare(navigation.request.get(), true);
        if (!shouldStart(hop.get(), UIWebViewNavigationTypeOther)) return false;
        request_ = hop;
        if (index_ >= 0) history_[static_cast<std::size_t>(index_)].request = hop;
        return true;
    }
    // Pages loaded by a document-loading engine are adopted rather than fetched again.
    if (navigation.mainFrame)
        return navigateMain(navigation.request.get(), navigation.type, std::nullopt, History::Push, -1, engine_->loadsDocuments());
    Ref<UIWebView> keep(this);
    Ref<NSURLRequest> prepared = prepare(navigation.request.get(), false);
    if (!shouldStart(prepared.get(), navigation.type)) return false;
    // The engine loads the frame itself.
    if (engine_->loadsDocuments()) return true;
    // The id comes from nextId_, which timer ids share, so a frame id never equals a timer id.
    ++frameLoads_;
    std::uint64_t id = nextId_++;
    // Tagged "frame", so endDocumentWork cancels a frame load that has not started yet.
    RunLoop::main().schedule(0, [this, id, prepared, frameLoaded] {
        Ref<UIWebView> keep(this);
        auto ended = [this, id, prepared, frameLoaded](const webkit::LoadResult& result) {
            Ref<UIWebView> keep(this);
            frameLoaders_.erase(id);
            // Guarded because endDocumentWork resets the count to zero while loads may still end.
            if (frameLoads_ > 0) --frameLoads_;
            if (result.error) tellFailure(result.error.get(), prepared->URL());
            else tellFinish();
            if (frameLoaded) frameLoaded(result);
        };
        // Each frame load reports its own start and its own finish or failure to the delegate, as
        // the main load does.
        tellStart();
        // about: frames end empty at once, and data: frames end with their decoded body, both
        // without a loader.
        if (isAbout(prepared->URL())) ended(webkit::LoadResult{});
        else if (std::optional<Data> body = dataURLBody(prepared->URL())) ended(webkit::LoadResult{nullptr, std::move(*body), nullptr});
        else
            frameLoaders_[id] = startLoad(prepared.get(), ended,
                                          [this](NSURLRequest* next) { return shouldStart(next, UIWebViewNavigationTypeOther); });
    }, this, "frame");
    return true;
}

// Ignored when no main load is running or the engine is still finishing the previous document.
void UIWebView::pageFinishedLoading() {
    if (!mainLoading_ || !documentCurrent_) return;
    mainLoading_ = false;
    endMain([this] { tellFinish(); });
}

void UIWebView::pageFailedLoading(NSError* error) {
    if (!mainLoading_ || !documentCurrent_) return;
    mainLoading_ = false;
    Ref<NSError> failure(error);
    Ref<NSURL> url(request_ ? request_->URL() : nullptr);
    endMain([this, failure, url] { tellFailure(failure.get(), url.get()); });
}

// While a main load runs, a lost process is treated as that load failing.
void UIWebView::pageProcessEnded(NSError* error) {
    if (mainLoading_) {
        pageFailedLoading(error);
        return;
    }
    // A page in no window (a script page, a page that works unseen) has no
    // other way to learn it is gone; a shown page is left blank, unreported,
    // as a device's web view leaves it.
    if (window()) {
        NSLog("WebKit: a shown page lost its web process and is left blank");
        return;
    }
    Ref<UIWebView> keep(this);
    Ref<NSURL> url(request_ ? request_->URL() : nullptr);
    tellFailure(error, url.get());
}

// An engine that loads by itself may end a load before the run loop has
// reported its start: the end then follows the start, in the load's turn order.
void UIWebView::endMain(std::function<void()> tell) {
    Ref<UIWebView> keep(this);
    if (startPending_) {
        RunLoop::main().schedule(0, [this, tell] {
            Ref<UIWebView> keep(this);
            tell();
        }, this, "load");
        return;
    }
    tell();
}

// The id is erased before fire runs, so a cancelTimer from inside fire finds nothing and does
// nothing.
webkit::PageHost::TimerId UIWebView::scheduleTimer(double seconds, std::function<void()> fire) {
    TimerId id = nextId_++;
    timers_[id] = RunLoop::main().schedule(seconds, [this, id, fire] {
        Ref<UIWebView> keep(this);
        timers_.erase(id);
        if (fire) fire();
    }, this, "timer");
    return id;
}

// An unknown or already-fired id is ignored.
void UIWebView::cancelTimer(TimerId timer) {
    auto it = timers_.find(timer);
    if (it == timers_.end()) return;
    RunLoop::main().cancel(it->second);
    timers_.erase(it);
}

std::string UIWebView::userAgent() const { return webkit::userAgent(); }

// --- painting ------------------------------------------------------------------------------------

void UIWebView::drawContent(const std::shared_ptr<CGContext>& context) {
    // The clip keeps the page's pixels inside bounds_, and the state restore undoes the flip for
    // later drawing.
    CGContextSaveGState(context);
    CGContextClipToRect(context, bounds_);
    // Where the page draws nothing, an opaque web view without a colour of its
    // own shows the page's white; any other shows what is behind the page.
    if (opaque_ && !backgroundColor_) {
        CGContextSetRGBFillColor(context, 1, 1, 1, 1);
        CGContextFillRect(context, bounds_);
    }
    // When the engine gives no snapshot, only the optional white fill is drawn.
    if (CGImageRef pixels = engine_->snapshot()) {
        // One pixel a point from the top left, upright in UIKit's flipped space.
        Size size{double(pixels->width), double(pixels->height)};
        // Translating by the image's height and then flipping y puts image row zero at the top of
        // bounds_. For example, with bounds at y 10 and an image 100 pixels high, the origin moves
        // to y 110 before the flip.
        CGContextTranslateCTM(context, bounds_.origin.x, bounds_.origin.y + size.height);
        CGContextScaleCTM(context, 1, -1);
        CGContextDrawImage(context, Rect({0, 0}, size), pixels);
    }
    CGContextRestoreGState(context);
}

// --- registration ----------------------------------------------------------------------------------

namespace webkit {

namespace {

Class* webViewClass() {
    // Looked up once and cached; the init override uses it to call the superclass initializer.
    static Class* c = objc_getClass("UIWebView");
    return c;
}

UIWebView* web(id self) { return as<UIWebView>(self); }

}  // namespace

void registerClasses() {
    // Routes the connection's delegate callbacks to the ResourceLoader behind each
    // WebResourceLoader object.
    ClassBuilder<ResourceLoader>("WebResourceLoader", "NSObject")
        .method(sel::connection_willSendRequest_redirectResponse_,
                [](id self, id, id request, id redirect) {
                    return as<ResourceLoader>(self)->willSend(as<NSURLRequest>(request), as<NSURLResponse>(redirect));
                })
        .method(sel::connection_didReceiveResponse_, [](id self, id, id response) { as<ResourceLoader>(self)->received(as<NSURLResponse>(response)); })
        .method(sel::connection_didReceiveData_, [](id self, id, Value data) { as<ResourceLoader>(self)->receivedData(data.data()); })
        .method(sel::connectionDidFinishLoading_, [](id self, id) {
            // Unlike the other handlers, both end callbacks check the cast before using the
            // loader.
            if (ResourceLoader* loader = as<ResourceLoader>(self)) loader->ended(nullptr);
        })
        .method(sel::connection_didFailWithError_, [](id self, id, id error) {
            if (ResourceLoader* loader = as<ResourceLoader>(self)) loader->ended(as<NSError>(error));
        });

    ClassBuilder<UIWebView>("UIWebView", "UIView")
        .method(sel::initWithFrame_,
                [](id self, Rect frame) {
                    // A failed superclass init is returned unchanged, and no scroll view is made.
                    Ref<Object> base = sel::initWithFrame_.super(webViewClass(), self, frame);
                    auto* view = web(base.get());
                    if (!view) return base;
                    // The scroll view fills the bounds and resizes with the view. It is inserted
                    // at the largest index, which puts it above every existing subview.
                    view->scrollView_ = UIView::make<UIScrollView>("UIScrollView", Rect({0, 0}, view->bounds_.size));
                    if (view->scrollView_) {
                        view->scrollView_->autoresizingMask_ = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
                        insertSubview(view, view->scrollView_.get(), std::numeric_limits<long long>::max());
                    }
                    return base;
                })
        .method(sel::delegate, [](id self) -> Ref<Object> { return web(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { web(self)->delegate_ = delegate; })
        .method(sel::loadRequest_, [](id self, id request) { web(self)->loadRequest(as<NSURLRequest>(request)); })
        .method(sel::loadHTMLString_baseURL_,
                [](id self, Value html, id baseURL) { web(self)->loadHTMLString(html.stringOr(""), as<NSURL>(baseURL)); })
        .method(sel::loadData_MIMEType_textEncodingName_baseURL_,
                [](id self, Value data, Value, Value, id baseURL) {
                    // The MIME type and encoding are ignored, and anything but data loads as an
                    // empty document.
                    std::string html = data.kind() == Value::Kind::Data ? text(data.data()) : std::string();
                    web(self)->loadHTMLString(html, as<NSURL>(baseURL));
                })
        .method(sel::stringByEvaluatingJavaScriptFromString_,
                [](id self, Value script) { return Value(web(self)->evaluate(script.stringOr(""))); })
        .method(sel::stopLoading, [](id self) { web(self)->stopLoading(); })
        .method(sel::reload, [](id self) { web(self)->reload(); })
        .method(sel::goBack, [](id self) { web(self)->goBack(); })
        .method(sel::goForward, [](id self) { web(self)->goForward(); })
        .method(sel::canGoBack, [](id self) { return web(self)->canGoBack(); })
        .method(sel::canGoForward, [](id self) { return web(self)->canGoForward(); })
        .method(sel::isLoading, [](id self) { return web(self)->isLoading(); })
        .method(sel::request, [](id self) -> Ref<Object> { return Ref<Object>(web(self)->request()); })
        .method(sel::scrollView, [](id self) -> Ref<Object> { return web(self)->scrollView_; })
        .property<&UIWebView::scalesPageToFit_>(sel::scalesPageToFit, sel::setScalesPageToFit_)
        .property<&UIWebView::dataDetectorTypes_>(sel::dataDetectorTypes, sel::setDataDetectorTypes_)
        .property<&UIWebView::allowsInlineMediaPlayback_>(sel::allowsInlineMediaPlayback, sel::setAllowsInlineMediaPlayback_)
        .property<&UIWebView::mediaPlaybackRequiresUserAction_>(sel::mediaPlaybackRequiresUserAction,
                                                                sel::setMediaPlaybackRequiresUserAction_)
        .property<&UIWebView::mediaPlaybackAllowsAirPlay_>(sel::mediaPlaybackAllowsAirPlay, sel::setMediaPlaybackAllowsAirPlay_);
}

}  // namespace webkit
}  // namespace platform
