/*
 * Implements the ad slot, a main-thread state machine that takes a request from loadRequest
 * through the SDK core, fetching and rendering to a valid ad or a failure. setState keeps the
 * MRAID interceptor's enable count balanced per request. cancelPendingActions, failures and
 * teardown hand back unsent statistics and stop the fetcher, the glue and the reload timer. The
 * reload timer is rescheduled after failures and on app activation, and stopped while the app is
 * inactive or a full-screen ad shows. Click URLs to listed ad-server domains get an extra query
 * key from the click signals, and registerSlotClass binds all this to selectors before adding the
 * category methods to the same class.
 */
#include "adlib/pipeline/slot.h"

#include <array>
#include <cassert>
#include <cmath>
#include <mutex>

#include "adlib/foundation/ad_type.h"
#include "adlib/foundation/configuration.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/notification_center.h"
#include "adlib/foundation/request_error.h"
#include "adlib/foundation/signals.h"
#include "adlib/foundation/string_utilities.h"
#include "adlib/foundation/url_utilities.h"
#include "adlib/foundation/weak_timer.h"
#include "adlib/pipeline/ad.h"
#include "adlib/pipeline/slot_neighbours.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/uikit/application.h"
#include "platform/uikit/screen.h"
#include "platform/webkit/selectors.h"

