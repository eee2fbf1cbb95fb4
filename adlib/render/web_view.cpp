/*
 * Builds, at runtime, a UIView class that wraps a UIWebView, taking that inner view from a
 * process-wide cache when one is free and handing it back when the wrapper is destroyed. The
 * wrapper is the inner view's delegate and passes its load events on to its own weak delegate, and
 * it forwards many web-view properties and calls to the inner view. It also keeps the page's
 * window.orientation getter in step, lifts itself over another view for a resize and puts itself
 * back, saves and restores its place around an expansion, and shows a debug alert on its gesture.
 * initWithFrame_ runs setUp, which runs reset, which attaches the gesture, so the class must be
 * registered before any such view is made.
 */
#include "adlib/render/web_view.h"

#include "adlib/foundation/device.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/pipeline/request.h"
#include "adlib/render/mraid_pmsg_handler.h"
#include "adlib/render/web_app_view_controller.h"
#include "adlib/render/web_view_cache_set.h"
#include "adlib/render/web_view_delegate.h"
#include "platform/foundation/format.h"
#include "platform/foundation/user_defaults.h"
#include "platform/network/request.h"
#include "platform/uikit/alert_sheets.h"
#include "platform/uikit/button.h"
#include "platform/uikit/control.h"
#include "platform/uikit/pasteboard.h"
#include "platform/uikit/touch.h"

