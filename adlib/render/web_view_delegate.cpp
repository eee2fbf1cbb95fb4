/*
 * Carries out YBXWebViewDelegate's work and registers it as an Objective-C class whose methods
 * forward into the C++ members. Each navigation goes through decide, which sets up the opener and
 * classifies the URL, and then commit, which stores an allowed main-frame page in the ad URL
 * stash. Page messages go through handlePMSGRequest to the handler list that setUp builds. Load
 * callbacks rotate the page and post library notifications. init must run setUp before anything
 * uses opener_ or the handlers.
 */
#include "adlib/render/web_view_delegate.h"

#include <memory>

#include "adlib/foundation/device.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/foundation/url_utilities.h"
#include "adlib/render/web_view.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/ns_string.h"
#include "platform/network/url.h"
#include "platform/uikit/application.h"
#include "platform/webkit/page_engine.h"
#include "platform/webkit/selectors.h"

namespace adlib {

namespace {

YBXWebViewDelegate* delegateOf(id self) { return as<YBXWebViewDelegate>(self); }

Class* delegateClass() { return objc_getClass("YBXWebViewDelegate"); }

void postWebAction(id webView, Value userInfo) {
    NSNotificationCenter::defaultCenter()->postNotificationName(kYBXDidReceiveWebAction, Value(webView), userInfo);
}

std::string withoutFragment(NSURL* url) { return url ? ybx_absoluteStringWithoutFragmentComponent(url) : std::string(); }

}  // namespace

bool beginsWithHTTP(const std::string& scheme) { return scheme.starts_with("http"); }

bool isMainFrameNavigation(NSURLRequest* request) {
    NSURL* page = request ? request->mainDocumentURL() : nullptr;
    return page && page->isEqual(request->URL());
}

YBXWebViewDelegate::~YBXWebViewDelegate() {
    // The opener may outlive this delegate in a block or a sheet; it no longer presents for it.
    sel::setViewController_(opener_.get(), nullptr);
    sel::setSlot_(opener_.get(), nullptr);
    sel::setWebView_(opener_.get(), nullptr);
}

// The opener is made first because the opener and MRAID handlers are built around it. This list
// order is the order in which each message reaches the handlers.
void YBXWebViewDelegate::setUp() {
    opener_ = newObject("YBXOpener");
    openerPMSGHandler_ = sel::initWithOpener_(alloc("YBXOpenerPMSGHandler"), opener_.get());
    pmsgHandlers_ = {openerPMSGHandler_, newObject("YBXDefaultPMSGHandler"), newObject("YBXOptoraPMSGHandler"),
                     sel::initWithOpener_(alloc("YBXMRAIDPMSGHandler"), opener_.get())};
}

// The empty Decision means refused and not registered. It is the answer for a null URL and for
// every navigation the opener or a handler takes over. protector keeps the delegate alive while
// the opener calls run.
YBXWebViewDelegate::Decision YBXWebViewDelegate::decide(id webView, NSURLRequest* request, long long navigationType) {
    NSURL* url = request ? request->URL() : nullptr;
    if (!url) return {};
    Ref<YBXWebViewDelegate> protector(this);
    id opener = opener_.get();
    const std::string absolute = url->absoluteString();
    // This is set before any refusal, so the opener holds even a refused URL.
    sel::setNavigationURL_(opener, Value(absolute));

    // The toolbar pairs the page with the publisher's stored credentials: only
    // the debug dialog opens it, never a page that navigates to its address.
    if (absolute == kYBXPublisherToolbarSentinelURL) {
        pubLog("Refused a creative's navigation to the publisher toolbar: only the debug dialog opens it.");
        return {};
    }

    // Lower-cased so that "HTTPS" or "File" match the comparisons below.
    const std::string scheme = lowercaseString(url->scheme());
    const bool mainFrame = isMainFrameNavigation(request);
    if (const std::string* agent = request->valueForHTTPHeaderField("User-Agent"))
        sel::setUserAgentString_(YBXDevice::currentDevice(), Value(*agent));
    // The opener is pointed at this web view and its presenter before any branch can hand it the
    // URL.
    sel::setViewController_(opener, sel::viewControllerForPresentingFromWebView_(this, webView).get());
    sel::setWebView_(opener, webView);

    if (navigationType == UIWebViewNavigationTypeLinkClicked) {
        Ref<Object> shown = sel::request(webView);
        auto* shownRequest = as<NSURLRequest>(shown.get());
        // A jump within the page now shown.
        if (url->fragment() && shownRequest && shownRequest->URL() && withoutFragment(shownRequest->URL()) == withoutFragment(url))
            return {};
        // For example, a clicked https link in the main frame of an MRAID slot opens the in-app
        // browser, and the web view itself never loads it.
        if (mainFrame && beginsWithHTTP(scheme) && sel::isMRAIDEnabled(sel::slot(opener).get())) {
            sel::openBrowserToURL_supportedOrientations_(opener, url, 1);
            return {};
        }
    }

    // "u" always carries the full URL; "a" is added only for a notification URL whose name is
    // non-empty.
    Value::Dictionary userInfo{{"u", Value(absolute)}};
    if (YBXNotification::isNotificationURL(url)) {
        Ref<YBXNotification> note = YBXNotification::fromURL(url);
        // A message without a name names nothing to act on.
        if (note && !note->name().empty()) userInfo["a"] = Value(note->name());
        postWebAction(webView, Value(std::move(userInfo)));
        sel::handlePMSGRequest_webView_(this, request, webView);
        return {};
    }
    if (navigationType != UIWebViewNavigationTypeOther || url->path().size() >= 2) postWebAction(webView, Value(std::move(userInfo)));

    // File pages load only when file access is allowed, and are never registered.
    if (scheme == "file") return {fileAccessAllowed_, false};
    if (scheme == "about") return {true, false};
    // Frames and subresources are not the page: the stash keeps the page's own address.
    if (scheme == "http" || scheme == "https") return {true, mainFrame};
    // A frame loads in its frame or not at all: one a script adds opens nothing
    // outside the web view.
    if (!mainFrame) return {scheme == "data", false};
    if (scheme == "mailto") {
        sel::openEmailComposer_(opener, url);
        return {};
    }
    if (scheme == "sms") {
        sel::openSmsComposer_(opener, url);
        return {};
    }
    // Any other main-frame scheme, custom ones included, goes to the opener as an app link.
    sel::openApp_(opener, url);
    return {};
}

// The navigation URL is set to the same sentinel that decide refuses, so the opener sees the
// toolbar request as coming from this path. The ad unit ID is sent only when the web view sits
// directly in a YBXBannerView; otherwise an empty Value goes.
void YBXWebViewDelegate::openPublisherToolbar(id webView) {
    Ref<YBXWebViewDelegate> protector(this);
    id opener = opener_.get();
    sel::setNavigationURL_(opener, Value(kYBXPublisherToolbarSentinelURL));
    sel::setViewController_(opener, sel::viewControllerForPresentingFromWebView_(this, webView).get());
    sel::setWebView_(opener, webView);
    const Value content = sel::stringByEvaluatingJavaScriptFromString_(webView, Value("document.body.innerHTML"));
    Ref<Object> superview = sel::superview(webView);
    const Value adUnitID = isKindOfClass(superview.get(), "YBXBannerView") ? sel::adUnitID(superview.get()) : Value();
    sel::openPublisherToolbar_withAdContent_(opener, adUnitID, content);
}

bool YBXWebViewDelegate::commit(const Decision& decision, id webView, NSURLRequest* request) {
    // Registering happens before the answer goes back, so the stash already holds the page when
    // loading starts.
    if (decision.allowed && decision.registers) sel::setURL_forView_(webView, request->URL(), webView);
    return decision.allowed;
}

void YBXWebViewDelegate::handlePMSGRequest(NSURLRequest* request, id webView) {
    // Straight onto the main queue, which is serial: the messages of a page
    // reach the handlers in the order sent, and the last block of a message
    // runs after all its handlers.
    std::vector<Ref<Object>> handlers = pmsgHandlers_;
    // One flag is shared by all the blocks. The final block reads it after every handler block,
    // because it was queued last on the serial main queue.
    auto handled = std::make_shared<bool>(false);
    // Holding the request and view keeps them alive until the queued blocks have run.
    Ref<NSURLRequest> held(request);
    Ref<Object> view(webView);
    for (const Ref<Object>& handler : handlers)
        dispatch_async(dispatch_get_main_queue(), [handler, held, view, handled] {
            if (sel::handleRequest_webView_(handler.get(), held.get(), view.get())) *handled = true;
        });
    dispatch_async(dispatch_get_main_queue(), [held, view, handled] {
        // A message no handler took becomes a library notification built from its URL.
        if (!*handled && held) YBXNotificationCenter::defaultCenter()->postNotificationFromURL(held->URL(), Value(view.get()), 0);
    });
}

// Rotation and the load flag are applied on every finished load. The notification and
// loadedFirstPage_ happen only on the first one.
void YBXWebViewDelegate::didFinishLoad(id webView) {
    Ref<YBXWebViewDelegate> protector(this);
    sel::forceRotateToOrientation_(webView, sel::statusBarOrientation(UIApplication::sharedApplication()));
    sel::setDidReceiveLoadEvent_(webView, true);
    if (hasLoadedAtLeastOnce_) return;
    hasLoadedAtLeastOnce_ = true;
    YBXNotificationCenter::defaultCenter()->postNotificationName(kYBXWebViewDidFinishLoad, Value(webView));
    sel::loadedFirstPage_(this, webView);
}

void YBXWebViewDelegate::didFailLoad(id webView) {
    YBXNotificationCenter::defaultCenter()->postNotificationName(kYBXWebViewDidFailLoad, Value(webView));
}

void registerWebViewDelegateClass() {
    ClassBuilder<YBXWebViewDelegate>("YBXWebViewDelegate", "NSObject")
        .protocol("YBXWebViewDelegate")
        .method(sel::init,
                [](id self) {
                    // setUp runs only when super's init returned an object of this class.
                    Ref<Object> made = sel::init.super(delegateClass(), self);
                    if (YBXWebViewDelegate* delegate = delegateOf(made.get())) delegate->setUp();
                    return made;
                })
        .method(sel::addPMSGHandler_, [](id self, id handler) {
            // A null handler is ignored. Added handlers come after the standard four, so they get
            // each message last.
            if (handler) delegateOf(self)->pmsgHandlers_.emplace_back(handler);
        })
        .method(sel::pmsgHandlers,
                [](id self) {
                    Value::Array handlers;
                    for (const Ref<Object>& handler : delegateOf(self)->pmsgHandlers_) handlers.emplace_back(handler.get());
                    return Value(std::move(handlers));
                })
        .method(sel::opener, [](id self) { return delegateOf(self)->opener_; })
        .method(sel::openerPMSGHandler, [](id self) { return delegateOf(self)->openerPMSGHandler_; })
        .getter<&YBXWebViewDelegate::hasLoadedAtLeastOnce_>(sel::hasLoadedAtLeastOnce)
        .property<&YBXWebViewDelegate::fileAccessAllowed_>(sel::isFileAccessAllowed, sel::setFileAccessAllowed_)
        .method(sel::viewControllerForPresentingFromWebView_, [](id, id webView) { return sel::viewController(webView); })
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id webView, id request, long long type) {
                    auto* r = as<NSURLRequest>(request);
                    // decide, then commit: the answer is allowed only if decide allowed it.
                    return YBXWebViewDelegate::commit(delegateOf(self)->decide(webView, r, type), webView, r);
                })
        .method(sel::openPublisherToolbarForWebView_, [](id self, id webView) { delegateOf(self)->openPublisherToolbar(webView); })
        .method(sel::handlePMSGRequest_webView_,
                [](id self, id request, id webView) { delegateOf(self)->handlePMSGRequest(as<NSURLRequest>(request), webView); })
        .method(sel::webViewDidStartLoad_, [](id, id) {})
        .method(sel::loadedFirstPage_, [](id, id) {})
        .method(sel::webViewDidFinishLoad_, [](id self, id webView) { delegateOf(self)->didFinishLoad(webView); })
        .method(sel::webView_didFailLoadWithError_, [](id self, id webView, id) { delegateOf(self)->didFailLoad(webView); });
}

}  // namespace adlib
