/*
 * Registers at runtime a UIView subclass that wraps a slot and shows whatever ad view the slot
 * hands back. commonInit creates the slot with the view's bounds, makes the banner both its slot
 * delegate and its ad-event delegate, and installs the slot's web view as the first ad view. Size
 * flows both ways. Setting an ad size resizes the frame through the base setter and gives the slot
 * a banner ad type, while frame or bounds changes made by the app become a new ad size.
 * loadRequest passes requests on only when a root view controller is set and the slot holds a
 * banner type. Slot events reach the weakly held publisher delegate.
 */
#include "adlib/pipeline/banner_view.h"

#include "adlib/foundation/ad_type.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/request_error.h"
#include "adlib/foundation/view_utilities.h"
#include "adlib/pipeline/publisher_delegate.h"
#include "adlib/pipeline/slot.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/uikit/window.h"

namespace adlib {

namespace {

YBXBannerView* bannerOf(id self) { return as<YBXBannerView>(self); }

// Looked up by name on each call. Super calls pass it as the class, so UIView's implementations
// run rather than this class's overrides.
Class* bannerClass() { return objc_getClass("YBXBannerView"); }

// Used both when a size fails the screen check and when loadRequest finds no banner type, so any
// unusable size reaches the publisher's log in the same wording.
void logUnusableSize(const YBXAdSize& size) {
    constexpr const char* kLine =
        "Unable to set adSize property with %@. Please use one of the standard ad sizes or create a custom ad size using YBXAdSizeFromCGSize.";
    pubLog(format(kLine, Value(YBXAdSizeDescription(size))));
}

// Exact floating-point comparison with no tolerance, so 320.0 and 320.0001 count as different
// sizes.
bool sameSize(Size a, Size b) { return a.width == b.width && a.height == b.height; }

// An invalid request as the publisher's delegate hears it; the slot's state stays.
void refuseRequest(YBXBannerView* banner, id request) {
    // The error carries the invalid-request code and the refused request. It goes through the
    // slot's failure method rather than straight to the delegate.
    Ref<Object> error = sel::errorWithCode_request_(YBXRequestErrorClass(), YBXErrorCodeInvalidRequest, request);
    sel::adFailedToReceiveContentWithError_(banner->slot_.get(), error.get());
}

// Returns nil without calling the base initialiser when the size fails the screen check. Unlike
// initWithAdSize, this path logs nothing.
Ref<Object> initWithFrameAdSize(id self, Rect frame, YBXAdSize size) {
    if (!YBXAdSizeIsValidForScreen(size)) return nullptr;
    Ref<Object> made = sel::initWithFrame_.super(bannerClass(), self, frame);
    if (YBXBannerView* banner = bannerOf(made.get())) banner->commonInit(size);
    return made;
}

// The sized entry point logs the refusal, then creates the view with an empty frame. commonInit
// then applies the size, which resizes the frame unless the slot already reports that size.
Ref<Object> initWithAdSize(id self, YBXAdSize size) {
    if (!YBXAdSizeIsValidForScreen(size)) {
        logUnusableSize(size);
        return nullptr;
    }
    return sel::initWithFrame_adSize_(self, Rect{}, size);
}

// An MRAID resize lifts the ad's web view out of the banner; it comes back
// before the banner shows another ad or goes, never left on the app's view.
void putBackResized(id view) {
    // Only web views of that class can be lifted out by a resize; mediated ad views are left
    // alone.
    if (isKindOfClass(view, "YBXWebView")) sel::putBackFromResize(view);
}

}  // namespace

// Order matters. The resized web view goes back first. Reporting is then finished, actions are
// cancelled and the event delegate is cleared, so the slot cannot call into a banner that is being
// destroyed.
YBXBannerView::~YBXBannerView() {
    putBackResized(adView_.get());
    if (slot_) {
        sel::finishOptoraReporting(slot_.get());
        sel::cancelPendingAndFutureActions(slot_.get());
        sel::setAdEventDelegate_(slot_.get(), nullptr);
    }
    if (NSNotificationCenter* center = NSNotificationCenter::defaultCenter()) center->removeObserver(this);
}

// Reached from initWithFrame:adSize:, initWithCoder: and commonInitWithAdSize:. The slot starts
// with the bounds the view has at that moment. Clipping keeps an ad larger than the banner from
// drawing outside it. The size is applied last without a reload, since no request exists yet.
void YBXBannerView::commonInit(const YBXAdSize& size) {
    slot_ = sel::initWithFrame_(alloc("YBXSlot"), bounds_);
    sel::setSlotDelegate_(slot_.get(), this);
    sel::setAdEventDelegate_(slot_.get(), this);
    Ref<Object> webView = sel::webView(slot_.get());
    sel::configureAsBannerAdView(webView.get());
    adView_ = webView;
    sel::addSubview_(this, webView.get());
    sel::setBackgroundColor_(this, sel::clearColor(objc_getClass("UIColor")).get());
    sel::setClipsToBounds_(this, true);
    sel::setAdSize_andReload_(this, size, false);
}

void YBXBannerView::loadRequest(id request) {
    // The controller is held weakly, so this fails both when it was never set and when it has
    // since been released.
    if (!rootViewController_.lock()) {
        pubLog(format("Must set the rootViewController property of YBXBannerView before calling %@", Value("loadRequest:")));
        refuseRequest(this, request);
        return;
    }
    // A size that was never accepted (a decoded frame beyond the screen) leaves
    // the slot without a banner size: it must not ask for interstitials.
    if (sel::isInterstitial(sel::adType(slot_.get()).get())) {
        // adSize() reports an empty size for an interstitial type, so the log shows the size taken
        // from the bounds instead.
        logUnusableSize(YBXAdSizeFromSize(bounds_.size));
        refuseRequest(this, request);
        return;
    }
    sel::loadRequest_(slot_.get(), request);
}

// Reports an empty size when there is no slot yet, the slot has no type, or the type is an
// interstitial. A banner whose size was never accepted therefore reads as empty.
YBXAdSize YBXBannerView::adSize() const {
    Ref<Object> type = slot_ ? sel::adType(slot_.get()) : nullptr;
    if (!type || sel::isInterstitial(type.get())) return YBXAdSize{};
    return sel::adSize(type.get());
}

// Does nothing before commonInit has made the slot, or when the size is unchanged. A size that
// fails the screen check is logged and leaves both frame and slot as they were.
void YBXBannerView::setAdSize(const YBXAdSize& size, bool reload) {
    if (!slot_ || YBXAdSizesEqual(size, adSize())) return;
    if (!YBXAdSizeIsValidForScreen(size)) {
        logUnusableSize(size);
        return;
    }
    // Only the size changes and the origin stays. For example, a frame (10, 20, 300, 250) given a
    // size that resolves to 320×50 becomes (10, 20, 320, 50).
    Rect frame = frameValue();
    frame.size = YBXAdSizeResolvedCGSize(size);
    // The base setter: the banner's own would take the frame for a new size.
    sel::setFrame_.super(bannerClass(), this, frame);
    // The slot gets a banner type built for this size and reloads its request only when reload is
    // true.
    sel::setAdType_andReloadRequest_(slot_.get(), sel::bannerAdTypeForSize_(objc_getClass("YBXAdType"), size).get(), reload);
}

// Turns a size the app gave the view into an ad size. A 0×0 size is ignored, as when a view is
// laid out empty; 0×50 is not. A size equal to the current resolved ad size is ignored too, which
// avoids the reload and layout invalidation that setAdSize: would cause.
void YBXBannerView::adoptSizeOf(Size size) {
    if (size.width == 0 && size.height == 0) return;
    if (sameSize(YBXAdSizeResolvedCGSize(adSize()), size)) return;
    sel::setAdSize_(this, YBXAdSizeFromSize(size));
}

// An unchanged controller is a no-op. Otherwise it is kept weakly, passed to the slot's web view,
// and also passed on when the current ad view is itself a banner view.
void YBXBannerView::setRootViewController(id controller) {
    if (rootViewController_.lock().get() == controller) return;
    rootViewController_ = WeakRef<Object>(controller);
    sel::setViewController_(sel::webView(slot_.get()).get(), controller);
    if (isKindOfClass(adView_.get(), "YBXBannerView")) sel::setRootViewController_(adView_.get(), controller);
}

// A resized web view is always put back first. Handing over the current view again only re-adds it
// when it is not already a subview, sized to the banner's bounds.
void YBXBannerView::setAdView(id view) {
    putBackResized(adView_.get());
    if (adView_.get() == view) {
        if (view && sel::superview(view).get() != this) {
            sel::addSubview_(this, view);
            sel::setFrame_(view, Rect(0, 0, bounds_.width(), bounds_.height()));
        }
        return;
    }
    // Keeps the banner referenced while the old view is removed and the new one installed.
    Ref<YBXBannerView> protector(this);
    if (adView_) sel::removeFromSuperview(adView_.get());
    adView_ = Ref<Object>(view);
    // A different view is added with whatever frame it already has; only the re-added current view
    // is fitted to the bounds.
    if (view) sel::addSubview_(this, view);
}

// The slot reloads only while the banner is visible and has a superview, so an off-screen or
// detached banner stops refreshing.
bool YBXBannerView::slotShouldReloadCurrentRequest() {
    // The banner view itself: the library hides its web view until the first
    // ad has loaded, so asking the web view would end refresh at a no-fill.
    if (hidden_) return false;
    return static_cast<bool>(superview());
}

void registerBannerViewClass() {
    // Every runtime method forwards to the C++ state or to the slot. setAlpha: sends only 0 or 1
    // to the base class, so 0.3 becomes 1.0. mediatedAdView returns the ad view only while the
    // slot mediates. intrinsicContentSize is the resolved ad size. swipeToViewControllerView
    // returns the banner itself.
    ClassBuilder<YBXBannerView>("YBXBannerView", "UIView")
        .protocol("YBXSlotAdEventDelegate")
        .protocol("YBXSlotDelegate")
        // Creation.
        .method(sel::initWithFrame_adSize_, &initWithFrameAdSize)
        .method(sel::initWithAdSize_, &initWithAdSize)
        .method(sel::initWithAdSize_origin_,
                [](id self, YBXAdSize size, Point origin) {
                    // Goes through initWithAdSize:, so an unusable size is logged and yields nil.
                    // The origin is applied afterwards through the public setFrame:, whose
                    // adoptSizeOf sees an unchanged size.
                    Ref<Object> made = sel::initWithAdSize_(self, size);
                    if (YBXBannerView* banner = bannerOf(made.get())) {
                        Rect frame = banner->frameValue();
                        frame.origin = origin;
                        sel::setFrame_(banner, frame);
                    }
                    return made;
                })
        .method(sel::initWithFrame_, [](id self, Rect frame) { return sel::initWithFrame_adSize_(self, frame, YBXAdSizeFromSize(frame.size)); })
        .method(sel::initWithCoder_,
                [](id self, id coder) {
                    // The decoded bounds' size becomes the ad size. A size that fails the screen
                    // check is only logged here, and the view keeps its decoded frame.
                    Ref<Object> made = sel::initWithCoder_.super(bannerClass(), self, coder);
                    if (YBXBannerView* banner = bannerOf(made.get())) banner->commonInit(YBXAdSizeFromSize(banner->bounds_.size));
                    return made;
                })
        .method(sel::commonInitWithAdSize_, [](id self, YBXAdSize size) { bannerOf(self)->commonInit(size); })
        // Public operations and properties.
        .method(sel::loadRequest_, [](id self, id request) { bannerOf(self)->loadRequest(request); })
        .method(sel::adUnitID, [](id self) { return sel::adUnitID(bannerOf(self)->slot_.get()); })
        .method(sel::setAdUnitID_, [](id self, Value adUnitID) { sel::setAdUnitID_(bannerOf(self)->slot_.get(), adUnitID); })
        .method(sel::adSize, [](id self) { return bannerOf(self)->adSize(); })
        .method(sel::setAdSize_,
                [](id self, YBXAdSize size) {
                    // The public setter always reloads. The intrinsic size is invalidated only for
                    // views laid out with Auto Layout constraints.
                    sel::setAdSize_andReload_(self, size, true);
                    if (!bannerOf(self)->translatesAutoresizingMaskIntoConstraints_) sel::invalidateIntrinsicContentSize(self);
                })
        .method(sel::setAdSize_andReload_, [](id self, YBXAdSize size, bool reload) { bannerOf(self)->setAdSize(size, reload); })
        .method(sel::rootViewController, [](id self) { return bannerOf(self)->rootViewController_.lock(); })
        .method(sel::setRootViewController_, [](id self, id controller) { bannerOf(self)->setRootViewController(controller); })
        .method(sel::delegate, [](id self) { return bannerOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { bannerOf(self)->delegate_ = WeakRef<Object>(delegate); })
        .method(sel::inAppPurchaseDelegate, [](id self) { return bannerOf(self)->inAppPurchaseDelegate_.lock(); })
        .method(sel::setInAppPurchaseDelegate_, [](id self, id delegate) { bannerOf(self)->inAppPurchaseDelegate_ = WeakRef<Object>(delegate); })
        .property<&YBXBannerView::createdOnMediationRequest_>(sel::createdOnMediationRequest, sel::setCreatedOnMediationRequest_)
        .method(sel::slot, [](id self) { return bannerOf(self)->slot_; })
        .method(sel::webView, [](id self) { return sel::webView(bannerOf(self)->slot_.get()); })
        .method(sel::hasAutoRefreshed, [](id self) { return sel::hasAutoRefreshed(bannerOf(self)->slot_.get()); })
        .method(sel::adNetworkClassName, [](id self) { return sel::adNetworkClassName(bannerOf(self)->slot_.get()); })
        .method(sel::mediatedAdView,
                [](id self) { return sel::isMediating(bannerOf(self)->slot_.get()) ? bannerOf(self)->adView_ : Ref<Object>(); })
        .method(sel::adView, [](id self) { return bannerOf(self)->adView_; })
        .method(sel::intrinsicContentSize, [](id self) { return YBXAdSizeResolvedCGSize(bannerOf(self)->adSize()); })
        .method(sel::setAlpha_, [](id self, double alpha) { sel::setAlpha_.super(bannerClass(), self, alpha == 0 ? 0.0 : 1.0); })
        .method(sel::setFrame_,
                [](id self, Rect frame) {
                    // The base setter runs first so the frame is in place before adoptSizeOf may
                    // resize it to an accepted ad size and reload.
                    sel::setFrame_.super(bannerClass(), self, frame);
                    bannerOf(self)->adoptSizeOf(frame.size);
                })
        .method(sel::setBounds_,
                [](id self, Rect bounds) {
                    sel::setBounds_.super(bannerClass(), self, bounds);
                    bannerOf(self)->adoptSizeOf(bounds.size);
                })
        .method(sel::didMoveToWindow,
                [](id self) {
                    sel::didMoveToWindow.super(bannerClass(), self);
                    // Tells the slot about the new window, which is null when the banner has left
                    // its window.
                    sel::bannerDidMoveToWindow_(bannerOf(self)->slot_.get(), bannerOf(self)->window().get());
                })
        // Answers to the slot.
        .method(sel::slotShouldReloadCurrentRequest_, [](id self, id) { return bannerOf(self)->slotShouldReloadCurrentRequest(); })
        .method(sel::slot_didReceiveAdView_, [](id self, id, id view) { bannerOf(self)->setAdView(view); })
        .method(sel::setAdView_, [](id self, id view) { bannerOf(self)->setAdView(view); })
        .method(sel::coordinatesOfContentInScreen_,
                [](id self, id screen) {
                    id view = bannerOf(self)->adView_.get();
                    // Reports the position of the current ad view on the given screen, or an empty
                    // value when there is no ad view.
                    return view ? positionOfViewInScreen(view, screen) : Value();
                })
        .method(sel::swipeToViewControllerView, [](id self) { return Ref<Object>(self); })
        // Slot events.
        .method(sel::slotFinishedLoadingAdContent_, &relaySlotEvent<YBXBannerView, sel::adViewDidReceiveAd_>)
        .method(sel::slot_didFailToLoadAdContentWithError_,
                [](id self, id, id error) { tellPublisherDelegate(bannerOf(self)->delegate_, sel::adView_didFailToReceiveAdWithError_, self, error); })
        .method(sel::slotWillPresentScreen_, &relaySlotEvent<YBXBannerView, sel::adViewWillPresentScreen_>)
        .method(sel::slotWillDismissScreen_, &relaySlotEvent<YBXBannerView, sel::adViewWillDismissScreen_>)
        .method(sel::slotDidDismissScreen_, &relaySlotEvent<YBXBannerView, sel::adViewDidDismissScreen_>)
        .method(sel::slotWillLeaveApplication_, &relaySlotEvent<YBXBannerView, sel::adViewWillLeaveApplication_>);
}

}  // namespace adlib
