/*
 * Loads native ads for an ad unit. YBXAdLoader is the object the app holds: it checks that its
 * delegate conforms to each requested type's protocol, and for each loadRequest it makes a
 * YBXAppEventAdLoader. That helper loads a hidden banner whose app event carries the native ad's
 * JSON configuration, builds the native ad from it and loads its assets. Responses that reach
 * YBXAdLoader's own slot are turned into configurations by an ad preprocessor and then go through
 * the same build-and-load. YBXAdLoader keeps each helper, preprocessor and native ad in a list
 * until it reports, then removes it. A helper tracks one loading banner and one loading native ad,
 * and identity checks against these make it ignore callbacks from objects it has dropped.
 */
#include "adlib/pipeline/ad_loader.h"

#include <algorithm>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/ad_type.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/ad.h"
#include "adlib/pipeline/native_ad.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"

namespace adlib {

namespace {

YBXAppEventAdLoader* appEventOf(id self) { return as<YBXAppEventAdLoader>(self); }
YBXAdLoader* loaderOf(id self) { return as<YBXAdLoader>(self); }

// Only an app event with this name carries a configuration; any other name is treated as malformed
// data.
constexpr const char* kAppEventName = "native_ad_content";
// Seconds to wait, after the hidden banner loads, for its app event before giving up.
constexpr double kAppEventWait = 5;

Ref<Object> publicError(long long code, const char* message) {
    // A null message gives an error with a nil custom message.
    return sel::errorWithCode_customMessage_(YBXRequestErrorClass(), code, message ? Value(message) : Value());
}

// A null class is never contained, so a configuration whose class cannot be found fails the check.
bool contains(const std::vector<Class*>& classes, Class* cls) { return cls && std::find(classes.begin(), classes.end(), cls) != classes.end(); }

// A new native ad of the class for the configuration's first ad object; null when the object is invalid.
Ref<Object> makeNativeAd(Class* cls, const Value& configuration) {
    const Value adObject = sel::firstAdObjectInAdConfigurationDictionary_(objc_getClass("YBXNativeAd"), configuration);
    return sel::initWithDictionary_(alloc(cls->name()), adObject);
}

// All four are set before loadAssets, so the loading delegate is in place to hear that call's
// finish or failure.
void prepareNativeAd(id ad, const Value& adUnitID, id rootViewController, id loadingDelegate, id slot) {
    sel::setAdUnitID_(ad, adUnitID);
    sel::setRootViewController_(ad, rootViewController);
    sel::setLoadingDelegate_(ad, loadingDelegate);
    sel::setSlot_(ad, slot);
}

// Builds the array returned by the list getters at the end of the file.
Value asArray(const std::vector<Ref<Object>>& objects) {
    Value::Array array;
    for (const Ref<Object>& object : objects) array.emplace_back(object);
    return Value(std::move(array));
}

}  // namespace

// --- YBXAppEventAdLoader ---------------------------------------------------------------------------

YBXAppEventAdLoader::~YBXAppEventAdLoader() { cancel(); }

void YBXAppEventAdLoader::cancel() {
    cancelBannerView();
    cancelNativeAd();
}

void YBXAppEventAdLoader::cancelBannerView() {
    // The field is cleared before the banner is detached, so any later callback from this banner
    // fails the loadingBannerView_ checks.
    Ref<Object> banner = std::move(loadingBannerView_);
    loadingBannerView_ = nullptr;
    if (!banner) return;
    sel::setDelegate_(banner.get(), nullptr);
    sel::setAppEventDelegate_(banner.get(), nullptr);
}

void YBXAppEventAdLoader::cancelNativeAd() {
    Ref<Object> ad = std::move(loadingNativeAd_);
    loadingNativeAd_ = nullptr;
    // Detaching the loading delegate stops a dropped ad from reporting here.
    if (ad) sel::setLoadingDelegate_(ad.get(), nullptr);
}

void YBXAppEventAdLoader::loadRequest(id request) {
    Ref<YBXAppEventAdLoader> protector(this);
    // A new load replaces any earlier banner and native ad of this helper.
    cancel();
    Ref<Object> banner = sel::initWithAdSize_(alloc("QRTBannerView"), kYBXAdSizeBanner);
    if (!banner) return;
    sel::setAdUnitID_(banner.get(), adUnitID_);
    Ref<Object> root = rootViewController_.lock();
    sel::setRootViewController_(banner.get(), root.get());
    // The hidden banner's own impressions are never counted: the native ad records its own.
    sel::setEnableManualImpressions_(banner.get(), true);
    sel::setDelegate_(banner.get(), this);
    sel::setAppEventDelegate_(banner.get(), this);

    Ref<Object> delegate = delegate_.lock();
    // YBXAdLoader answers with itself. Each type gives its request parameters for that loader, and
    // types that give none are skipped.
    Ref<Object> loader = delegate ? sel::adLoaderForAppEventAdLoader_(delegate.get(), this) : nullptr;
    Value::Array formats;
    for (Class* cls : adTypes_) {
        if (!cls || !loader) continue;
        const Value parameters = sel::requestParametersForAdLoader_(cls, loader.get());
        if (parameters.isDictionary() && !parameters.dictionary().empty()) formats.push_back(parameters);
    }
    // The formats and response type are set on a copy of the request, or on a new YBXRequest when
    // none is given.
    Ref<Object> copy = request ? sel::copy(request) : sel::init(alloc("YBXRequest"));
    sel::setFormatParameters_(copy.get(), Value(std::move(formats)));
    sel::setResponseType_(copy.get(), 1);
    // The hidden banner's slot refuses a start in the background and tells
    // nobody: the load ends here instead, and the banner goes with it.
    if (!sel::shouldMakeRequest_(sel::slot(banner.get()).get(), copy.get())) {
        failedToLoadAdWithError(nullptr);
        return;
    }
    // The banner is stored only once its slot agrees to start, so the early failure above has no
    // banner to detach.
    loadingBannerView_ = banner;
    sel::loadRequest_(banner.get(), copy.get());
}

void YBXAppEventAdLoader::bannerDidReceiveAd(id banner) {
    // A banner other than the loading one was cancelled and is ignored.
    if (banner != loadingBannerView_.get()) return;
    WeakRef<Object> weakSelf(this);
    WeakRef<Object> weakBanner(banner);
    // The wait is 5 seconds, which is 5e9 nanoseconds. Example: an app event that comes after 3
    // seconds cancels the banner, and the block then finds a mismatch and returns. Weak references
    // let a released loader or banner end the wait quietly.
    dispatch_after(dispatch_time(0, static_cast<std::int64_t>(kAppEventWait * 1e9)), dispatch_get_main_queue(), [weakSelf, weakBanner] {
        Ref<Object> self = weakSelf.lock();
        if (!self) return;
        YBXAppEventAdLoader* loader = appEventOf(self.get());
        Ref<Object> waitedFor = weakBanner.lock();
        // The app event came meanwhile when the banner is no longer the loading one.
        if (!waitedFor || waitedFor != loader->loadingBannerView_) return;
        loader->fail(YBXErrorCodeTimeout, "Failed to receive ad configuration.");
    });
}

void YBXAppEventAdLoader::bannerDidReceiveAppEvent(id banner, const Value& name, const Value& info) {
    if (banner != loadingBannerView_.get()) return;
    Ref<YBXAppEventAdLoader> protector(this);
    // cancelBannerView drops the field's reference, so this local one keeps the banner alive for
    // the native ad.
    Ref<Object> heldBanner(banner);
    // The info must be JSON text that decodes to a dictionary.
    const Value configuration = info.isString() ? NSJSONSerialization::JSONObjectWithText(info.string(), 0) : Value();
    if (!configuration.isDictionary() || name != Value(kAppEventName)) {
        fail(YBXErrorCodeInternal, "Received malformed ad data.");
        return;
    }
    // The ad unit ID and slot are read while the banner is still the loading one, before
    // cancelBannerView clears it.
    const Value adUnitID = sel::adUnitID(banner);
    Ref<Object> slot = sel::slot(banner);
    cancelBannerView();
    // deliveringBanner_ is set only for the length of the next call, which hands it to the native
    // ad.
    deliveringBanner_ = heldBanner;
    loadAssetsForAdConfiguration(configuration, adUnitID, slot.get());
    deliveringBanner_ = nullptr;
}

void YBXAppEventAdLoader::loadAssetsForAdConfiguration(const Value& configuration, const Value& adUnitID, id slot) {
    Ref<YBXAppEventAdLoader> protector(this);
    Class* cls = sel::classFromAdConfigurationDictionary_(objc_getClass("YBXNativeAd"), configuration);
    // The configuration's class must be one of the requested types; anything else is an invalid
    // response.
    if (!contains(adTypes_, cls)) {
        fail(YBXErrorCodeInternal, "Received invalid ad response.");
        return;
    }
    Ref<Object> ad = makeNativeAd(cls, configuration);
    if (!ad) {
        fail(YBXErrorCodeInternal, "Received malformed ad data.");
        return;
    }
    Ref<Object> root = rootViewController_.lock();
    // The loader's own ad unit ID wins, and the banner's is used only when it is nil.
    prepareNativeAd(ad.get(), adUnitID_.isNil() ? adUnitID : adUnitID_, root.get(), this, slot);
    // The ad keeps the banner, its slot and web view, and hears its screen events.
    if (YBXNativeAd* native = as<YBXNativeAd>(ad.get()); native && deliveringBanner_) {
        native->bannerView_ = deliveringBanner_;
        sel::setDelegate_(deliveringBanner_.get(), ad.get());
    }
    loadingNativeAd_ = ad;
    sel::loadAssets(ad.get());
}

void YBXAppEventAdLoader::nativeAdDidFinishLoadingAssets(id ad) {
    // A stale ad is ignored. The ad is kept in a local before cancelNativeAd drops it, so it
    // survives until the delegate has it.
    if (ad != loadingNativeAd_.get()) return;
    Ref<YBXAppEventAdLoader> protector(this);
    Ref<Object> delivered(ad);
    cancelNativeAd();
    Ref<Object> delegate = delegate_.lock();
    if (delegate) sel::appEventAdLoader_didReceiveAd_(delegate.get(), this, delivered.get());
}

void YBXAppEventAdLoader::fail(long long code, const char* message) { failedToLoadAdWithError(publicError(code, message).get()); }

void YBXAppEventAdLoader::failedToLoadAdWithError(id error) {
    Ref<YBXAppEventAdLoader> protector(this);
    // A nil error becomes a generic network error. Cancel comes first, so the delegate receives an
    // idle helper.
    Ref<Object> reported = error ? Ref<Object>(error) : publicError(YBXErrorCodeNetwork, "Couldn't load ad.");
    cancel();
    Ref<Object> delegate = delegate_.lock();
    if (delegate) sel::appEventAdLoader_didFailToReceiveAdWithError_(delegate.get(), this, reported.get());
}

// --- YBXAdLoader ------------------------------------------------------------------------------------

YBXAdLoader::~YBXAdLoader() {
    // Detaching the slot's delegates stops it from calling back into a freed loader.
    if (slot_) {
        sel::setSlotDelegate_(slot_.get(), nullptr);
        sel::setAdResponseDelegate_(slot_.get(), nullptr);
    }
}

bool YBXAdLoader::setUp(const Value& adUnitID, id rootViewController, const Value& types) {
    // Each type must map to a native ad class. An unknown type is logged and fails setup, and
    // registration then makes init return nil. Duplicates collapse with their order kept. A value
    // that is not an array leaves no types.
    if (types.isArray()) {
        for (const Value& type : types.array()) {
            Class* cls = YBXNativeAdClassForAdType(type);
            if (!cls) {
                Ref<Object> error = sel::errorWithCode_customMessage_(YBXRequestErrorClass(), YBXErrorCodeInvalidArgument,
                                                                       Value(format("Invalid ad format requested: \"%@\".", type)));
                pubLog(format("Error: %@", Value(sel::localizedDescription(error.get()))));
                return false;
            }
            if (!contains(adTypes_, cls)) adTypes_.push_back(cls);
        }
    }
    // An ad unit ID that is not text becomes nil.
    adUnitID_ = adUnitID.isString() ? adUnitID : Value();
    rootViewController_ = WeakRef<Object>(rootViewController);
    slot_ = sel::init(alloc("YBXSlot"));
    sel::setSlotDelegate_(slot_.get(), this);
    sel::setAdResponseDelegate_(slot_.get(), this);
    sel::setAdUnitID_(slot_.get(), adUnitID_);
    return true;
}

bool YBXAdLoader::delegateIsValidForAdClass(id delegate, Class* adClass, Ref<Object>* error) {
    // A class whose protocol is not given as text fails every delegate. The error is written only
    // when a place for it is passed.
    const Value protocol = sel::requiredDelegateProtocol(adClass);
    if (protocol.isString() && conformsToProtocol(delegate, protocol.string())) return true;
    if (error)
        *error = sel::ybx_errorWithCode_description_(NSErrorClass(), YBXInternalErrorCodeInvalidArgument,
                                                     Value(format("Delegate does not conform to the required protocol, %@.", protocol)));
    return false;
}

void YBXAdLoader::setDelegate(id delegate) {
    // Setting the same delegate again does nothing.
    if (delegate == delegate_.lock().get()) return;
    // A nil delegate is always accepted. A delegate that fails any type's protocol is logged and
    // refused, and the previous delegate stays.
    if (delegate) {
        for (Class* cls : adTypes_) {
            Ref<Object> error;
            if (!delegateIsValidForAdClass(delegate, cls, &error)) {
                pubLog(format("%@", Value(sel::localizedDescription(error.get()))));
                return;
            }
        }
    }
    delegate_ = WeakRef<Object>(delegate);
}

void YBXAdLoader::loadRequest(id request) {
    Ref<YBXAdLoader> protector(this);
    // Each request gets its own helper, and earlier ones keep running. The helper refers to this
    // loader weakly and stays in appEventAdLoaders_ until it reports.
    Ref<Object> made = sel::init(alloc("YBXAppEventAdLoader"));
    YBXAppEventAdLoader* loader = appEventOf(made.get());
    loader->adUnitID_ = adUnitID_;
    loader->rootViewController_ = rootViewController_;
    loader->adTypes_ = adTypes_;
    loader->delegate_ = WeakRef<Object>(this);
    appEventAdLoaders_.push_back(made);
    loader->loadRequest(request);
}

void YBXAdLoader::remove(std::vector<Ref<Object>>& list, id object) {
    // Removes every entry that is this object, matched by identity.
    std::erase_if(list, [object](const Ref<Object>& each) { return each.get() == object; });
}

void YBXAdLoader::deliver(id ad) {
    Ref<YBXAdLoader> protector(this);
    Ref<Object> held(ad);
    Ref<Object> delegate = delegate_.lock();
    // With no delegate the ad is dropped without any report.
    if (!delegate) return;
    Ref<Object> error;
    // The check uses the delivered ad's actual class. A conforming delegate is reached through the
    // ad's didReceiveAdForAdLoader_, and a failing one gets the protocol error wrapped as an
    // invalid request.
    if (delegateIsValidForAdClass(delegate.get(), object_getClass(ad), &error)) {
        sel::didReceiveAdForAdLoader_(ad, this);
        return;
    }
    tellFailure(sel::errorWithCode_underlyingError_(YBXRequestErrorClass(), YBXErrorCodeInvalidRequest, error.get()).get());
}

void YBXAdLoader::tellFailure(id error) {
    Ref<Object> delegate = delegate_.lock();
    // This delegate method is optional.
    if (delegate && respondsToSelector(delegate.get(), sel::adLoader_didFailToReceiveAdWithError_.name))
        sel::adLoader_didFailToReceiveAdWithError_(delegate.get(), this, error);
}

bool YBXAdLoader::slotDidReceiveAd(id ad) {
    // Returns false and does nothing for any response type but native.
    if (sel::responseType(ad) != YBXAdResponseTypeNative) return false;
    Ref<Object> preprocessor = sel::initWithAdUnitID_(alloc("YBXAdPreprocessor"), adUnitID_);
    // The preprocessor is held in the list until its completion handler runs.
    adPreprocessors_.push_back(preprocessor);
    sel::didReceiveValidAd(slot_.get());
    // The fetched response's body is the native JSON.
    const Value body = sel::adHTML(ad);
    WeakRef<Object> weakSelf(this);
    // The raw pointer only identifies the preprocessor in the handler, where it is matched for
    // removal without being kept alive by the handler.
    Object* key = preprocessor.get();
    sel::preprocessNativeAdJSON_completionHandler_(preprocessor.get(), body, [weakSelf, key](Value configuration, Ref<Object> slot, Ref<Object>) {
        Ref<Object> self = weakSelf.lock();
        if (self) loaderOf(self.get())->preprocessed(key, configuration, slot.get());
    });
    return true;
}

void YBXAdLoader::preprocessed(id preprocessor, const Value& configuration, id slot) {
    Ref<YBXAdLoader> protector(this);
    // Keeps the preprocessor alive while it is removed from the list that holds it.
    Ref<Object> kept(preprocessor);
    remove(adPreprocessors_, preprocessor);
    // A non-dictionary configuration, a class that was not requested, or an ad that fails to build
    // is reported as an invalid response.
    Class* cls = configuration.isDictionary() ? sel::classFromAdConfigurationDictionary_(objc_getClass("YBXNativeAd"), configuration) : nullptr;
    Ref<Object> ad = contains(adTypes_, cls) ? makeNativeAd(cls, configuration) : nullptr;
    if (!ad) {
        tellFailure(sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeInvalidResponse).get());
        return;
    }
    // The ad stays in nativeAds_ until its assets finish or fail. Unlike the app event path, only
    // the loader's own ad unit ID is used.
    nativeAds_.push_back(ad);
    Ref<Object> root = rootViewController_.lock();
    prepareNativeAd(ad.get(), adUnitID_, root.get(), this, slot);
    sel::loadAssets(ad.get());
}

