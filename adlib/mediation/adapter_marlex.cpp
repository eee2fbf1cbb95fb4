/*
 * Lets a mediation waterfall load an ad from this library's own network. The adapter is registered
 * at runtime as an NSObject subclass. It builds a banner or interstitial, loads it with a request
 * assembled from the connector's targeting and extras, and forwards each of that ad's delegate
 * callbacks to the connector, which it holds weakly. Before loading, it walks outward through the
 * enclosing slots, ads, adapters and glues to count how deeply the waterfall is nested and to find
 * the outermost glue, whose per-load budget caps requests to the own network. When either limit is
 * reached, it reports no fill on the main queue instead of loading.
 */
#include "adlib/mediation/adapter_marlex.h"

#include "adlib/foundation/ad_type.h"
#include "adlib/foundation/device.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/request_error.h"
#include "adlib/mediation/glue.h"
#include "adlib/mediation/mediation_config.h"
#include "adlib/mediation/protocols.h"
#include "adlib/pipeline/extras.h"
#include "adlib/pipeline/request.h"
#include "platform/webkit/selectors.h"

namespace adlib {

namespace {

// Every registered method reaches the receiver's C++ state through this cast, so self must be an
// instance of the class registered below.
YBXMAdapterOrvaneMarlexAds* adapterOf(id self) { return as<YBXMAdapterOrvaneMarlexAds>(self); }

// The extras' and the network's "extras" strings, then ours: the server's
// mediation must not mediate again ("gw").
Value additionalParameters(id connector, YBXMAdNetworkConfig* network) {
    // Publisher extras are copied first, so the assignments that follow overwrite any key of the
    // same name; for example, a publisher "gw" of "0" ends up as "1".
    Value::Dictionary parameters;
    if (Ref<Object> extras = sel::networkExtras(connector); extras && respondsToSelector(extras, sel::additionalParameters.name)) {
        Value given = sel::additionalParameters(extras);
        // A result that is not a dictionary is ignored, and the parameters start empty.
        if (given.kind() == Value::Kind::Dictionary) parameters = given.dictionary();
    }
    const Value credentials = sel::credentials(connector);
    // Only a string credential is copied; otherwise "mad_hac" keeps whatever the publisher extras
    // gave it.
    if (const Value& hac = credentials["mad_hac"]; hac.isString()) parameters["mad_hac"] = hac;
    parameters["gw"] = Value("1");
    if (network) {
        // Only string values of the network's extras are taken, and they overwrite earlier keys;
        // values of any other kind are skipped.
        if (network->extras.kind() == Value::Kind::Dictionary)
            for (const auto& [key, value] : network->extras.dictionary())
                if (value.isString()) parameters[key] = value;
        // "_ad" is set only when the network's ad is a dictionary, and it is passed whole.
        if (network->ad.kind() == Value::Kind::Dictionary) parameters["_ad"] = network->ad;
    }
    return Value(std::move(parameters));
}

// Our glue that runs the connector's waterfall, and the slot it mediates for.
Ref<YBXMToYBXGlue> mediatingGlue(id connector) {
    // The glue is the delegate of the connector's ad manager; without a manager the result is
    // null.
    Ref<Object> manager = sel::adManager(connector);
    return manager ? Ref<YBXMToYBXGlue>(as<YBXMToYBXGlue>(sel::delegate(manager.get()))) : nullptr;
}

Ref<Object> mediatingSlot(id connector) {
    Ref<YBXMToYBXGlue> glue = mediatingGlue(connector);
    // The glue holds its slot weakly, so this is null once the slot has been released.
    return glue ? glue->slot_.lock() : nullptr;
}

// How many waterfalls enclose the connector's, and the glue that runs the
// outermost one, the publisher's own load: each ad that our own network loads
// for a waterfall is one level further in. A server that answers that inner
// request with mediation again would otherwise nest without end.
struct Enclosure {
    // Number of waterfalls found outside the connector's own; starts at zero for a waterfall the
    // publisher started directly.
    int depth = 0;
    // Glue of the farthest waterfall reached, whose request budget applies to the whole load.
    Ref<YBXMToYBXGlue> outermostGlue;
};

Enclosure enclosureOf(id connector) {
    // Starts with the connector's own glue, so a waterfall that is not nested keeps its budget
    // there.
    Enclosure enclosure{0, mediatingGlue(connector)};
    Ref<Object> slot = mediatingSlot(connector);
    // The bound lets depth reach at most kYBXMaximumEnclosingWaterfalls + 1, which is 3 with a
    // maximum of 2. Trace: a connector whose slot's ad has this adapter as delegate climbs to that
    // adapter's connector (depth 1). If that connector's slot's ad has a delegate that is not this
    // adapter, the walk stops there.
    while (slot && enclosure.depth <= kYBXMaximumEnclosingWaterfalls) {
        Ref<Object> ad = sel::slotDelegate(slot.get());
        Ref<Object> adDelegate = ad && respondsToSelector(ad.get(), sel::delegate.name) ? sel::delegate(ad.get()) : nullptr;
        auto* adapter = as<YBXMAdapterOrvaneMarlexAds>(adDelegate.get());
        Ref<Object> outer = adapter ? adapter->connector.lock() : nullptr;
        // The chain ends when the slot's ad was not loaded by this adapter, or when the adapter's
        // connector is gone.
        if (!outer) break;
        ++enclosure.depth;
        // The last glue found wins, so the outermost one is kept; a level without a glue leaves
        // the previous one in place.
        if (Ref<YBXMToYBXGlue> glue = mediatingGlue(outer.get())) enclosure.outermostGlue = glue;
        slot = mediatingSlot(outer.get());
    }
    return enclosure;
}

// A slot's opener, the one of its web view's delegate.
Ref<Object> openerOf(id slot) {
    // If the slot lacks a web view delegate, or that delegate lacks an opener, the result is null
    // and no protection is copied.
    if (!slot || !respondsToSelector(slot, sel::webViewDelegate.name)) return nullptr;
    Ref<Object> delegate = sel::webViewDelegate(slot);
    return delegate && respondsToSelector(delegate, sel::opener.name) ? sel::opener(delegate.get()) : nullptr;
}

// The inner ad's opener guards against automatic clicks as the mediating slot's does.
void takeOverAutoClickProtection(id connector, id innerAd) {
    Ref<Object> from = openerOf(mediatingSlot(connector).get());
    Ref<Object> to = openerOf(sel::slot(innerAd).get());
    // Copies the current value once, and only when both openers exist; a later change on the
    // mediating slot is not followed.
    if (from && to) sel::setAutoClickProtected_(to.get(), sel::autoClickProtected(from.get()));
}

// Relays callbacks that carry only the adapter; the ad argument is dropped, and nothing is sent
// once the connector is gone.
template <const Sel<void(id, id)>& Callback>
void relay(id self, id) {
    if (Ref<Object> c = adapterOf(self)->connector.lock()) Callback(c.get(), self);
}

// A present-screen or leave-application event counts as a click: the click is reported with the
// current banner first, then the event itself.
void clickThen(id self, Sel<void(id, id)> then) {
    auto* a = adapterOf(self);
    Ref<Object> c = a->connector.lock();
    if (!c) return;
    sel::adapter_clickDidOccurInBanner_(c.get(), self, a->banner.get());
    then(c.get(), self);
}

}  // namespace

// Clears the delegate of the banner and interstitial, so neither keeps calling back into a
// destroyed adapter.
YBXMAdapterOrvaneMarlexAds::~YBXMAdapterOrvaneMarlexAds() { stopBeingDelegate(); }

bool YBXMAdapterOrvaneMarlexAds::refuseNestedWaterfall(id connector, bool interstitialAd) {
    const Enclosure enclosure = enclosureOf(connector);
    // With a maximum of 2, depths 0 and 1 go on to the budget check, and depth 2 or more refuses
    // at once.
    if (enclosure.depth >= kYBXMaximumEnclosingWaterfalls) {
        pubLog("Mediation nested too deeply: our own network answers no fill");
    } else {
        // Within the depth, a waterfall that names our own network again and
        // again would still ask once per name at every level.
        if (!enclosure.outermostGlue || enclosure.outermostGlue->spendOwnNetworkRequest()) return false;
        pubLog("Mediation made every ad request this load may make: our own network answers no fill");
    }
    // After the waterfall's start has returned, as any adapter answers.
    WeakRef<Object> weakSelf(this);
    // Weak references keep neither the adapter nor the connector alive; if either is gone by the
    // time the block runs, no failure is reported.
    WeakRef<Object> weakConnector(connector);
    dispatch_async(dispatch_get_main_queue(), [weakSelf, weakConnector, interstitialAd] {
        Ref<Object> self = weakSelf.lock();
        Ref<Object> c = weakConnector.lock();
        if (!self || !c) return;
        Ref<Object> noFill = sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeNoFill);
        // The flag picks the interstitial or the banner failure callback, matching the load that
        // was refused.
        if (interstitialAd) sel::adapter_didFailInterstitial_(c.get(), self.get(), noFill.get());
        else sel::adapter_didFailAd_(c.get(), self.get(), noFill.get());
    });
    // True tells getBanner or getInterstitial to return without loading anything.
    return true;
}