namespace adlib {

namespace {

// The registered methods reach the C++ state of the receiver through this cast.
YBXWebView* viewOf(id self) { return as<YBXWebView>(self); }

// Looked up by name on each call; used as the starting class for the super calls below and as the
// receiver of the cache's class methods.
Class* webViewClass() { return objc_getClass("YBXWebView"); }

// The delegate, held while it is told, when it answers the selector.
Ref<Object> delegateFor(id self, SEL selector) {
    Ref<Object> delegate = viewOf(self)->delegate_.lock();
    // A delegate that is gone or lacks the selector reads as none, so each caller falls back to
    // its own default.
    return delegate && respondsToSelector(delegate.get(), selector.name) ? delegate : nullptr;
}

// Absent, negative or above 9: the default of 4. A stored text reads as its number.
unsigned long long cacheCapacity() {
    const Value stored = NSUserDefaults::standardUserDefaults()->objectForKey(kYBXWebViewCacheCapacityKey);
    // Any other stored type also falls back to the default.
    if (!stored.isNumber() && !stored.isString()) return 4;
    const long long capacity = stored.integerValue();
    // A stored "7" gives 7, 12 gives 4, and 0 is kept as 0, since only values outside 0 to 9 are
    // replaced.
    return capacity < 0 || capacity > 9 ? 4 : static_cast<unsigned long long>(capacity);
}

// Orientation codes 2, 3 and 4 give 180, 90 and -90; 1 and any other code give 0, the value the
// page's window.orientation then returns.
long long angleFor(long long orientation) {
    switch (orientation) {
        case 2: return 180;
        case 3: return 90;
        case 4: return -90;
        default: return 0;
    }
}

// Fires a bubbling, non-cancelable orientationchange event on the page's window; appended after
// the getter so listeners read the new value.
constexpr const char* kOrientationChangeEvent =
    "(function(){var event = document.createEvent('Events');event.initEvent('orientationchange', true, false);window.dispatchEvent(event);})();";

// Looked up by name on each use, like the web-view class.
Class* stashClass() { return objc_getClass("YBXAdURLStash"); }

}  // namespace

// The capacity is read once, on first use, so a later change to the stored value has no effect for
// the rest of the process.
Ref<Object> YBXWebViewCache() {
    // Never destroyed: a web view let go during exit may still put itself back.
    static Object* const cache = sel::initWithMaxCapacity_(alloc("YBXWebViewCacheSet"), cacheCapacity()).leak();
    return cache;
}

// Gesture and alert lose their delegate first so neither calls back into this view once it is
// gone; the inner view's delegate is cleared before it enters the cache so a later wrapper that
// reuses it gets no events meant for this one.
YBXWebView::~YBXWebView() {
    if (gesture_) sel::setDelegate_(gesture_.get(), nullptr);
    if (alertView_) sel::setDelegate_(alertView_.get(), nullptr);
    if (URL_) sel::remove_forView_(stashClass(), URL_.get(), this);
    if (!webView_) return;
    webView_->delegate_ = nullptr;
    sel::cacheWebView_(webViewClass(), webView_.get());
}

// Runs once per view from initWithFrame_; fields start at their defaults until this sets them.
void YBXWebView::setUp() {
    gestureDelegate_ = newObject("YBXUIWebViewGestureDelegate");
    // Made with no target; createGestureRecognizer, reached through reset below, adds this view as
    // the target.
    gesture_ = sel::initWithTarget_action_(alloc("YBXImpressionTicketGestureRecognizer"), nullptr, SEL());
    sel::setDelegate_(gesture_.get(), gestureDelegate_.get());
    showDebug_ = true;
    // The bounds are read before any inner view exists, so a reused view and a fresh one both fill
    // this view exactly.
    const Rect inside = bounds_;
    // A browser never reuses a view: its history would lead back to an earlier ad's pages.
    Ref<Object> cached = isKindOfClass(this, "YBXBrowserWebView") ? Ref<Object>() : sel::cachedWebView(webViewClass());
    // The cast fails for a null or foreign object, and a fresh inner view is made instead.
    if (auto* reused = as<UIWebView>(cached.get())) {
        webView_ = Ref<UIWebView>(reused);
        sel::setFrame_(reused, inside);
    } else {
        webView_ = UIView::make<UIWebView>("UIWebView", inside);
    }
    // Without an inner view the delegate, subview, reset and gesture steps below are all skipped.
    if (!webView_) return;
    sel::setDelegate_(webView_.get(), this);
    // Bounce is on by default; configureAsBannerAdView turns it off again.
    sel::setBounces_(sel::scrollView(webView_.get()).get(), true);
    sel::setAutoresizingMask_(webView_.get(), UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    sel::addSubview_(this, webView_.get());
    // Sent as a message rather than called directly, so an override of reset in a subclass runs
    // here.
    sel::reset(this);
}

// Puts the inner view and this view back to their shared defaults, which matters for an inner view
// taken from the cache with an earlier ad's settings.
void YBXWebView::reset() {
    id inner = webView_.get();
    sel::setClipsToBounds_(inner, true);
    sel::setScalesPageToFit_(inner, true);
    sel::setAutoresizingMask_(this, UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    sel::setOpaque_(this, false);
    // Through the override registered below, this colour goes to the inner view only, while
    // setOpaque_ above reaches both views.
    sel::setBackgroundColor_(this, sel::clearColor(objc_getClass("UIColor")).get());
    // No data detectors, so numbers and addresses in an ad are not turned into links.
    sel::setDataDetectorTypes_(inner, UIDataDetectorTypeNone);
    sel::setAllowsInlineMediaPlayback_(inner, true);
    sel::setMediaPlaybackAllowsAirPlay_(inner, true);
    // Autoplay is allowed by default; the banner configuration requires a user action instead.
    sel::setMediaPlaybackRequiresUserAction_(inner, false);
    Ref<Object> scroll = sel::scrollView(inner);
    sel::setScrollEnabled_(scroll.get(), true);
    // Off so a status-bar tap scrolls the app's own scroll view rather than the ad's.
    sel::setScrollsToTop_(scroll.get(), false);
    sel::createGestureRecognizer(this);
}

// Does nothing if the recognizer could not be made; otherwise each recognised gesture reaches
// handleGesture_, which shows the debug dialog.
void YBXWebView::createGestureRecognizer() {
    if (!gesture_) return;
    sel::addTarget_action_(gesture_.get(), this, sel_registerName(sel::handleGesture_.name));
    sel::addGestureRecognizer_(this, gesture_.get());
}

// The old entry is removed for this view, while the new one is registered for the given view,
// which loadHTMLString_baseURL_ passes as this view itself.
void YBXWebView::setURL(NSURL* url, id view) {
    if (URL_) sel::remove_forView_(stashClass(), URL_.get(), this);
    URL_ = Ref<NSURL>(url);
    // A page without an address (HTML given as text) has nothing to stash.
    if (url) sel::add_forView_(stashClass(), url, view);
}

// Events before the page's load event has been flagged are dropped, not queued.
void YBXWebView::notifyOfSdkEvent(const std::string& event) {
    if (!didReceiveLoadEvent_) return;
    // Every event carries the SDK version and the device submodel.
    Value userInfo{{"version", YBXRequest::sdkVersion()},
                   {"device", Value(YBXDevice::currentDevice()->deviceSubmodel())}};
    YBXNotificationCenter::postJSNotification(event, userInfo, this);
}

void YBXWebView::setHTMLWindowOrientation(long long orientation, bool dispatchChangeEvent) {
    // Codes outside 1 to 4 and a repeat of the current code are ignored; orientation_ set to 0
    // makes the next push go through.
    if (orientation < 1 || orientation > 4 || orientation == orientation_) return;
    orientation_ = orientation;
    // For code 3 with dispatch on, the page's getter starts returning 90 and then the change event
    // fires.
    std::string script = format("window.__defineGetter__('orientation',function(){return %ld;});", angleFor(orientation));
    if (dispatchChangeEvent)
        script += kOrientationChangeEvent;
    sel::stringByEvaluatingJavaScriptFromString_(webView_.get(), Value(script));
}

// Called before an expansion moves the view; a second call overwrites the first record.
void YBXWebView::saveState() {
    savedFrame_ = sel::frame(this);
    savedSuperview_ = superview();
    savedDelegate_ = delegate_;
    viewControllerBeforeExpanded_ = viewController_;
    savedState_ = true;
}

// A no-op unless saveState ran since the last restore.
void YBXWebView::restoreState() {
    if (!savedState_) return;
    // Removing the view from its superview may drop the last strong reference to it, so it is held
    // until the end.
    Ref<YBXWebView> protector(this);
    sel::removeFromSuperview(this);
    sel::setFrame_(this, savedFrame_);
    savedFrame_ = Rect();
    // Moved out so the saved reference is cleared; if no superview was saved the view stays
    // detached.
    Ref<Object> superview = std::move(savedSuperview_);
    if (superview) sel::addSubview_(superview.get(), this);
    delegate_ = savedDelegate_;
    savedDelegate_ = WeakRef<Object>();
    viewController_ = viewControllerBeforeExpanded_;
    viewControllerBeforeExpanded_ = WeakRef<Object>();
    savedState_ = false;
}

// A square close area with side kYBXCloseRegionSide at one of seven spots; top-right and any
// unknown position share the default. For a 320 by 50 ad, top-centre starts at x = (320 - side) /
// 2, and the bottom row at y = 50 - side.
Rect YBXCloseRegionFrame(Size ad, long long position) {
    const double side = kYBXCloseRegionSide;
    const double left = 0, centre = (ad.width - side) / 2, right = ad.width - side;
    const double top = 0, middle = (ad.height - side) / 2, bottom = ad.height - side;
    switch (position) {
        case YBXMRAIDCustomClosePositionTopCenter: return Rect(centre, top, side, side);
        case YBXMRAIDCustomClosePositionTopLeft: return Rect(left, top, side, side);
        case YBXMRAIDCustomClosePositionCenter: return Rect(centre, middle, side, side);
        case YBXMRAIDCustomClosePositionBottomRight: return Rect(right, bottom, side, side);
        case YBXMRAIDCustomClosePositionBottomCenter: return Rect(centre, bottom, side, side);
        case YBXMRAIDCustomClosePositionBottomLeft: return Rect(left, bottom, side, side);
        default: return Rect(right, top, side, side);
    }
}

// Drops the lift state and the close area but leaves the view where it is; callers move it.
void YBXWebView::endLift() {
    resized_ = false;
    sel::removeFromSuperview(closeRegion_.get());
    resizeHome_ = WeakRef<Object>();
    liftedOver_ = WeakRef<Object>();
}

// If something else moved the view off the view it was lifted over, the stale lift is forgotten,
// so a later put-back does nothing.
void YBXWebView::forgetMovedLift() {
    if (resized_ && superview().get() != liftedOver_.lock().get()) endLift();
}

// While resized, the banner's original frame in its home view is reported instead of the lifted
// one; with no home the frame comes back unconverted.
Rect YBXWebView::defaultFrameInView(id view) {
    forgetMovedLift();
    Ref<Object> home = resized_ ? resizeHome_.lock() : superview();
    const Rect frame = resized_ ? resizeHomeFrame_ : sel::frame(this);
    return home ? sel::convertRect_toView_(home.get(), frame, view) : frame;
}

// Only the first lift records the home view and frame, so repeated resizes still return to the
// banner's original place.
void YBXWebView::liftForResize(id over, Rect frame, long long customClosePosition) {
    // Moving the view between superviews may briefly leave it with no owner, so it is held here.
    Ref<YBXWebView> protector(this);
    forgetMovedLift();
    if (!resized_) {
        resizeHome_ = WeakRef<Object>(superview().get());
        resizeHomeFrame_ = sel::frame(this);
        resized_ = true;
    }
    liftedOver_ = WeakRef<Object>(over);
    // Built once and reused by later lifts.
    if (!closeRegion_) {
        // Transparent: the creative draws its own mark, the tap area is always live.
        closeRegion_ = sel::buttonWithType_(objc_getClass("UIButton"), UIButtonTypeCustom);
        sel::setAccessibilityLabel_(closeRegion_.get(), Value(kYBXCloseButtonLabel));
        sel::addTarget_action_forControlEvents_(closeRegion_.get(), this, sel_registerName(sel::closeResizedAd.name),
                                                UIControlEventTouchUpInside);
    }
    // Adding the view as a subview takes it out of its current superview.
    sel::addSubview_(over, this);
    sel::setFrame_(this, frame);
    // Placed from the new frame's size, in this view's own coordinates.
    sel::setFrame_(closeRegion_.get(), YBXCloseRegionFrame(frame.size, customClosePosition));
    sel::addSubview_(this, closeRegion_.get());
    // Dropped if the page has not flagged its load event.
    notifyOfSdkEvent("resized");
}

// The home view is locked before endLift clears its weak reference.
void YBXWebView::putBackFromResize(bool tellPage) {
    forgetMovedLift();
    if (!resized_) return;
    Ref<YBXWebView> protector(this);
    Ref<Object> home = resizeHome_.lock();
    endLift();
    sel::removeFromSuperview(this);
    sel::setFrame_(this, resizeHomeFrame_);
    // A banner already gone takes nothing back: the view only leaves the app's screen.
    if (home) sel::addSubview_(home.get(), this);
    // Only closeResizedAd passes true; a put-back before a new load leaves the page untold.
    if (tellPage) notifyOfSdkEvent("collapsed");
}

// Buttons are OK at index 0, Publisher Toolbar at 1, and Copy and Report at 2 and 3 only when
// there is debug text.
void YBXWebView::showDebugDialog() {
    if (!showDebug_) return;
    const bool hasText = adDebugDialog_.isString();
    // Without text only the toolbar button is added.
    Value others = hasText ? Value::array({Value("Publisher Toolbar"), Value("Copy"), Value("Report")})
                           : Value::array({Value("Publisher Toolbar")});
    alertView_ = sel::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles_(
        alloc("UIAlertView"), Value("Debug Creative Info"), hasText ? adDebugDialog_ : Value("Creative information is not available"),
        this, Value("OK"), others);
    sel::show(alertView_.get());
}

void YBXWebView::debugDialogClicked(long long index) {
    // The toolbar opens without debug text; index 0, OK, falls through and does nothing.
    if (index == 1) {
        if (Ref<Object> delegate = delegateFor(this, sel::openPublisherToolbarForWebView_))
            sel::openPublisherToolbarForWebView_(delegate.get(), this);
        return;
    }
    // Empty or absent text makes Copy and Report do nothing.
    if (!adDebugDialog_.isString() || adDebugDialog_.string().empty()) return;
    if (index == 2) sel::setString_(UIPasteboard::generalPasteboard(), adDebugDialog_);
    if (index == 3) sel::reportBadAd_(this, adDebugDialog_);
}

// Each navigation the inner view proposes comes here before it starts.
bool YBXWebView::shouldStartLoad(NSURLRequest* request, long long navigationType) {
    // The delegate may release this view while deciding, so it is held.
    Ref<YBXWebView> protector(this);
    // Loads of notification URLs and subframe loads are excluded from the reset below and keep the
    // current orientation code.
    Ref<Object> delegate = delegateFor(this, sel::webView_shouldStartLoadWithRequest_navigationType_);
    // Without a delegate that decides, every load goes ahead.
    const bool allowed =
        !delegate || sel::webView_shouldStartLoadWithRequest_navigationType_(delegate.get(), this, request, navigationType);
    // A new document has no orientation getter yet: the next push must define it again.
    if (allowed && request && request->isMainFrame() && !YBXNotification::isNotificationURL(request->URL())) orientation_ = 0;
    return allowed;
}

// Registers the wrapper, its browser subclass and the gesture delegate; the class methods work on
// the single shared cache.
void registerWebViewClass() {
    ClassBuilder<YBXWebView>("YBXWebView", "UIView")
        .protocol("UIAlertViewDelegate")
        .protocol("UIWebViewDelegate")
        .classMethod(sel::webViewCache, [](id) { return YBXWebViewCache(); })
        .classMethod(sel::cachedWebView, [](id) { return Ref<Object>(sel::anyObject(YBXWebViewCache().get()).object()); })
        .classMethod(sel::cacheWebView_, [](id, id view) { sel::addObject_(YBXWebViewCache().get(), Value(view)); })
        .method(sel::initWithFrame_,
                [](id self, Rect frame) {
                    // setUp runs only when the super call returns a view of this class.
                    Ref<Object> made = sel::initWithFrame_.super(webViewClass(), self, frame);
                    if (YBXWebView* view = viewOf(made.get())) view->setUp();
                    return made;
                })
        .method(sel::reset, [](id self) { viewOf(self)->reset(); })
        .method(sel::createGestureRecognizer, [](id self) { viewOf(self)->createGestureRecognizer(); })
        .method(sel::configureAsBannerAdView,
                [](id self) {
                    // Undoes the interactive defaults of reset for a banner: no bounce, no page
                    // scaling, no autoplay.
                    id inner = viewOf(self)->webView_.get();
                    sel::setBounces_(sel::scrollView(inner).get(), false);
                    sel::setScalesPageToFit_(inner, false);
                    sel::setMediaPlaybackRequiresUserAction_(inner, true);
                    // The banner delegate shows it once the ad has loaded.
                    sel::setHidden_(self, true);
                })
        .method(sel::configureAsInterstitialAdView, [](id self) { sel::setScalesPageToFit_(viewOf(self)->webView_.get(), false); })
        .method(sel::loadHTMLString_baseURL_,
                [](id self, Value html, id baseURL) {
                    // Each HTML load starts a new page in the wrapper's place.
                    YBXWebView* view = viewOf(self);
                    // The next ad shows in the banner's place, not where the last one resized to.
                    view->putBackFromResize(false);
                    // Events now wait for the new page's load event.
                    view->didReceiveLoadEvent_ = false;
                    // Forces the next orientation push to define the getter on the new page.
                    view->orientation_ = 0;
                    // The base URL is recorded and stashed for this view; a null base URL clears
                    // the old entry and stashes nothing.
                    sel::setURL_forView_(self, as<NSURL>(baseURL), self);
                    sel::loadHTMLString_baseURL_(view->webView_.get(), html, baseURL);
                })
        .method(sel::setURL_forView_, [](id self, NSURL* url, id view) { viewOf(self)->setURL(url, view); })
        .method(sel::URL, [](id self) -> Ref<Object> { return viewOf(self)->URL_; })
        .method(sel::notifyOfSdkEvent_, [](id self, std::string event) { viewOf(self)->notifyOfSdkEvent(event); })
        .method(sel::forceRotateToOrientation_,
                [](id self, long long o) { sel::setHTMLWindowOrientation_shouldDispatchOrientationChangeEvent_(self, o, true); })
        .method(sel::didRotateToOrientation_,
                [](id self, long long o) { sel::setHTMLWindowOrientation_shouldDispatchOrientationChangeEvent_(self, o, false); })
        .method(sel::setHTMLWindowOrientation_shouldDispatchOrientationChangeEvent_,
                [](id self, long long o, bool dispatch) { viewOf(self)->setHTMLWindowOrientation(o, dispatch); })
        .method(sel::saveState, [](id self) { viewOf(self)->saveState(); })
        .method(sel::restoreState, [](id self) { viewOf(self)->restoreState(); })
        .method(sel::closeResizedAd, [](id self) { viewOf(self)->putBackFromResize(true); })
        .method(sel::putBackFromResize, [](id self) { viewOf(self)->putBackFromResize(false); })
        .method(sel::isResized,
                [](id self) {
                    // A view moved off its lifted-over view reads as not resized.
                    viewOf(self)->forgetMovedLift();
                    return viewOf(self)->resized_;
                })
        .method(sel::reportBadAd_, [](id, Value text) { sel::reportBadAd_(sel::sharedInstance(objc_getClass("YBXBadAdUtil")).get(), text); })
        .method(sel::hitTest_withEvent_,
                [](id self, Point point, id event) -> Ref<Object> {
                    // The touch flag is set on hit-tests that find a view for a touch event and is
                    // never cleared here.
                    Ref<Object> hit = sel::hitTest_withEvent_.super(webViewClass(), self, point, event);
                    // Only a touch that lands on this view counts, not one anywhere in its superview.
                    if (hit && sel::type(event) == UIEventTypeTouches) viewOf(self)->touched_ = true;
                    return hit;
                })
        .method(sel::handleGesture_, [](id self, id) { viewOf(self)->showDebugDialog(); })
        .method(sel::alertView_clickedButtonAtIndex_, [](id self, id, long long index) { viewOf(self)->debugDialogClicked(index); })
        .method(sel::webView, [](id self) -> Ref<Object> { return viewOf(self)->webView_; })
        .method(sel::delegate, [](id self) { return viewOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { viewOf(self)->delegate_ = delegate; })
        .method(sel::viewController, [](id self) { return viewOf(self)->viewController_.lock(); })
        .method(sel::setViewController_, [](id self, id controller) { viewOf(self)->viewController_ = controller; })
        .property<&YBXWebView::touched_>(sel::touched, sel::setTouched_)
        .property<&YBXWebView::showDebug_>(sel::showDebug, sel::setShowDebug_)
        .method(sel::adDebugDialog, [](id self) { return viewOf(self)->adDebugDialog_; })
        .method(sel::setAdDebugDialog_, [](id self, Value text) { viewOf(self)->adDebugDialog_ = text.isString() ? text : Value(); })
        .property<&YBXWebView::didReceiveLoadEvent_>(sel::didReceiveLoadEvent, sel::setDidReceiveLoadEvent_)
        .getter<&YBXWebView::orientation_>(sel::orientation)
        .getter<&YBXWebView::savedState_>(sel::savedState)
        .method(sel::gesture, [](id self) { return viewOf(self)->gesture_; })
        .method(sel::gestureDelegate, [](id self) { return viewOf(self)->gestureDelegate_; })
        .method(sel::alertView, [](id self) { return viewOf(self)->alertView_; })
        .property<&YBXWebView::optoraVisibility_>(sel::optoraVisibility, sel::setOptoraVisibility_)
        .method(sel::optoraObserver, [](id self) { return viewOf(self)->optoraObserver_.lock(); })
        .method(sel::setOptoraObserver_, [](id self, id observer) { viewOf(self)->optoraObserver_ = observer; })
        .method(sel::optoraUnloadPingReceived, [](id self) { return viewOf(self)->optoraUnloadPingReceived_.load(); })
        .method(sel::setOptoraUnloadPingReceived_, [](id self, bool received) { viewOf(self)->optoraUnloadPingReceived_ = received; })
        // Forwarded to the inner view.
        .method(sel::loadRequest_, [](id self, id request) { sel::loadRequest_(viewOf(self)->webView_.get(), request); })
        .method(sel::stringByEvaluatingJavaScriptFromString_,
                [](id self, Value script) { return sel::stringByEvaluatingJavaScriptFromString_(viewOf(self)->webView_.get(), script); })
        .method(sel::goBack, [](id self) { sel::goBack(viewOf(self)->webView_.get()); })
        .method(sel::goForward, [](id self) { sel::goForward(viewOf(self)->webView_.get()); })
        .method(sel::stopLoading, [](id self) { sel::stopLoading(viewOf(self)->webView_.get()); })
        .method(sel::reload, [](id self) { sel::reload(viewOf(self)->webView_.get()); })
        .method(sel::scrollView, [](id self) { return sel::scrollView(viewOf(self)->webView_.get()); })
        .method(sel::isOpaque, [](id self) { return sel::isOpaque(viewOf(self)->webView_.get()); })
        .method(sel::setOpaque_,
                [](id self, bool opaque) {
                    // The opaque flag goes to both this view and the inner view.
                    sel::setOpaque_.super(webViewClass(), self, opaque);
                    sel::setOpaque_(viewOf(self)->webView_.get(), opaque);
                })
        .method(sel::setBackgroundColor_, [](id self, id color) { sel::setBackgroundColor_(viewOf(self)->webView_.get(), color); })
        .method(sel::backgroundColor, [](id self) { return sel::backgroundColor(viewOf(self)->webView_.get()); })
        .method(sel::setDataDetectorTypes_,
                [](id self, unsigned long long types) { sel::setDataDetectorTypes_(viewOf(self)->webView_.get(), types); })
        .method(sel::dataDetectorTypes, [](id self) { return sel::dataDetectorTypes(viewOf(self)->webView_.get()); })
        .method(sel::setMediaPlaybackRequiresUserAction_,
                [](id self, bool required) { sel::setMediaPlaybackRequiresUserAction_(viewOf(self)->webView_.get(), required); })
        .method(sel::mediaPlaybackRequiresUserAction, [](id self) { return sel::mediaPlaybackRequiresUserAction(viewOf(self)->webView_.get()); })
        .method(sel::canGoBack, [](id self) { return sel::canGoBack(viewOf(self)->webView_.get()); })
        .method(sel::canGoForward, [](id self) { return sel::canGoForward(viewOf(self)->webView_.get()); })
        .method(sel::isLoading, [](id self) { return sel::isLoading(viewOf(self)->webView_.get()); })
        .method(sel::request, [](id self) { return sel::request(viewOf(self)->webView_.get()); })
        .method(sel::setFrame_,
                [](id self, Rect frame) {
                    // After the super call, the inner view gets this view's bounds as its frame,
                    // so it fills the view at origin zero.
                    sel::setFrame_.super(webViewClass(), self, frame);
                    if (YBXWebView* view = viewOf(self); view->webView_) sel::setFrame_(view->webView_.get(), view->bounds_);
                })
        // The inner view's delegate: each event goes on with this view first.
        .method(sel::webView_shouldStartLoadWithRequest_navigationType_,
                [](id self, id, id request, long long type) { return viewOf(self)->shouldStartLoad(as<NSURLRequest>(request), type); })
        .method(sel::webViewDidStartLoad_,
                [](id self, id) {
                    // Passed on with this view, not the inner one, so delegates always see the
                    // wrapper.
                    if (Ref<Object> delegate = delegateFor(self, sel::webViewDidStartLoad_)) sel::webViewDidStartLoad_(delegate.get(), self);
                })
        .method(sel::webViewDidFinishLoad_,
                [](id self, id) {
                    // Finished loads reach the delegate only when it answers this selector.
                    if (Ref<Object> delegate = delegateFor(self, sel::webViewDidFinishLoad_)) sel::webViewDidFinishLoad_(delegate.get(), self);
                })
        .method(sel::webView_didFailLoadWithError_, [](id self, id, id error) {
            // Load failures go the same way, with the error passed unchanged.
            if (Ref<Object> delegate = delegateFor(self, sel::webView_didFailLoadWithError_))
                sel::webView_didFailLoadWithError_(delegate.get(), self, error);
        });

    // A subclass used for the in-app browser; setUp above keeps its views out of the cache.
    ClassBuilder<YBXWebView>("YBXBrowserWebView", "YBXWebView")
        .method(sel::setViewController_,
                [](id self, id controller) {
                    // Only the in-app browser presents from a browser page.
                    if (isKindOfClass(controller, "YBXBrowserViewController")) viewOf(self)->viewController_ = controller;
                })
        .method(sel::browserViewController, [](id self) -> Ref<Object> {
            // Any other kind of controller, or none, yields null.
            Ref<Object> controller = viewOf(self)->viewController_.lock();
            return isKindOfClass(controller.get(), "YBXBrowserViewController") ? controller : nullptr;
        });

    // The recognizer's delegate object, made in setUp, lets other recognizers run alongside it.
    ClassBuilder<NSObject>("YBXUIWebViewGestureDelegate", "NSObject")
        .protocol("UIGestureRecognizerDelegate")
        .method(sel::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer_, [](id, id, id other) {
            // The zig-zag never holds back the page's own scrolling and taps.
            return !isKindOfClass(other, "YBXImpressionTicketGestureRecognizer");
        });
}

}  // namespace adlib
