/*
 * Runs a mediation waterfall for one ad type: mediate queues the configuration's networks in
 * order, and makeAdRequest hands the first usable one to a new banner or interstitial connector,
 * with a timeout timer armed for that turn. Each connector reports back through
 * connectorReturnedView, connectorReturnedInterstitial or connectorFailed, which
 * shouldProcessResponseFromConnector filters. A failure or timeout moves to the next network, and
 * an empty queue ends in a MediationNoFill error. Two shared slots drive the flow:
 * requestingConnector is the network whose turn is running and receivedConnector is the one whose
 * ad is on show. registerAdManagerClass exposes all of this as the YBXMAdManager class, for use on
 * the main thread.
 */
#include "adlib/mediation/ad_manager.h"

#include <cassert>

#include "adlib/foundation/ad_type.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/request_error.h"
#include "adlib/foundation/weak_timer.h"
#include "adlib/mediation/mediation_utilities.h"
#include "adlib/mediation/protocols.h"

namespace adlib {

namespace {

YBXMAdManager* managerOf(id self) { return as<YBXMAdManager>(self); }
YBXMAdNetworkConnector* connectorOf(id connector) { return as<YBXMAdNetworkConnector>(connector); }

// Only mediateForAdType:config: checks this, and only in builds where assert is active.
void checkMainThread() { assert(NSThread::isMainThread() && "YBXMAdManager is used on the main thread only"); }

}  // namespace

// Stops the pending timeout and any delayed performs aimed at this manager, so neither runs after
// it is gone.
YBXMAdManager::~YBXMAdManager() {
    if (adNetworkTimeoutTimer) adNetworkTimeoutTimer->invalidate();
    cancelPreviousPerformRequestsWithTarget(this);
}

// Cuts the connector's links back to the manager and the delegate, so its later callbacks reach
// neither. A null connector is ignored.
void YBXMAdManager::detach(YBXMAdNetworkConnector* connector) {
    if (!connector) return;
    connector->adManager = nullptr;
    connector->ybxmDelegate = nullptr;
}

// Passes the new delegate on to both live connectors, so callbacks already under way reach it too.
void YBXMAdManager::setDelegate(id newDelegate) {
    delegate = newDelegate;
    if (requestingConnector) requestingConnector->ybxmDelegate = newDelegate;
    if (receivedConnector) receivedConnector->ybxmDelegate = newDelegate;
}

// False while no ad type has been set.
bool YBXMAdManager::isInterstitialType() const { return adType && sel::isInterstitial(adType.get()); }

// The delegate may not implement timing, so every timing call goes through askOptional.
void YBXMAdManager::endTiming(long long exitCode) { askOptional(delegate, sel::endTimingAdapterWithExitCode_, exitCode); }

// --- the waterfall ------------------------------------------------------------------------------------

void YBXMAdManager::mediate(id type, YBXMConfig* configuration) {
    // The type and configuration are stored even while a request runs, so the running waterfall
    // picks them up for its remaining turns.
    adType = Ref<Object>(type);
    config = Ref<YBXMConfig>(configuration);
    // A waterfall on its way goes on with the new type and configuration.
    if (requestInProgress) return;
    // The queue is rebuilt in configuration order. A null configuration leaves it empty, and
    // makeAdRequest then reports MediationNoFill straight away.
    adNetworkConfigQueue.clear();
    if (config)
        for (const auto& network : config->adNetworkConfigs) adNetworkConfigQueue.push_back(network);
    askOptional(delegate, sel::resetTimingAdapters);
    makeAdRequest();
}

// Skips entries without an adapter class, and still opens and closes a timing for each one so the
// exit codes record it. For a queue [A without a class, B], A's timing ends with NoAdapterClass,
// B's timing starts, and B is returned; an exhausted queue gives null.
Ref<YBXMAdNetworkConfig> YBXMAdManager::dequeueAdNetworkConfig() {
    while (!adNetworkConfigQueue.empty()) {
        Ref<YBXMAdNetworkConfig> network = adNetworkConfigQueue.front();
        adNetworkConfigQueue.pop_front();
        askOptional(delegate, sel::startTimingAdapter);
        if (network && network->adapterClass) return network;
        endTiming(YBXMAdapterExitCodeNoAdapterClass);
    }
    return nullptr;
}

void YBXMAdManager::makeAdRequest() {
    // A call from another thread is re-posted to the main thread without waiting, and the
    // waterfall goes on there.
    if (!NSThread::isMainThread()) {
        performSelectorOnMainThread(this, sel::makeAdRequest, Value(), false);
        return;
    }
    // Keeps the manager alive while delegate callbacks below might release it.
    Ref<Object> protector(this);
    Ref<YBXMAdNetworkConfig> network = dequeueAdNetworkConfig();
    // The queue is exhausted: the timer is dropped, the no-fill URLs are tracked and the delegate
    // gets a MediationNoFill error.
    if (!network) {
        if (adNetworkTimeoutTimer) adNetworkTimeoutTimer->invalidate();
        adNetworkTimeoutTimer = nullptr;
        reportNoFill();
        notifyDelegateOfFailureToReceiveWithError(sel::errorWithCode_(YBXRequestErrorClass(), YBXErrorCodeMediationNoFill).get());
        return;
    }
    requestInProgress = true;
    // The connector's class follows the ad type: interstitial types get the interstitial
    // connector, all others the banner one.
    Ref<YBXMAdNetworkConnector> connector = as<YBXMAdNetworkConnector>(sel::initWithConfig_networkConfig_(
        alloc(isInterstitialType() ? "YBXMAdNetworkConnectorInterstitial" : "YBXMAdNetworkConnectorBanner"), config.get(), network.get()));
    if (!connector) return;
    connector->ybxmDelegate = delegate;
    // A weak link back, so the connector does not keep the manager alive.
    connector->adManager = WeakRef<Object>(this);
    requestingConnector = connector;
    lastRequestTime = Value(platform::clock::now());
    if (adNetworkTimeoutTimer) adNetworkTimeoutTimer->invalidate();
    // Non-repeating, with a weak target and 10 seconds when there is no configuration. Its
    // userInfo carries the connector, so the handler knows whose turn ran out.
    adNetworkTimeoutTimer = ybx_timerWithWeakTarget(TimerScheduling::scheduled, config ? config->adNetworkTimeout : 10.0, this,
                                                    sel::adNetworkTimeoutHandler_, Value(connector), false);
    // Asked last, after the timer is armed, so an answer that arrives during this call also ends
    // the timer through shouldProcessResponseFromConnector.
    sel::getAdFromAdapterWithType_(connector.get(), adType.get());
}

void YBXMAdManager::reportNoFill() {
    // The durations and exit codes are read before the timings are reset, so they describe this
    // waterfall.
    Value durations = askOptional(delegate, sel::adapterDurationsParameter);
    Value exitCodes = askOptional(delegate, sel::adapterExitCodesParameter);
    askOptional(delegate, sel::resetTimingAdapters);
    YBXMTrackMediationURLs(config ? config->noFillURLs : Value(), Value(YBXMNoFillTemplate()), Value(), Value(),
                           config ? config->qdata : Value(), config ? config->appKey : Value(), false, durations, exitCodes);
}

void YBXMAdManager::notifyDelegateOfFailureToReceiveWithError(id error) {
    askOptional(delegate, sel::ybxmDidFailToReceiveAdWithError_, error);
}

// Ends the current turn, and lets the next mediate call rebuild the queue. requestingConnector is
// left for the caller to clear.
void YBXMAdManager::resetRequestingState() {
    if (adNetworkTimeoutTimer) adNetworkTimeoutTimer->invalidate();
    adNetworkTimeoutTimer = nullptr;
    requestInProgress = false;
}

void YBXMAdManager::adNetworkTimeoutHandler(NSTimer* timer) {
    Ref<Object> protector(this);
    // Only the turn this timer was started for ends here.
    if (!timer || timer != adNetworkTimeoutTimer.get()) return;
    // The connector whose turn timed out, taken from the timer's userInfo.
    Ref<YBXMAdNetworkConnector> connector(connectorOf(timer->userInfo().object()));
    endTiming(YBXMAdapterExitCodeTimeout);
    resetRequestingState();
    if (connector) {
        sel::askAdapterToStopBeingDelegate(connector.get());
        // The connector stays attached if its ad is the one on show, because that ad still reports
        // through it.
        if (connector != receivedConnector) detach(connector.get());
    }
    requestingConnector = nullptr;
    // The timed-out network's turn is over, so the next network in the queue is asked.
    makeAdRequest();
}

bool YBXMAdManager::shouldProcessResponseFromConnector(YBXMAdNetworkConnector* connector) {
    // A null connector is never processed.
    if (!connector) return false;
    // The turn being asked ends with this answer; an answer of the network on
    // show leaves a turn that another network is taking as it is.
    if (connector == requestingConnector.get()) {
        resetRequestingState();
        return true;
    }
    // Any other connector is stale, for example one whose turn timed out, and its answer is
    // dropped.
    return connector == receivedConnector.get();
}

void YBXMAdManager::connectorReturnedView(YBXMAdNetworkConnector* connector, id view) {
    Ref<Object> protector(this);
    if (!shouldProcessResponseFromConnector(connector)) return;
    // Called on every ad, including refreshes from the connector already on show.
    endTiming(YBXMAdapterExitCodeAdReceived);
    // A different network now shows the ad, so the previous one is detached.
    if (receivedConnector.get() != connector) {
        detach(receivedConnector.get());
        receivedConnector = Ref<YBXMAdNetworkConnector>(connector);
    }
    // The requesting connector stays: the network may refresh its banner through it.
    askOptional(delegate, sel::ybxmDidReceiveAd_, view);
}

void YBXMAdManager::connectorReturnedInterstitial(YBXMAdNetworkConnector* connector, id interstitial) {
    Ref<Object> protector(this);
    if (!shouldProcessResponseFromConnector(connector)) return;
    // The timing ends only on the first interstitial from this connector.
    if (receivedConnector.get() != connector) {
        endTiming(YBXMAdapterExitCodeAdReceived);
        detach(receivedConnector.get());
        receivedConnector = Ref<YBXMAdNetworkConnector>(connector);
    }
    askOptional(delegate, sel::ybxmDidReceiveInterstitial_, interstitial);
    // The turn is finished. A later failure of this connector matches receivedConnector and is
    // ignored below.
    if (requestingConnector.get() == connector) requestingConnector = nullptr;
}

void YBXMAdManager::connectorFailed(YBXMAdNetworkConnector* connector, id error) {
    Ref<Object> protector(this);
    // Keeps the connector alive while detach and clearing the slot drop other references to it.
    Ref<YBXMAdNetworkConnector> failing(connector);
    // Read first, because it decides below whether this failure ends the running turn.
    const bool wasRequesting = connector == requestingConnector.get();
    if (!shouldProcessResponseFromConnector(connector)) return;
    // A delivered interstitial is the publisher's: a later failure of its
    // network must not run the waterfall again and deliver a second one.
    if (isInterstitialType() && connector == receivedConnector.get()) {
        pubLog("Ignoring a failure of the network whose interstitial was already received.");
        return;
    }
    // Read before detaching, while the connector is still fully set up.
    const bool refreshed = connector->didNetworkRefresh;
    // The failing network is let go, unless its ad is the one on show.
    if (connector != receivedConnector.get()) detach(connector);
    if (wasRequesting) requestingConnector = nullptr;
    // A failed banner refresh is reported as a Server error carrying the failure's description,
    // and does not run the waterfall again.
    if (!isInterstitialType() && refreshed) {
        auto* failure = as<NSError>(error);
        Ref<Object> refreshError = sel::errorWithCode_customMessage_(YBXRequestErrorClass(), YBXErrorCodeServer,
                                                                     failure ? Value(failure->description()) : Value());
        askOptional(delegate, sel::ybxmBannerAdRefreshFailedWithError_, refreshError.get());
        return;
    }
    // Another network's turn is running: this failure does not end it.
    if (!wasRequesting && requestingConnector) return;
    auto* failure = as<NSError>(error);
    // For example, an error in kYBXErrorDomain with code NoFill (1) ends the timing as NoFill;
    // every other error, or a null one, ends it as Error.
    const bool noFill = failure && failure->domain() == kYBXErrorDomain && failure->code() == YBXErrorCodeNoFill;
    endTiming(noFill ? YBXMAdapterExitCodeNoFill : YBXMAdapterExitCodeError);
    makeAdRequest();
}

// --- the ad on show -------------------------------------------------------------------------------------

bool YBXMAdManager::changeAdTypeTo(id type) {
    // Gives false when no ad is on show, when the type is null, or when the adapter cannot change
    // its size. Otherwise the adapter gets the type's adSize.
    Ref<Object> adapter = receivedConnector ? receivedConnector->adapter : nullptr;
    if (!adapter || !type || !respondsToSelector(adapter, sel::changeAdSizeTo_.name)) return false;
    sel::changeAdSizeTo_(adapter.get(), sel::adSize(type));
    return true;
}

void YBXMAdManager::presentInterstitialFromRootViewController(id controller) {
    Ref<Object> adapter = receivedConnector ? receivedConnector->adapter : nullptr;
    // Does nothing when no adapter is on show or it cannot present.
    if (adapter && respondsToSelector(adapter, sel::presentInterstitialFromRootViewController_.name))
        sel::presentInterstitialFromRootViewController_(adapter.get(), controller);
}

// Ends the turn but keeps the queue and both connectors, unlike cancel.
void YBXMAdManager::cancelPendingActions() {
    cancelPreviousPerformRequestsWithTarget(this);
    resetRequestingState();
}

void YBXMAdManager::cancel() {
    cancelPendingActions();
    adNetworkConfigQueue.clear();
    // Both connectors stop talking to their adapters and to us; the next
    // mediation starts from the top of its configuration.
    for (Ref<YBXMAdNetworkConnector>* slot : {&requestingConnector, &receivedConnector}) {
        if (!*slot) continue;
        sel::askAdapterToStopBeingDelegate(slot->get());
        detach(slot->get());
    }
    // Both slots are emptied after the loop, since detaching does not clear them.
    requestingConnector = nullptr;
    receivedConnector = nullptr;
}

// --- registration ---------------------------------------------------------------------------------------

void registerAdManagerClass() {
    // Registers the manager's state and operations under its selectors. makeAdRequest and
    // requestNextAdNetwork run the same code.
    ClassBuilder<YBXMAdManager>("YBXMAdManager", "NSObject")
        .method(sel::delegate, [](id self) { return managerOf(self)->delegate.lock(); })
        .method(sel::setDelegate_, [](id self, id delegate) { managerOf(self)->setDelegate(delegate); })
        .method(sel::config, [](id self) { return Ref<Object>(managerOf(self)->config.get()); })
        .getter<&YBXMAdManager::adType>(sel::adType)
        .method(sel::requestingConnector, [](id self) { return Ref<Object>(managerOf(self)->requestingConnector.get()); })
        .method(sel::receivedConnector, [](id self) { return Ref<Object>(managerOf(self)->receivedConnector.get()); })
        .getter<&YBXMAdManager::lastRequestTime>(sel::lastRequestTime)
        .getter<&YBXMAdManager::requestInProgress>(sel::requestInProgress)
        .method(sel::adNetworkTimeoutTimer, [](id self) { return Ref<Object>(managerOf(self)->adNetworkTimeoutTimer.get()); })
        .method(sel::mediateForAdType_config_,
                [](id self, id type, id configuration) {
                    // The main-thread check is made only at this entry point.
                    checkMainThread();
                    managerOf(self)->mediate(type, as<YBXMConfig>(configuration));
                })
        .method(sel::makeAdRequest, [](id self) { managerOf(self)->makeAdRequest(); })
        .method(sel::requestNextAdNetwork, [](id self) { managerOf(self)->makeAdRequest(); })
        .method(sel::dequeueAdNetworkConfig, [](id self) { return Ref<Object>(managerOf(self)->dequeueAdNetworkConfig().get()); })
        .method(sel::reportNoFill, [](id self) { managerOf(self)->reportNoFill(); })
        .method(sel::notifyDelegateOfFailureToReceiveWithError_,
                [](id self, id error) { managerOf(self)->notifyDelegateOfFailureToReceiveWithError(error); })
        .method(sel::resetRequestingState, [](id self) { managerOf(self)->resetRequestingState(); })
        .method(sel::adNetworkTimeoutHandler_, [](id self, id timer) { managerOf(self)->adNetworkTimeoutHandler(as<NSTimer>(timer)); })
        .method(sel::shouldProcessResponseFromConnector_,
                [](id self, id connector) { return managerOf(self)->shouldProcessResponseFromConnector(connectorOf(connector)); })
        .method(sel::adRequestReturnsFromConnector_withView_,
                [](id self, id connector, id view) { managerOf(self)->connectorReturnedView(connectorOf(connector), view); })
        .method(sel::adRequestReturnsFromConnector_withInterstitial_,
                [](id self, id connector, id interstitial) { managerOf(self)->connectorReturnedInterstitial(connectorOf(connector), interstitial); })
        .method(sel::adRequestFailedFromConnector_withError_,
                [](id self, id connector, id error) { managerOf(self)->connectorFailed(connectorOf(connector), error); })
        .method(sel::changeAdTypeTo_, [](id self, id type) { return managerOf(self)->changeAdTypeTo(type); })
        .method(sel::presentInterstitialFromRootViewController_,
                [](id self, id controller) { managerOf(self)->presentInterstitialFromRootViewController(controller); })
        .method(sel::cancelPendingActions, [](id self) { managerOf(self)->cancelPendingActions(); })
        .method(sel::cancel, [](id self) { managerOf(self)->cancel(); });
}

}  // namespace adlib