Ref<Object> YBXMAdapterOrvaneMarlexAds::request() {
    Ref<Object> c = connector.lock();
    Ref<Object> made = sel::init(alloc("YBXRequest"));
    // Without a connector, the request carries no targeting or extras.
    if (!c) return made;
    Ref<YBXMAdNetworkConfig> network = as<YBXMAdNetworkConfig>(sel::networkConfig(c.get()));
    // In test mode, both the simulator and this device count as test devices; the identifier is
    // empty when no device object exists.
    if (sel::testMode(c.get())) {
        YBXDevice* device = YBXDevice::currentDevice();
        sel::setTestDevices_(made.get(), Value(Value::Array{Value("Simulator"), Value(device ? device->deviceIdentifier() : std::string())}));
    }
    // The child-directed tag is set only when the connector gives a value, so its absence leaves
    // the request's default.
    if (Value child = sel::childDirectedTreatment(c.get()); !child.isNil()) sel::tagForChildDirectedTreatment_(made.get(), child.boolValue());
    sel::setGender_(made.get(), sel::userGender(c.get()));
    sel::setBirthday_(made.get(), sel::userBirthday(c.get()));
    // Coordinates take precedence; the description is used only when there are none and it is a
    // string.
    if (sel::userHasLocation(c.get())) {
        sel::setLocationWithLatitude_longitude_accuracy_(made.get(), sel::userLatitude(c.get()), sel::userLongitude(c.get()),
                                                         sel::userLocationAccuracyInMeters(c.get()));
    } else if (Value description = sel::userLocationDescription(c.get()); description.isString()) {
        sel::setLocationWithDescription_(made.get(), description);
    }
    sel::setKeywords_(made.get(), sel::userKeywords(c.get()));
    sel::registerAdNetworkExtras_(made.get(), YBXMarlexExtras::make(additionalParameters(c.get(), network.get())).get());

    // Collects one adapter list per network config, in the configuration's order; the array stays
    // empty without a configuration.
    Value::Array lists;
    if (Ref<YBXMConfig> config = as<YBXMConfig>(sel::mediationConfig(c.get())))
        for (const Ref<YBXMAdNetworkConfig>& each : config->adNetworkConfigs) lists.push_back(each->adapterList);
    // "mcan" carries this class's runtime name.
    sel::setPrivateMediationExtras_(made.get(), Value{{"man", Value(std::move(lists))}, {"mcan", Value(isa()->name())}});
    return made;
}