void registerAdLoaderClasses() {
    ClassBuilder<YBXAppEventAdLoader>("YBXAppEventAdLoader", "NSObject")
        .protocol("YBXBannerViewDelegate")
        .protocol("YBXAppEventDelegate")
        .protocol("YBXNativeAdLoadDelegate")
        .method(sel::loadRequest_, [](id self, id request) { appEventOf(self)->loadRequest(request); })
        .method(sel::cancel, [](id self) { appEventOf(self)->cancel(); })
        .method(sel::cancelBannerView, [](id self) { appEventOf(self)->cancelBannerView(); })
        .method(sel::cancelNativeAd, [](id self) { appEventOf(self)->cancelNativeAd(); })
        .method(sel::adViewDidReceiveAd_, [](id self, id banner) { appEventOf(self)->bannerDidReceiveAd(banner); })
        .method(sel::adView_didFailToReceiveAdWithError_,
                [](id self, id banner, id error) {
                    // A failure from a banner other than the loading one is ignored.
                    if (banner == appEventOf(self)->loadingBannerView_.get()) appEventOf(self)->failedToLoadAdWithError(error);
                })
        .method(sel::adView_didReceiveAppEvent_withInfo_,
                [](id self, id banner, Value name, Value info) { appEventOf(self)->bannerDidReceiveAppEvent(banner, name, info); })
        .method(sel::loadAssetsForAdConfiguration_adUnitID_slot_,
                [](id self, Value configuration, Value adUnitID, id slot) { appEventOf(self)->loadAssetsForAdConfiguration(configuration, adUnitID, slot); })
        .method(sel::nativeAdDidFinishLoadingAssets_, [](id self, id ad) { appEventOf(self)->nativeAdDidFinishLoadingAssets(ad); })
        .method(sel::nativeAdDidFailToLoadRequiredAssets_,
                [](id self, id ad) {
                    // Only the loading native ad's failure counts.
                    if (ad == appEventOf(self)->loadingNativeAd_.get()) appEventOf(self)->fail(YBXErrorCodeNetwork, "Couldn't load native ad assets.");
                })
        .method(sel::failedToLoadAdWithError_, [](id self, id error) { appEventOf(self)->failedToLoadAdWithError(error); })
        .method(sel::delegate, [](id self) { return appEventOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { appEventOf(self)->delegate_ = WeakRef<Object>(delegate); })
        .method(sel::loadingBannerView, [](id self) { return appEventOf(self)->loadingBannerView_; })
        .method(sel::loadingNativeAd, [](id self) { return appEventOf(self)->loadingNativeAd_; })
        .getter<&YBXAppEventAdLoader::adUnitID_>(sel::adUnitID);

    ClassBuilder<YBXAdLoader>("YBXAdLoader", "NSObject")
        .protocol("YBXAppEventAdLoaderDelegate")
        .protocol("YBXNativeAdLoadDelegate")
        .protocol("YBXSlotAdResponseDelegate")
        .protocol("YBXSlotDelegate")
        .method(sel::initWithAdUnitID_rootViewController_adTypes_,
                [](id self, Value adUnitID, id root, Value types) { return loaderOf(self)->setUp(adUnitID, root, types) ? Ref<Object>(self) : Ref<Object>(); })
        .method(sel::delegate, [](id self) { return loaderOf(self)->delegate_.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { loaderOf(self)->setDelegate(delegate); })
        .method(sel::delegate_isValidForAdClass_error_,
                [](id self, id delegate, Class* cls, Ref<Object>* error) { return loaderOf(self)->delegateIsValidForAdClass(delegate, cls, error); })
        .method(sel::loadRequest_, [](id self, id request) { loaderOf(self)->loadRequest(request); })
        .method(sel::adLoaderForAppEventAdLoader_, [](id self, id) { return Ref<Object>(self); })
        .method(sel::appEventAdLoader_didReceiveAd_,
                [](id self, id appEventLoader, id ad) {
                    // Removing the helper may drop the last reference to it; the protector and the
                    // held ad keep both alive through delivery.
                    Ref<Object> protector(self);
                    Ref<Object> held(ad);
                    loaderOf(self)->remove(loaderOf(self)->appEventAdLoaders_, appEventLoader);
                    loaderOf(self)->deliver(ad);
                })
        .method(sel::appEventAdLoader_didFailToReceiveAdWithError_,
                [](id self, id appEventLoader, id error) {
                    Ref<Object> protector(self);
                    Ref<Object> held(error);
                    loaderOf(self)->remove(loaderOf(self)->appEventAdLoaders_, appEventLoader);
                    loaderOf(self)->tellFailure(error);
                })
        .method(sel::slot_didReceiveAd_, [](id self, id, id ad) { return loaderOf(self)->slotDidReceiveAd(ad); })
        .method(sel::slot_didFailToReceiveAdWithError_,
                [](id self, id, id error) {
                    // A nil error becomes an internal error, so the delegate always receives one.
                    Ref<Object> reported = error ? Ref<Object>(error) : sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeInternal);
                    loaderOf(self)->tellFailure(reported.get());
                })
        .method(sel::nativeAdDidFinishLoadingAssets_,
                [](id self, id ad) {
                    Ref<Object> protector(self);
                    Ref<Object> held(ad);
                    // The ad leaves the list before delivery, and held keeps it alive while it is
                    // delivered.
                    loaderOf(self)->remove(loaderOf(self)->nativeAds_, ad);
                    loaderOf(self)->deliver(ad);
                })
        .method(sel::nativeAdDidFailToLoadRequiredAssets_,
                [](id self, id ad) {
                    Ref<Object> protector(self);
                    Ref<Object> held(ad);
                    // A native ad whose required assets fail is reported as a network error.
                    loaderOf(self)->remove(loaderOf(self)->nativeAds_, ad);
                    loaderOf(self)->tellFailure(sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeNetwork).get());
                })
        .method(sel::appEventAdLoaders, [](id self) { return asArray(loaderOf(self)->appEventAdLoaders_); })
        .method(sel::adPreprocessors, [](id self) { return asArray(loaderOf(self)->adPreprocessors_); })
        .method(sel::nativeAds, [](id self) { return asArray(loaderOf(self)->nativeAds_); })
        .getter<&YBXAdLoader::adUnitID_>(sel::adUnitID)
        .method(sel::rootViewController, [](id self) { return loaderOf(self)->rootViewController_.lock(); })
        .method(sel::slot, [](id self) { return loaderOf(self)->slot_; });
}

}  // namespace adlib