namespace adlib {

namespace {

// The C++ object behind a registered method's receiver.
YBXSlot* slotOf(id self) { return as<YBXSlot>(self); }

// Compiled out when assertions are disabled, so release builds do not check the thread.
void checkMainThread() { assert(NSThread::isMainThread() && "YBXSlot is used on the main thread only"); }

constexpr const char* kWillPresentFullScreen = "kAdModalViewControllerWillPresentFullScreen";
constexpr const char* kDidDismissFullScreen = "kAdModalViewControllerDidDismissFullScreen";
// Reported by adNetworkClassName for a valid ad that is not mediated.
constexpr const char* kBuiltInAdapterClassName = "YBXMAdapterOrvaneMarlexAds";

// Only a size that is zero in both dimensions counts: 0 by 50 is not zero.
bool isSizeZero(Size size) { return size.width == 0 && size.height == 0; }

// The one-time class set-up of YBXSlot (what +initialize does for the class itself).
void initializeSlotClass() {
    // call_once runs the early activities once per process, even when slots are created on several
    // threads at once.
    static std::once_flag once;
    std::call_once(once, [] { sel::runEarlyActivities(application()); });
}

Ref<Object> initSlotWithFrame(id self, Rect frame) {
    // The class set-up comes before the first slot's own set-up.
    initializeSlotClass();
    if (YBXSlot* slot = slotOf(self)) slot->setUp(frame);
    return Ref<Object>(self);
}

// Plain init goes through initWithFrame_ with an empty frame, so both initialisers share one path.
Ref<Object> initSlot(id self) { return sel::initWithFrame_(self, Rect{}); }

std::string trimmed(std::string_view text) {
    // Only spaces, tabs, newlines and carriage returns are trimmed, from both ends: "
    // a.example\n" becomes "a.example".
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Only ASCII letters change; every other byte passes through unchanged.
std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

Value YBXBuiltInAdServerDomains() {
    // A base URL that does not parse or has no host gives an empty list.
    Ref<NSURL> base = NSURL::URLWithString(YBXAdServerBaseURL());
    Value::Array domains;
    if (base && !base->host().empty()) domains.emplace_back(base->host());
    return Value(std::move(domains));
}

// --- creation and teardown ------------------------------------------------------------------------

void YBXSlot::setUp(Rect frame) {
    checkMainThread();
    // A new slot starts idle and reloadable, and is its own ad response delegate through a weak
    // reference.
    state_ = YBXSlotStateIdle;
    reloadable_ = true;
    adResponseDelegate_ = WeakRef<Object>(this);
    // The web view gets its delegate before any content can load into it.
    webView_ = sel::initWithFrame_(alloc("YBXWebView"), frame);
    webViewDelegate_ = sel::initWithSlot_(alloc("YBXBannerWebViewDelegate"), this);
    sel::setDelegate_(webView_.get(), webViewDelegate_.get());
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    // These four observers, two for app activity and two for full-screen ads, are removed in the
    // destructor.
    center->addObserver(this, sel::appWillBecomeInactive_, UIApplicationWillResignActiveNotification, Value());
    center->addObserver(this, sel::appDidBecomeActive_, UIApplicationDidBecomeActiveNotification, Value());
    center->addObserver(this, sel::adWillPresentFullScreen_, kWillPresentFullScreen, Value());
    center->addObserver(this, sel::adDidRelinquishFullScreen_, kDidDismissFullScreen, Value());
    // Every slot starts with the interstitial ad type until setAdType changes it.
    adType_ = sel::interstitialAdType(objc_getClass("YBXAdType"));
    slotStats_ = sel::init(alloc("YBXSlotStatistics"));
    adMediationGlue_ = sel::init(alloc("YBXMToYBXGlue"));
    // The glue points back at this slot; teardown clears that link on the main thread.
    sel::setSlot_(adMediationGlue_.get(), this);
    // The monitored view is held weakly; the web view itself stays owned by webView_.
    optoraMonitoredView_ = WeakRef<Object>(webView_.get());
}

YBXSlot::~YBXSlot() {
    // The slot is going: its own methods are called directly, never sent with
    // the slot as an argument, so nothing takes a new reference to it.
    // The centre keeps the slot unretained: it stops posting to it now.
    if (NSNotificationCenter* center = NSNotificationCenter::defaultCenter()) center->removeObserver(this);
    // An owner that went without ending the reports: the last one goes now.
    finishOptoraReportingOnTeardown();
    // Statistics never delivered are handed back before the members are released.
    handBackPendingAdStatistics();
    // What belongs to the main thread (UIKit, the device's orientation
    // notifications, timers, the web view, the interceptor's count) is let
    // go there: a slot whose last owner let go on another thread hands it
    // over, and nobody waits for it.
    auto teardown = [orientation = isListeningToDeviceOrientationChangeEvent_, counted = countedByInterceptor_, fetcher = std::move(adFetcher_),
                     timer = std::move(reloadTimer_), webViewDelegate = std::move(webViewDelegate_), glue = std::move(adMediationGlue_),
                     webView = std::move(webView_),
                     swipe = std::array{std::move(animation_), std::move(animationController_), std::move(swipeGestureRecognizer_),
                                        std::move(swipeableStoreProductViewController_)}] {
        // didUnloadMRAIDAd's work: the device's orientation notifications are balanced.
        if (orientation) sel::endGeneratingDeviceOrientationNotifications(UIDevice::currentDevice());
        if (fetcher) sel::cancel(fetcher.get());
        if (timer) timer->invalidate();
        if (webViewDelegate) sel::setDelegate_(sel::opener(webViewDelegate.get()).get(), nullptr);
        sel::setSlot_(glue.get(), nullptr);
        sel::setDelegate_(webView.get(), nullptr);
        // A request still counted when the slot goes is uncounted here, so the interceptor's
        // enables and disables stay equal.
        if (counted) sel::disableCanInitWithRequest(objc_getClass("YBXMRAIDInterceptor"));
    };
    // On the main thread teardown runs at once; elsewhere the lambda owns the moved members, so
    // they are released on the main queue after the slot is gone.
    if (NSThread::isMainThread()) teardown();
    else dispatch_async(dispatch_get_main_queue(), std::move(teardown));
}

// --- state --------------------------------------------------------------------------------------

void YBXSlot::setState(long long state) {
    checkMainThread();
    // Invalidated is terminal: once there, every later state is ignored. Repeating the current
    // state also does nothing, so the counting below happens only on a change.
    if (state == state_ || state_ == YBXSlotStateInvalidated) return;
    // The interceptor serves "mraid.js" while any request is on its way; each
    // request is counted once and uncounted once, whichever way it ends.
    Class* interceptor = objc_getClass("YBXMRAIDInterceptor");
    // Example: Idle to RequestingAdURL enables and counts; AdURLReceived, Fetching and Rendering
    // keep the count; ValidAd or Failed disables it. A return to Idle leaves the count alone,
    // which is why cancelPendingActions uncounts before resetting.
    if (state == YBXSlotStateRequestingAdURL) {
        if (!countedByInterceptor_) {
            sel::enableCanInitWithRequest(interceptor);
            countedByInterceptor_ = true;
        }
    } else if (state == YBXSlotStateSDKCoreFailed || state == YBXSlotStateValidAd || state == YBXSlotStateFailed ||
               state == YBXSlotStateInvalidated) {
        if (countedByInterceptor_) {
            sel::disableCanInitWithRequest(interceptor);
            countedByInterceptor_ = false;
        }
    }
    state_ = state;
}

bool YBXSlot::isMakingRequest() const {
    // Idle and the three end states mean no request; every other state, Invalidated included,
    // counts as one in flight.
    switch (state_) {
        case YBXSlotStateIdle:
        case YBXSlotStateSDKCoreFailed:
        case YBXSlotStateValidAd:
        case YBXSlotStateFailed:
            return false;
        default:
            return true;
    }
}

bool YBXSlot::shouldMakeRequest() const {
    // One request at a time, only while the app is active, and only on a supported OS version.
    if (state_ == YBXSlotStateInvalidated || isMakingRequest()) return false;
    if (!sel::isAppActive(application())) return false;
    YBXDevice* device = YBXDevice::currentDevice();
    return device && device->OSIsSupported();
}

bool YBXSlot::isInterstitialType() const { return sel::isInterstitial(adType_.get()); }

bool YBXSlot::isMediating() const { return ad_ && sel::responseType(ad_.get()) == YBXAdResponseTypeMediation; }

Ref<Object> YBXSlot::statisticsOf(id ad) const { return sel::statistics(ad); }

// --- the request road -------------------------------------------------------------------------------

bool YBXSlot::loadRequest(id request, bool autoRefresh) {
    checkMainThread();
    // A nil request is replaced by a fresh default one, so a reload always has request_ to reuse.
    Ref<Object> current = request ? Ref<Object>(request) : sel::init(alloc("YBXRequest"));
    // A refused request changes nothing: request_ and the auto-refresh flag keep their old values.
    if (!shouldMakeRequest()) return false;
    // The state moves to RequestingAdURL before request_ changes, which counts the request for the
    // interceptor.
    sel::willRequestAdURL(this);
    request_ = current;
    hasAutoRefreshed_ = autoRefresh;

    Value extras = sel::networkExtrasAdditionalParameters(current.get());
    long long orientation = 0;
    // An "_orientation" of "p" or "l" picks 2 or 3 for the ad's supported orientations; any other
    // value leaves 0, and no orientation is set.
    if (extras["_orientation"] == Value("p")) orientation = 2;
    else if (extras["_orientation"] == Value("l")) orientation = 3;

    // A ready-made ad dictionary in the extras skips the SDK core and is loaded directly, with its
    // headers only when they are a dictionary; its class follows the slot's current type.
    if (const Value& adDictionary = extras["_ad"]; adDictionary.isDictionary()) {
        Ref<Object> ad = sel::initWithDictionary_(alloc(isInterstitialType() ? "YBXAdInterstitial" : "YBXAdBanner"), adDictionary);
        if (orientation) sel::setSupportedOrientations_(ad.get(), orientation);
        const Value& headers = extras["_adHeaders"];
        sel::loadAd_headers_(this, ad.get(), headers.isDictionary() ? headers : Value());
        return true;
    }
    // An NSURL under "_requestUrl" becomes a plain ad with that URL, after the interceptor is
    // allowed.
    if (auto* url = extras["_requestUrl"].objectAs<NSURL>()) {
        sel::allow(objc_getClass("YBXMRAIDInterceptor"));
        Ref<Object> ad = sel::init(alloc("YBXAd"));
        sel::setAdURL_(ad.get(), url);
        if (orientation) sel::setSupportedOrientations_(ad.get(), orientation);
        sel::loadAd_headers_(this, ad.get(), Value());
        return true;
    }
    // Otherwise the SDK-core controller builds the ad URL for this slot, and the slot waits for
    // the SDK core's answer.
    sel::buildAdURL_(sel::sharedInstance(objc_getClass("YBXSDKCoreController")).get(), this);
    return true;
}

bool YBXSlot::reloadCurrentRequest() {
    // A slot that cancelled its future actions never reloads, and the slot delegate must exist,
    // implement the question and answer yes.
    if (!reloadable_) return false;
    Ref<Object> delegate = slotDelegate_.lock();
    if (!delegate || !respondsToSelector(delegate.get(), sel::slotShouldReloadCurrentRequest_.name)) return false;
    if (!sel::slotShouldReloadCurrentRequest_(delegate.get(), this)) return false;
    // The same request object is sent again, marked as an automatic refresh.
    return loadRequest(request_.get(), true);
}

void YBXSlot::setAdType(id adType, bool reload) {
    // The same type again changes nothing; a nil on either side always counts as a change.
    if (adType_ && adType && sel::isEqual_(adType_.get(), adType)) return;
    adType_ = Ref<Object>(adType);
    // With no new ad size known, a reloading slot hides its web view.
    if (isSizeZero(newAdSize_) && reload) sel::setHidden_(webView_.get(), true);
    if (isMediating()) {
        // A mediated ad may switch type in place; when the glue cannot, the delegate is told there
        // is no ad view.
        if (sel::changeAdTypeTo_(adMediationGlue_.get(), adType)) return;
        Ref<Object> delegate = slotDelegate_.lock();
        if (delegate && respondsToSelector(delegate.get(), sel::slot_didReceiveAdView_.name)) sel::slot_didReceiveAdView_(delegate.get(), this, nullptr);
    }
    if (!reload) return;
    // A request in flight is cancelled first, because loadRequest refuses while one is being made.
    if (isMakingRequest()) cancelPendingActions();
    // Without a stored request there is nothing to reload.
    if (request_) loadRequest(request_.get(), false);
}

void YBXSlot::cancelPendingActions() {
    // Each pending action is stopped in turn: delayed performs, the timer, the fetcher, the
    // loading ad and the mediation glue.
    cancelPreviousPerformRequestsWithTarget(this);
    deactivateReloadTimer();
    if (adFetcher_) sel::cancel(adFetcher_.get());
    adFetcher_ = nullptr;
    loadingAd_ = nullptr;
    sel::cancel(adMediationGlue_.get());
    // A cancelled request ends here: its statistics go back, its count ends.
    handBackPendingAdStatistics();
    // The interceptor count ends here because resetState moves to Idle, and setState does not
    // uncount on Idle.
    if (countedByInterceptor_) {
        sel::disableCanInitWithRequest(objc_getClass("YBXMRAIDInterceptor"));
        countedByInterceptor_ = false;
    }
    // An invalidated slot stays invalidated, since setState ignores every change from there.
    sel::resetState(this);
}

void YBXSlot::cancelPendingAndFutureActions() {
    cancelPendingActions();
    // With the delegate dropped and reloadable_ cleared, neither reloadCurrentRequest nor
    // scheduleReloadTimer can start anything again.
    slotDelegate_ = WeakRef<Object>();
    reloadable_ = false;
    sel::invalidateState(this);
}

void YBXSlot::handBackPendingAdStatistics() {
    // A nil, non-array or empty value is only cleared, and nothing is reported.
    if (!pendingAdStatistics_.isArray() || pendingAdStatistics_.array().empty()) {
        pendingAdStatistics_ = Value();
        return;
    }
    // The field is cleared before the application is told, so each batch is handed back at most
    // once.
    Value statistics = std::move(pendingAdStatistics_);
    pendingAdStatistics_ = Value();
    sel::didNotSendAdStatistics_(application(), statistics);
}

// --- refresh ----------------------------------------------------------------------------------------

void YBXSlot::scheduleReloadTimer(double interval) {
    // At most one timer exists: any earlier one is stopped first, even when none is scheduled
    // after it.
    deactivateReloadTimer();
    if (!reloadable_) return;
    Ref<Object> delegate = slotDelegate_.lock();
    // A delegate created on a mediation request never gets a refresh timer.
    if (delegate && respondsToSelector(delegate.get(), sel::createdOnMediationRequest.name) && sel::createdOnMediationRequest(delegate.get())) return;
    // Example: 30 schedules a 30-second one-shot timer and stores 30; 0, a negative value, NaN or
    // infinity stores 0 and schedules nothing.
    const bool usable = interval > 0 && std::isfinite(interval);
    // An interstitial is shown once: it never refreshes.
    if (usable && !isInterstitialType())
        reloadTimer_ = ybx_timerWithWeakTarget(TimerScheduling::scheduled, interval, this, sel::reloadCurrentRequestWithTimer_, Value(), false);
    // An interstitial keeps the interval even though it gets no timer.
    reloadInterval_ = usable ? interval : 0;
}

void YBXSlot::deactivateReloadTimer() {
    if (reloadTimer_) reloadTimer_->invalidate();
    reloadTimer_ = nullptr;
}

// --- failures -------------------------------------------------------------------------------------

void YBXSlot::didFailToReceiveAdWithError(id error, bool shouldReloadTimer, bool shouldCancelPendingActions) {
    // The slot is marked failed first, which ends the interceptor count for this request.
    setState(YBXSlotStateFailed);
    loadingAd_ = nullptr;
    handBackPendingAdStatistics();
    // A nil error is replaced by an internal request error naming the current request, so the
    // event delegate always receives an error.
    Ref<Object> reported = error ? Ref<Object>(error) : sel::errorWithCode_request_(YBXRequestErrorClass(), YBXErrorCodeInternal, request_.get());
    // Cancel first: cancelling stops the timer, so the refresh asked for is scheduled after it.
    if (shouldCancelPendingActions) cancelPendingActions();
    if (shouldReloadTimer) sel::scheduleAdReloadTimer(this);
    // The event delegate hears of the failure last, after state, statistics and timer are settled.
    sel::adFailedToReceiveContentWithError_(this, reported.get());
}

void YBXSlot::adFailedToReceiveContentWithError(id error) {
    Ref<Object> delegate = adEventDelegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::slot_didFailToLoadAdContentWithError_.name))
        sel::slot_didFailToLoadAdContentWithError_(delegate.get(), this, error);
}

// --- click decoration -------------------------------------------------------------------------------

bool YBXSlot::isOrvaneAdURL(const NSURL* url) {
    // A URL without a host never counts as an ad-server URL.
    if (!url || url->host().empty()) return false;
    // The "as_domains" default is a comma-separated list; each piece is trimmed and lowercased,
    // and empty pieces are skipped. Example: " Ads.Example.com,,cdn.example.net " gives
    // "ads.example.com" and "cdn.example.net".
    Value configured = NSUserDefaults::standardUserDefaults()->stringForKey("as_domains");
    std::vector<std::string> domains;
    const auto add = [&domains](std::string_view piece) {
        std::string domain = lowercased(trimmed(piece));
        if (!domain.empty()) domains.push_back(std::move(domain));
    };
    if (configured.isString()) {
        std::string_view rest = configured.string();
        while (true) {
            size_t comma = rest.find(',');
            add(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    // The built-in domains apply only when the default is missing or yields no domains.
    if (domains.empty())
        for (const Value& domain : YBXBuiltInAdServerDomains().array()) add(domain.string());
    // A listed domain or a subdomain of it: "evilorvane.com" is not "orvane.com".
    const std::string host = lowercased(url->host());
    // Example for the domain "example.com": "example.com" and "ad.example.com" match;
    // "badexample.com" does not, because the character before the suffix is not a dot.
    for (const std::string& domain : domains) {
        if (host == domain) return true;
        if (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
            host[host.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

Ref<NSURL> YBXSlot::spamClickURLWithURL(NSURL* url) {
    if (!url) return nullptr;
    Ref<NSURL> same(url);
    // Notification URLs and about:blank pass through untouched, before any statistic is written.
    if (YBXNotification::isNotificationURL(url) || url->absoluteString() == "about:blank") return same;
    // A non-empty impression ticket on the URL is stored in the current ad's statistics under
    // "pit", whatever the URL's domain.
    if (Value ticket = ybx_impressionTicket(url); ticket.isString() && !ticket.string().empty())
        if (Ref<Object> statistics = statisticsOf(ad_.get())) sel::setObject_forKeyedSubscript_(statistics.get(), ticket, "pit");
    // Only a listed ad-server URL with a query and a non-empty "ai" parameter gets a click key;
    // every other URL comes back unchanged.
    if (!url->query() || url->query()->empty() || !isOrvaneAdURL(url)) return same;
    Value adInfo = ybx_parameterValueForKey(url, "ai");
    if (!adInfo.isString() || adInfo.string().empty()) return same;
    std::string key;
    bool made = false;
    // The click signals are built on the main thread and this call waits for them; no signals or
    // an empty key leaves the URL as it was.
    RunSynchronouslyOnMainThread([&] { made = YBXSignalsForClick(adInfo, &key); });
    if (!made || key.empty()) return same;
    // The key is added to the URL's query with a nil value.
    return ybx_appendQueryValue_forKey(url, Value(), key);
}

// --- registration -----------------------------------------------------------------------------------

namespace {

void setState(id self, long long state) { slotOf(self)->setState(state); }

// Sets a value in the statistics of an ad (nothing when it has none).
void setAdStatistic(id ad, const char* key, const Value& value, bool notify = true) {
    Ref<Object> statistics = sel::statistics(ad);
    if (!statistics) return;
    if (notify) sel::setObject_forKeyedSubscript_(statistics.get(), value, key);
    else sel::setObject_forKey_shouldNotifyDelegate_(statistics.get(), value, key, false);
}

// A missing event delegate, or one without this method, is skipped.
void tellAdEventDelegate(id self, Sel<void(id, id)> selector) {
    Ref<Object> delegate = slotOf(self)->adEventDelegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), selector.name)) selector(delegate.get(), self);
}

void trackURLs(const Value& urls) {
    if (!urls.isArray()) return;
    // Tracking goes through the shared click tracker with caching turned off.
    sel::trackURLs_cacheEnabled_(sel::sharedInstance(objc_getClass("YBXClickTrackerCollection")).get(), urls, false);
}

// The shared payment observer wins when its default purchase flow is on; otherwise the slot
// delegate may supply one, and nil means none.
Ref<Object> inAppPurchaseDelegateOf(id self) {
    Ref<Object> observer = sel::sharedInstance(objc_getClass("YBXPaymentTransactionObserver"));
    if (observer && sel::isDefaultPurchaseFlowEnabled(observer.get())) return observer;
    Ref<Object> delegate = slotOf(self)->slotDelegate_.lock();
    if (delegate && respondsToSelector(delegate.get(), sel::inAppPurchaseDelegate.name)) return sel::inAppPurchaseDelegate(delegate.get());
    return nullptr;
}

void didReceiveInAppPurchase(id self, id purchase) {
    Ref<Object> delegate = inAppPurchaseDelegateOf(self);
    // With no delegate the purchase is only logged.
    if (!delegate) pubLog("You must set the in-app purchase delegate. Transaction cannot be completed.");
    // The purchase is held until the main thread has handled it.
    Ref<Object> kept(purchase);
    RunSynchronouslyOnMainThread([&] {
        if (delegate && respondsToSelector(delegate.get(), sel::didReceiveInAppPurchase_.name)) sel::didReceiveInAppPurchase_(delegate.get(), kept.get());
    });
}

Value adNetworkClassName(id self) {
    YBXSlot* slot = slotOf(self);
    // Only a slot holding a valid ad names a network.
    if (slot->state_ != YBXSlotStateValidAd) return Value();
    if (!slot->isMediating()) return Value(kBuiltInAdapterClassName);
    Ref<Object> manager = sel::mediationManager(slot->adMediationGlue_.get());
    if (!manager || !respondsToSelector(manager.get(), "receivedConnector")) return Value();
    // The connector is fetched dynamically, after the responds check above; a missing adapter
    // yields nil.
    Ref<Object> connector(performSelector(manager.get(), "receivedConnector").object());
    Ref<Object> adapter = sel::adapter(connector.get());
    if (!adapter) return Value();
    return Value(object_getClass(adapter.get())->name());
}

std::string describe(id self) {
    YBXSlot* slot = slotOf(self);
    // Prints the class name and address, then the ad unit ID on a second line.
    return format("<%@: %p>\nad unit ID:%@", Value(object_getClass(self)->name()), self, slot->adUnitID_);
}

void willFetchAdContent(id self) {
    YBXSlot* slot = slotOf(self);
    // The slot is marked fetching before the ad being loaded is stamped.
    slot->setState(YBXSlotStateFetching);
    id ad = slot->loadingAd_.get();
    const Value now(nowMilliseconds());
    const Value& requestTime = slot->applicationStatistics_["currts"];
    // The request time comes from the request's "currts" when present, else from the fetch time;
    // both use one reading of the clock.
    setAdStatistic(ad, "treq", requestTime.isNil() ? now : requestTime);
    setAdStatistic(ad, "tfetch", now);
    // The slot ID and sequence number are copied only when set.
    if (slot->adUnitID_.isString() && !slot->adUnitID_.string().empty()) setAdStatistic(ad, "slotid", slot->adUnitID_);
    if (const Value& sequence = slot->applicationStatistics_["seq_num"]; !sequence.isNil()) setAdStatistic(ad, "seq_num", sequence);
}

void didFetchAdContent(id self) {
    YBXSlot* slot = slotOf(self);
    setAdStatistic(slot->loadingAd_.get(), "tresponse", Value(nowMilliseconds()));
    Ref<Object> statistics = sel::statistics(application());
    // The three application-level keys go back to 0 each time a response arrives.
    for (const char* key : {"oar", "bas_on", "bas_off"}) sel::setObject_forKeyedSubscript_(statistics.get(), Value(0LL), key);
}

void didLoadAdHTMLInWebView(id self) {
    YBXSlot* slot = slotOf(self);
    // The loading ad becomes ad_ first, so the "tload" stamp below goes to the ad that has just
    // loaded.
    sel::finishedLoadingAdResponse_(self, slot->loadingAd_.get());
    sel::setTouched_(slot->webView_.get(), false);
    // One timestamp goes both into the ad's statistics and into timeLastLoaded_.
    const double now = nowMilliseconds();
    setAdStatistic(slot->ad_.get(), "tload", Value(now));
    slot->timeLastLoaded_ = now;
}

void adWasClicked(id self) {
    // The application's total counts every click, even when the current ad has no statistics.
    sel::incrementTotalAdClickCount(application());
    Ref<Object> statistics = sel::statistics(slotOf(self)->ad_.get());
    if (!statistics) return;
    sel::setObject_forKeyedSubscript_(statistics.get(), Value(nowMilliseconds()), "tclickcurr");
    sel::incrementNumberForKey_shouldNotifyDelegate_(statistics.get(), "pcc", true);
}

void didMakeAdImpression(id self) {
    // The impression count changes without notifying, then the ad's impression URLs are pinged.
    sel::incrementNumberForKey_shouldNotifyDelegate_(sel::statistics(application()).get(), "pimp", false);
    sel::pingImpressionURLs(self);
}

void setAdUnitID(id self, Value adUnitID) {
    YBXSlot* slot = slotOf(self);
    // Anything other than a string clears the ID, and the statistics object gets the same value.
    slot->adUnitID_ = adUnitID.isString() ? adUnitID : Value();
    sel::setIdentifier_(slot->slotStats_.get(), slot->adUnitID_);
}

// A weak reference property of the slot.
template <WeakRef<Object> YBXSlot::*Member>
Ref<Object> weakGetter(id self) {
    return (slotOf(self)->*Member).lock();
}
template <WeakRef<Object> YBXSlot::*Member>
void weakSetter(id self, id object) {
    slotOf(self)->*Member = WeakRef<Object>(object);
}

// Strong properties return the member's own reference.
template <Ref<Object> YBXSlot::*Member>
Ref<Object> strongGetter(id self) {
    return slotOf(self)->*Member;
}

}  // namespace

void registerSlotClass() {
    // One builder carries the whole class, so the category registrations at the end add to the
    // same class.
    ClassBuilder<YBXSlot> builder("YBXSlot", "NSObject");
    builder.protocol("YBXSlotAdResponseDelegate")
        .protocol("YBXAdFetcherDelegate")
        .method(sel::init, &initSlot)
        .method(sel::initWithFrame_, &initSlotWithFrame)
        .method(sel::description, [](id self) { return Value(describe(self)); })
        .method(sel::setAdUnitID_, &setAdUnitID)
        .getter<&YBXSlot::adUnitID_>(sel::adUnitID)
        .getter<&YBXSlot::state_>(sel::YBXSlot_state)
        .method(sel::YBXSlot_setState_, &setState)
        // Request entry.
        .method(sel::loadRequest_, [](id self, id request) { sel::loadRequest_autoRefresh_(self, request, false); })
        .method(sel::loadRequest_autoRefresh_, [](id self, id request, bool autoRefresh) { slotOf(self)->loadRequest(request, autoRefresh); })
        .method(sel::shouldMakeRequest_, [](id self, id) { return slotOf(self)->shouldMakeRequest(); })
        .method(sel::isMakingRequest, [](id self) { return slotOf(self)->isMakingRequest(); })
        .method(sel::reloadCurrentRequest, [](id self) { slotOf(self)->reloadCurrentRequest(); })
        .method(sel::reloadCurrentRequestWithTimer_,
                [](id self, id) {
                    YBXSlot* slot = slotOf(self);
                    slot->reloadTimer_ = nullptr;  // one-shot: this firing was its last
                    // A refresh that starts no request is skipped, not ended.
                    if (!slot->reloadCurrentRequest()) sel::scheduleAdReloadTimer(self);
                })
        .method(sel::setAdType_, [](id self, id adType) { sel::setAdType_andReloadRequest_(self, adType, true); })
        .method(sel::setAdType_andReloadRequest_, [](id self, id adType, bool reload) { slotOf(self)->setAdType(adType, reload); })
        .method(sel::adType, &strongGetter<&YBXSlot::adType_>)
        .method(sel::cancelPendingActions, [](id self) { slotOf(self)->cancelPendingActions(); })
        .method(sel::cancelPendingAndFutureActions, [](id self) { slotOf(self)->cancelPendingAndFutureActions(); })
        .method(sel::mediatedAdNetworkAutoRefreshed, [](id self) { slotOf(self)->hasAutoRefreshed_ = true; })
        .method(sel::adNetworkClassName, &adNetworkClassName)
        .method(sel::mediatedInterstitial, [](id self) { return sel::mediatedInterstitial(slotOf(self)->adMediationGlue_.get()); })
        .method(sel::presentMediatedInterstitialFromRootViewController_,
                [](id self, id controller) {
                    YBXSlot* slot = slotOf(self);
                    // Presenting works only for a mediated interstitial; otherwise the call is
                    // ignored.
                    if (slot->isMediating() && slot->isInterstitialType())
                        sel::presentInterstitialFromRootViewController_(slot->adMediationGlue_.get(), controller);
                })
        .method(sel::isMediating, [](id self) { return slotOf(self)->isMediating(); })
        .method(sel::isMRAIDEnabled, [](id self) { return sel::isMRAIDEnabled(slotOf(self)->ad_.get()); })
        .method(sel::jsBuildAdURL, [](id) { return Value(YBXSDKCorePageURL()); })
        // Events from the web view delegate, the opener, the glue and the controllers.
        .method(sel::adWasClicked, &adWasClicked)
        .method(sel::adWillPresentScreen, [](id self) { tellAdEventDelegate(self, sel::slotWillPresentScreen_); })
        .method(sel::adWillDismissScreen, [](id self) { tellAdEventDelegate(self, sel::slotWillDismissScreen_); })
        .method(sel::adDidDismissScreen, [](id self) { tellAdEventDelegate(self, sel::slotDidDismissScreen_); })
        .method(sel::adWillLeaveApplication,
                [](id self) {
                    // The application records the leave against the current ad before the event
                    // delegate hears of it.
                    sel::willLeaveApplicationDueToClickOnAd_(application(), slotOf(self)->ad_.get());
                    tellAdEventDelegate(self, sel::slotWillLeaveApplication_);
                })
        .method(sel::adFailedToReceiveContentWithError_, [](id self, id error) { slotOf(self)->adFailedToReceiveContentWithError(error); })
        .method(sel::adFinishedLoadingContent, [](id self) { tellAdEventDelegate(self, sel::slotFinishedLoadingAdContent_); })
        .method(sel::pingClickURLs, [](id self) { trackURLs(sel::clickURLs(slotOf(self)->ad_.get())); })
        .method(sel::pingImpressionURLs, [](id self) { trackURLs(sel::impressionURLs(slotOf(self)->ad_.get())); })
        .method(sel::pingManualTrackingURLs, [](id self) { trackURLs(sel::manualImpressionURLs(slotOf(self)->ad_.get())); })
        .method(sel::inAppPurchaseDelegate, &inAppPurchaseDelegateOf)
        .method(sel::didReceiveInAppPurchase_, &didReceiveInAppPurchase)
        .method(sel::spamClickURLWithURL_, [](id self, NSURL* url) { return Ref<Object>(slotOf(self)->spamClickURLWithURL(url)); })
        .method(sel::isOrvaneAdURL_, [](id, NSURL* url) { return YBXSlot::isOrvaneAdURL(url); })
        // The State category.
        .method(sel::willRequestAdURL,
                [](id self) {
                    YBXSlot* slot = slotOf(self);
                    slot->setState(YBXSlotStateRequestingAdURL);
                    // The SDK-core page names this request's id; until then no answer is this request's.
                    slot->requestID_ = Value();
                    // Each request draws a fresh application statistics dictionary, which
                    // willFetchAdContent reads for the request time and sequence number.
                    slot->applicationStatistics_ = sel::nextRequestStatisticsDictionaryForSlot_(application(), self);
                })
        .method(sel::didFailToRetrieveSDKCoreWithError_,
                [](id self, id error) {
                    // An SDK-core failure ends the request's interceptor count and goes straight
                    // to the event delegate, with no reload timer.
                    slotOf(self)->setState(YBXSlotStateSDKCoreFailed);
                    sel::adFailedToReceiveContentWithError_(self, error);
                })
        .method(sel::didReceiveAdURL, [](id self) { slotOf(self)->setState(YBXSlotStateAdURLReceived); })
        .method(sel::willFetchAdContent, &willFetchAdContent)
        .method(sel::didFetchAdContent, &didFetchAdContent)
        .method(sel::willProcessMediationResponse,
                [](id self) {
                    YBXSlot* slot = slotOf(self);
                    // A mediation response is flagged in the loading ad's statistics, and the slot
                    // counts as fetching.
                    setAdStatistic(slot->loadingAd_.get(), "ismediation", Value(true));
                    slot->setState(YBXSlotStateFetching);
                })
        .method(sel::didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_,
                [](id self, id error, bool reload, bool cancel) { slotOf(self)->didFailToReceiveAdWithError(error, reload, cancel); })
        .method(sel::didReceiveValidAd,
                [](id self) {
                    YBXSlot* slot = slotOf(self);
                    slot->setState(YBXSlotStateValidAd);
                    slot->pendingAdStatistics_ = Value();  // delivered with this request
                })
        .method(sel::willStartAdRendering, [](id self) { slotOf(self)->setState(YBXSlotStateRendering); })
        .method(sel::willLoadAdHTMLInWebView, [](id self) { sel::willStartAdRendering(self); })
        .method(sel::didLoadAdHTMLInWebView, &didLoadAdHTMLInWebView)
        .method(sel::didMakeAdImpression, &didMakeAdImpression)
        .method(sel::willLeaveAppDueToClick, [](id self) { setAdStatistic(slotOf(self)->ad_.get(), "pclb", Value(true)); })
        .method(sel::resetState, [](id self) { slotOf(self)->setState(YBXSlotStateIdle); })
        .method(sel::invalidateState, [](id self) { slotOf(self)->setState(YBXSlotStateInvalidated); })
        // Refresh.
        .method(sel::scheduleReloadTimer_, [](id self, double interval) { slotOf(self)->scheduleReloadTimer(interval); })
        .method(sel::scheduleAdReloadTimer, [](id self) { slotOf(self)->scheduleReloadTimer(slotOf(self)->reloadInterval_); })
        .method(sel::deactivateReloadTimer, [](id self) { slotOf(self)->deactivateReloadTimer(); })
        .method(sel::appWillBecomeInactive_,
                [](id self, id) {
                    // Leaving the active state stops refresh; becoming active reschedules it with
                    // the stored interval.
                    slotOf(self)->deactivateReloadTimer();
                    sel::sample(slotOf(self)->optoraMonitor_.get());
                })
        .method(sel::appDidBecomeActive_,
                [](id self, id) {
                    sel::scheduleAdReloadTimer(self);
                    sel::sample(slotOf(self)->optoraMonitor_.get());
                })
        .method(sel::adWillPresentFullScreen_, [](id self, id) { slotOf(self)->deactivateReloadTimer(); })
        .method(sel::adDidRelinquishFullScreen_, [](id self, id) { sel::scheduleAdReloadTimer(self); })
        // Viewability hooks.
        .method(sel::bannerDidMoveToWindow_,
                [](id self, id window) {
                    // Entering a window starts monitoring; leaving one takes a last sample before
                    // stopping.
                    id monitor = slotOf(self)->optoraMonitor_.get();
                    if (window) {
                        sel::startMonitoring(monitor);
                    } else {
                        sel::sample(monitor);
                        sel::stopMonitoring(monitor);
                    }
                })
        .method(sel::interstitialViewWillAppear, [](id self) { sel::startMonitoring(slotOf(self)->optoraMonitor_.get()); })
        .method(sel::interstitialViewWillDisappear,
                [](id self) {
                    // Sample first, then stop, as when a banner leaves its window.
                    sel::sample(slotOf(self)->optoraMonitor_.get());
                    sel::stopMonitoring(slotOf(self)->optoraMonitor_.get());
                })
        // Response processing.
        .method(sel::loadAd_headers_,
                [](id self, id ad, Value headers) {
                    // The SDK-core page may answer a request that has since
                    // been cancelled or has failed: only a waiting slot loads.
                    if (!slotOf(self)->isWaitingForSDKCore()) return;
                    slotOf(self)->loadAd(ad, headers);
                })
        .method(sel::resetRequestState, [](id self) { slotOf(self)->resetRequestState(); })
        .method(sel::finishedLoadingAdResponse_,
                [](id self, id ad) {
                    // The ad that was loading becomes the current ad, and no ad is left loading.
                    slotOf(self)->ad_ = Ref<Object>(ad);
                    slotOf(self)->loadingAd_ = nullptr;
                })
        // Properties.
        .method(sel::slotDelegate, &weakGetter<&YBXSlot::slotDelegate_>)
        .method(sel::setSlotDelegate_, &weakSetter<&YBXSlot::slotDelegate_>)
        .method(sel::adEventDelegate, &weakGetter<&YBXSlot::adEventDelegate_>)
        .method(sel::setAdEventDelegate_, &weakSetter<&YBXSlot::adEventDelegate_>)
        .method(sel::adResponseDelegate, &weakGetter<&YBXSlot::adResponseDelegate_>)
        .method(sel::setAdResponseDelegate_, &weakSetter<&YBXSlot::adResponseDelegate_>)
        .method(sel::interstitial, &weakGetter<&YBXSlot::interstitial_>)
        .method(sel::setInterstitial_, &weakSetter<&YBXSlot::interstitial_>)
        .method(sel::ad, &strongGetter<&YBXSlot::ad_>)
        .method(sel::loadingAd, &strongGetter<&YBXSlot::loadingAd_>)
        .method(sel::request, &strongGetter<&YBXSlot::request_>)
        .method(sel::webView, &strongGetter<&YBXSlot::webView_>)
        .method(sel::webViewDelegate, &strongGetter<&YBXSlot::webViewDelegate_>)
        .method(sel::slotStats, &strongGetter<&YBXSlot::slotStats_>)
        .method(sel::adMediationGlue, &strongGetter<&YBXSlot::adMediationGlue_>)
        .method(sel::optoraMonitor, &strongGetter<&YBXSlot::optoraMonitor_>)
        .getter<&YBXSlot::requestID_>(sel::requestID)
        .property<&YBXSlot::reloadable_>(sel::isReloadable, sel::setReloadable_)
        .getter<&YBXSlot::hasAutoRefreshed_>(sel::hasAutoRefreshed)
        .property<&YBXSlot::manualImpressionsEnabled_>(sel::manualImpressionsEnabled, sel::setManualImpressionsEnabled_)
        .property<&YBXSlot::calledLoadAndDisplayRequest_>(sel::calledLoadAndDisplayRequest, sel::setCalledLoadAndDisplayRequest_)
        .getter<&YBXSlot::timeLastLoaded_>(sel::timeLastLoaded)
        .getter<&YBXSlot::reloadInterval_>(sel::reloadInterval)
        .getter<&YBXSlot::newAdSize_>(sel::newAdSize);
    // The categories are registered after the main methods, onto the same class.
    registerSlotSDKCoreCategory(builder.get());
    registerSlotResponseCategory(builder.get());
    registerSlotMRAIDCategories(builder.get());
    registerSlotOptoraCategory(builder.get());
    registerSlotSwipeCategory(builder.get());
}

}  // namespace adlib