void YBXMAdapterOrvaneMarlexAds::getBanner(const YBXAdSize& size) {
    Ref<Object> c = connector.lock();
    // The nesting check comes first, so a refused load neither replaces nor detaches the current
    // banner.
    if (!c || refuseNestedWaterfall(c.get(), false)) return;
    // Detaches the old ads before the new banner replaces the reference, so their late callbacks
    // no longer reach this adapter.
    stopBeingDelegate();
    banner = sel::initWithAdSize_(alloc("YBXBannerView"), size);
    sel::setAdUnitID_(banner.get(), sel::publisherId(c.get()));
    // The delegate is set before loading, so the load's success or failure reaches the relays
    // below.
    sel::setDelegate_(banner.get(), this);
    sel::setRootViewController_(banner.get(), sel::viewControllerForPresentingModalView(c.get()).get());
    sel::setCreatedOnMediationRequest_(banner.get(), true);
    // Protection is copied before the load starts.
    takeOverAutoClickProtection(c.get(), banner.get());
    sel::loadRequest_(banner.get(), request().get());
}

void YBXMAdapterOrvaneMarlexAds::getInterstitial() {
    Ref<Object> c = connector.lock();
    if (!c || refuseNestedWaterfall(c.get(), true)) return;
    stopBeingDelegate();
    // Gets no root view controller here; presentation passes one later through
    // presentInterstitialFromRootViewController_.
    interstitial = sel::init(alloc("YBXInterstitial"));
    sel::setAdUnitID_(interstitial.get(), sel::publisherId(c.get()));
    sel::setDelegate_(interstitial.get(), this);
    takeOverAutoClickProtection(c.get(), interstitial.get());
    sel::loadRequest_(interstitial.get(), request().get());
}

