// The slot as the SDK-core controller's requester: the parameters the page
// builds the ad URL from, and what the slot does with the page's answers.
#include <cmath>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/ad_type.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/slot.h"
#include "adlib/pipeline/slot_neighbours.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"

namespace adlib {

namespace {

YBXSlot* slotOf(id self) { return as<YBXSlot>(self); }

// Empty containers and empty strings count as empty; any other non-nil value, a number 0 included,
// counts as present.
bool isNonEmpty(const Value& value) {
    if (value.isDictionary()) return !value.dictionary().empty();
    if (value.isArray()) return !value.array().empty();
    if (value.isString()) return !value.string().empty();
    return !value.isNil();
}

// Keyed "x", "y", "w", "h", which is what the page reads.
Value rectangleDictionary(Rect rect) {
    Value::Dictionary d;
    d["x"] = Value(rect.origin.x);
    d["y"] = Value(rect.origin.y);
    d["w"] = Value(rect.size.width);
    d["h"] = Value(rect.size.height);
    return Value(std::move(d));
}

Value multipleAdSizeParameterFromSizes(const Value& sizes) {
    // Anything but an array yields the empty string, which the caller treats as no sizes at all.
    if (!sizes.isArray()) return Value("");
    std::string text;
    for (const Value& element : sizes.array()) {
        YBXAdSize size;
        // Elements that do not unbox to an ad size are skipped, and the rest of the list is still
        // read.
        if (!YBXAdSizeUnboxed(element, &size)) continue;
        Size resolved = YBXAdSizeResolvedCGSize(size);
        // Only sides an unsigned number can hold.
        if (!std::isfinite(resolved.width) || !std::isfinite(resolved.height) || resolved.width < 0 || resolved.height < 0) continue;
        if (!text.empty()) text += "|";
        // Sides are truncated, not rounded: sizes 320x50 and 300.7x250 give "320x50|300x250". The
        // bar goes only between entries.
        text += format("%lux%lu", static_cast<unsigned long>(resolved.width), static_cast<unsigned long>(resolved.height));
    }
    return Value(text);
}

// Reports the answer as a request error tied to the slot's current request; no reload is scheduled
// here, unlike on the failed-page path.
void fail(id self, long long code) {
    Ref<Object> error = sel::errorWithCode_request_(YBXRequestErrorClass(), code, slotOf(self)->request_.get());
    sel::didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_(self, error.get(), false, false);
}

// Maps the page's scenario to counters: offline_empty adds to oar, offline_buffer to bas_off and
// oar, online_buffer to bas_on. The two offline cases also copy the current seq_num into losn. Any
// other value, nil included, or a missing statistics object changes nothing.
void updateStatisticsForScenario(const Value& scenario) {
    Ref<Object> statistics = sel::statistics(application());
    if (!statistics) return;
    const auto increment = [&](const char* key) { sel::incrementNumberForKey_shouldNotifyDelegate_(statistics.get(), key, false); };
    const auto rememberSequence = [&] {
        sel::setObject_forKey_shouldNotifyDelegate_(statistics.get(), sel::objectForKey_(statistics.get(), "seq_num"), "losn", false);
    };
    if (scenario == Value("offline_empty")) {
        increment("oar");
        rememberSequence();
    } else if (scenario == Value("offline_buffer")) {
        increment("bas_off");
        increment("oar");
        rememberSequence();
    } else if (scenario == Value("online_buffer")) {
        increment("bas_on");
    }
}

}  // namespace

bool YBXSlot::isWaitingForSDKCore() const {
    // State 3 only lasts while the slot handles the page's ad URL.
    return state_ == YBXSlotStateRequestingAdURL || state_ == YBXSlotStateAdURLReceived;
}

Value YBXSlot::requestParameters() {
    // The controller asks from its request queue; the views and the request
    // are read on the main thread.
    Value parameters;
    // The caller blocks until the main thread has built the dictionary, so the value returned is
    // complete.
    RunSynchronouslyOnMainThread([&] { parameters = requestParametersOnMainThread(); });
    return parameters;
}

Value YBXSlot::requestParametersOnMainThread() {
    // The request's own parameters are the base, and every key set below overrides one of the same
    // name. No request, or parameters that are not a dictionary, starts from empty.
    Value requestParameters = request_ ? sel::parameters(request_.get()) : Value();
    Value::Dictionary p = requestParameters.isDictionary() ? requestParameters.dictionary() : Value::Dictionary{};

    Value::Dictionary signals;
    // Each group joins quality_signals only when non-empty, and quality_signals itself is left out
    // when no group is.
    if (isNonEmpty(applicationStatistics_)) signals["app"] = applicationStatistics_;
    Ref<Object> app = application();
    if (Value slots = sel::slotStatisticsDictionary(app.get()); isNonEmpty(slots)) signals["slots"] = slots;
    if (Value extras = sel::privateMediationExtras(request_.get()); isNonEmpty(extras)) signals["request"] = extras;
    // A set still held from an earlier ask goes back first, so it travels with this one.
    handBackPendingAdStatistics();
    // The set taken now stays in pendingAdStatistics_ until the next ask hands it back; entries
    // without a dictionary are held but not sent.
    pendingAdStatistics_ = sel::pendingAdStatistics(app.get());
    Value::Array ads;
    for (const Value& statistics : pendingAdStatistics_.array())
        if (Value d = sel::dictionary(statistics.object()); d.isDictionary()) ads.push_back(d);
    if (!ads.empty()) signals["ads"] = Value(std::move(ads));
    if (!signals.empty()) p["quality_signals"] = Value(std::move(signals));

    // slotname is sent only for a non-empty string id.
    if (adUnitID_.isString() && !adUnitID_.string().empty()) p["slotname"] = adUnitID_;
    Ref<Object> delegate = slotDelegate_.lock();
    // False whenever the delegate is gone, so every delegate-provided value then falls back or is
    // left out.
    const auto implements = [&](auto selector) { return delegate && respondsToSelector(delegate.get(), selector.name); };
    // Interstitials send only the format; sz, ad_frame and ad_bounds are for inline ads.
    if (isInterstitialType()) {
        p["format"] = Value("interstitial_mb");
    } else {
        // sz is sent only when the delegate lists sizes and at least one survives the filtering.
        if (implements(sel::validAdSizes))
            if (Value sizes = multipleAdSizeParameterFromSizes(sel::validAdSizes(delegate.get())); !sizes.string().empty()) p["sz"] = sizes;
        p["ad_frame"] = rectangleDictionary(implements(sel::frame) ? sel::frame(delegate.get()) : sel::frame(webView_.get()));
        p["ad_bounds"] = rectangleDictionary(implements(sel::bounds) ? sel::bounds(delegate.get()) : sel::bounds(webView_.get()));
    }
    const YBXAdSize size = sel::adSize(adType_.get());
    // Full-width sizes send smart_w full; the smart ones among them also send smart_h auto.
    if (YBXAdSizeIsFullWidth(size)) {
        p["smart_w"] = Value("full");
        if (YBXAdSizeIsSmart(size)) p["smart_h"] = Value("auto");
    }
    if (isNonEmpty(requestID_)) p["request_id"] = requestID_;
    if (implements(sel::coordinatesOfContentInScreen_))
        if (Value position = sel::coordinatesOfContentInScreen_(delegate.get(), sel::mainScreen(objc_getClass("UIScreen")).get()); !position.isNil())
            p["ad_pos"] = position;
    if (sel::hasToolbarCredentials(objc_getClass("YBXPublisherToolbarCredentials"))) p["dpt"] = Value("1");
    // A one-shot marker: it is cleared once sent, so only the first request after it was set
    // carries cladr.
    if (calledLoadAndDisplayRequest_) {
        p["cladr"] = Value("1");
        calledLoadAndDisplayRequest_ = false;
    }
    if (manualImpressionsEnabled_) p["d_imp_hdr"] = Value("1");
    if (sel::inAppPurchaseDelegate(this)) p["iap_set"] = Value("1");
    // The stored user default must exist and be true; a missing key sends nothing.
    if (Value https = NSUserDefaults::standardUserDefaults()->objectForKey("orvane_ybx_use_https"); !https.isNil() && https.boolValue())
        p["force_https"] = Value("1");
    return Value(std::move(p));
}

void YBXSlot::loadAdURLWithParameters(const Value& parameters) {
    // Reported before the answer is checked, so an answer with errors is also counted as received
    // before it fails.
    sel::didReceiveAdURL(this);
    // Any errors value that is not nil fails the request, an empty one included.
    if (!parameters["errors"].isNil()) {
        fail(this, YBXErrorCodeInvalidRequest);
        return;
    }
    updateStatisticsForScenario(parameters["request_scenario"]);
    // Only the exact string "1" switches protection on; other values leave the opener as it was.
    if (parameters["enable_auto_click_protection"] == Value("1"))
        sel::setAutoClickProtected_(sel::opener(webViewDelegate_.get()).get(), true);
    // A new ad object is made for each answer; a missing or empty url leaves it without a URL, and
    // it is still handed to loadAd with no headers.
    Ref<Object> ad = sel::init(alloc("YBXAd"));
    const Value& url = parameters["url"];
    if (url.isString() && !url.string().empty()) sel::setAdURL_(ad.get(), NSURL::URLWithString(url.string()).get());
    sel::loadAd_headers_(this, ad.get(), Value());
}

void registerSlotSDKCoreCategory(Class* slotClass) {
    ClassBuilder<YBXSlot>(slotClass)
        .protocol("YBXSDKCoreControllerDelegate")
        .method(sel::setRequestID_,
                [](id self, Value requestID) {
                    // On the main thread the id is stored at once.
                    if (NSThread::isMainThread()) {
                        slotOf(self)->requestID_ = requestID;
                        return;
                    }
                    // Handed to the main thread without waiting: the main queue
                    // keeps order, so the parameters asked next carry the id.
                    Ref<Object> kept(self);
                    // kept holds the slot until the block has stored the id.
                    dispatch_async(dispatch_get_main_queue(), [kept, requestID] { slotOf(kept.get())->requestID_ = requestID; });
                })
        .method(sel::requestParameters, [](id self) { return slotOf(self)->requestParameters(); })
        .method(sel::loadAdURLWithParameters_,
                [](id self, Value parameters) {
                    // An answer to a request that was cancelled or has ended is dropped.
                    if (slotOf(self)->state_ != YBXSlotStateRequestingAdURL) return;
                    slotOf(self)->loadAdURLWithParameters(parameters);
                })
        .method(sel::invalidJavaScriptRequest,
                [](id self) {
                    // Same gate as for answers: a late report on a finished request is dropped.
                    if (slotOf(self)->state_ != YBXSlotStateRequestingAdURL) return;
                    fail(self, YBXErrorCodeInvalidRequest);
                })
        .method(sel::failedJavaScriptFile,
                [](id self) {
                    if (slotOf(self)->state_ != YBXSlotStateRequestingAdURL) return;
                    // A page that failed to load counts as a network error, not an invalid
                    // request, and goes to didFailToRetrieveSDKCoreWithError instead of the fail
                    // helper.
                    Ref<Object> error = sel::errorWithCode_request_(YBXRequestErrorClass(), YBXErrorCodeNetwork, slotOf(self)->request_.get());
                    sel::didFailToRetrieveSDKCoreWithError_(self, error.get());
                    // A page that could not be loaded is retried at the next refresh, like a failed fetch.
                    sel::scheduleAdReloadTimer(self);
                })
        .method(sel::multipleAdSizeParameterFromSizes_, [](id, Value sizes) { return multipleAdSizeParameterFromSizes(sizes); });
}

}  // namespace adlib