void YBXMAdapterOrvaneMarlexAds::stopBeingDelegate() {
    // Clears both ads, not just the one in use, since either may still report to this adapter.
    if (banner) sel::setDelegate_(banner.get(), nullptr);
    if (interstitial) sel::setDelegate_(interstitial.get(), nullptr);
}

void registerAdapterOrvaneMarlexAdsClass() {
    // Class methods give the library's SDK version and the extras class; the instance methods wrap
    // the members above and relay the ads' delegate events.
    ClassBuilder<YBXMAdapterOrvaneMarlexAds>("YBXMAdapterOrvaneMarlexAds", "NSObject")
        .protocol(kYBXMAdNetworkAdapterProtocol)
        .classMethod(sel::adapterVersion, [](id) { return Value(YBXRequest::sdkVersion()); })
        .classMethod(sel::networkExtrasClass, [](id) { return objc_getClass("YBXMarlexExtras"); })
        .method(sel::initWithYBXMAdNetworkConnector_,
                [](id self, id connector) {
                    // The connector is stored weakly, so the adapter does not keep its waterfall
                    // alive.
                    adapterOf(self)->connector = WeakRef<Object>(connector);
                    return Ref<Object>(self);
                })
        .method(sel::getBannerWithSize_, [](id self, YBXAdSize size) { adapterOf(self)->getBanner(size); })
        .method(sel::getInterstitial, [](id self) { adapterOf(self)->getInterstitial(); })
        .method(sel::stopBeingDelegate, [](id self) { adapterOf(self)->stopBeingDelegate(); })
        .method(sel::isBannerAnimationOK_, [](id, long long) { return true; })
        .method(sel::presentInterstitialFromRootViewController_,
                [](id self, id root) { sel::presentFromRootViewController_(adapterOf(self)->interstitial.get(), root); })
        .method(sel::changeAdSizeTo_, [](id self, YBXAdSize size) { sel::setAdSize_(adapterOf(self)->banner.get(), size); })
        .getter<&YBXMAdapterOrvaneMarlexAds::banner>(sel::banner)
        .getter<&YBXMAdapterOrvaneMarlexAds::interstitial>(sel::interstitial)
        .method(sel::request, [](id self) { return adapterOf(self)->request(); })
        // The banner's and interstitial's delegate protocols, relayed in order.
        .method(sel::adViewDidReceiveAd_,
                [](id self, id view) {
                    // Loaded banners are handed to the connector as views; if the connector is
                    // gone, the event is dropped.
                    if (Ref<Object> c = adapterOf(self)->connector.lock()) sel::adapter_didReceiveAdView_(c.get(), self, view);
                })
        .method(sel::adView_didFailToReceiveAdWithError_,
                [](id self, id, id error) {
                    // The error from the library's banner is passed through unchanged.
                    if (Ref<Object> c = adapterOf(self)->connector.lock()) sel::adapter_didFailAd_(c.get(), self, error);
                })
        .method(sel::adViewWillPresentScreen_, [](id self, id) { clickThen(self, sel::adapterWillPresentFullScreenModal_); })
        .method(sel::adViewWillDismissScreen_, &relay<sel::adapterWillDismissFullScreenModal_>)
        .method(sel::adViewDidDismissScreen_, &relay<sel::adapterDidDismissFullScreenModal_>)
        .method(sel::adViewWillLeaveApplication_, [](id self, id) { clickThen(self, sel::adapterWillLeaveApplication_); })
        .method(sel::interstitialDidReceiveAd_,
                [](id self, id ad) {
                    // The loaded interstitial is passed on, and the glue later keeps it weakly as
                    // the mediated interstitial.
                    if (Ref<Object> c = adapterOf(self)->connector.lock()) sel::adapter_didReceiveInterstitial_(c.get(), self, ad);
                })
        .method(sel::interstitial_didFailToReceiveAdWithError_,
                [](id self, id, id error) {
                    // Interstitial failures use the interstitial callback, so the connector can
                    // tell the two ad kinds apart.
                    if (Ref<Object> c = adapterOf(self)->connector.lock()) sel::adapter_didFailInterstitial_(c.get(), self, error);
                })
        .method(sel::interstitialWillPresentScreen_, &relay<sel::adapterWillPresentInterstitial_>)
        .method(sel::interstitialWillDismissScreen_, &relay<sel::adapterWillDismissInterstitial_>)
        .method(sel::interstitialDidDismissScreen_, &relay<sel::adapterDidDismissInterstitial_>)
        .method(sel::interstitialWillLeaveApplication_, &relay<sel::adapterWillLeaveApplication_>);
}

}  // namespace adlib
