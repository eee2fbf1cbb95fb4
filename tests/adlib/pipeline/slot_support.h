// Test support of the slot: a slot with recording delegates, hooks that record
// what the slot tells its neighbours (the application, the MRAID interceptor,
// the SDK-core controller, its own loadAd:headers:), and a stand-in request
// while the library has no request class.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adlib/foundation/ad_type.h"
#include "adlib/pipeline/slot.h"
#include "platform/uikit/application.h"
#include "adlib/pipeline/slot_neighbours.h"
#include "platform/foundation/timer.h"
#include "tests/adlib/adlib_fixture.h"

namespace adlib::testing {

// What the slot's neighbours were told, in order.
struct NeighbourLog {
    // Each interceptor counter goes up by one per message, whichever code sent it.
    int interceptorEnabled = 0;
    int interceptorDisabled = 0;
    int interceptorAllowed = 0;
    int earlyActivities = 0;
    std::vector<Object*> builtAdURLFor;
    // Each set of ad statistics handed back, as the array it came in.
    std::vector<Value> handedBack;
    // Each call of loadAd:headers: that reached a slot in a state to load.
    struct LoadedAd {
        Ref<Object> ad;
        Value headers;
        long long stateBefore = 0;
        // What the load left, before any answer of the network could come.
        long long stateAfter = 0;
        Ref<Object> loadingAdAfter;
    };
    std::vector<LoadedAd> loadedAds;
    // The net number of enables. For example, three enableCanInitWithRequest calls and one
    // disableCanInitWithRequest call give 2. It goes negative if disables outnumber enables.
    int counted() const { return interceptorEnabled - interceptorDisabled; }
};

// A function-local static, so one log is shared by every test in the process and lives until exit.
// The hooks below append to it, and nothing in this header ever clears it.
inline NeighbourLog& neighbourLog() {
    static NeighbourLog log;
    return log;
}

namespace detail {

// These hold the implementations that MSHookMessageEx replaces, written through the out-pointer it
// is given. Each hook calls its previous function, so the real behaviour still runs after the call
// is recorded.
inline void (*previousEnable)(id) = nullptr;
inline void (*previousDisable)(id) = nullptr;
inline void (*previousAllow)(id) = nullptr;
inline void (*previousEarly)(id) = nullptr;
inline void (*previousBuild)(id, id) = nullptr;
inline void (*previousHandBack)(id, Value) = nullptr;
inline void (*previousLoadAd)(id, id, Value) = nullptr;


// Reached from each SlotTest constructor through installSlotNeighbours. The slot's neighbours then
// report into neighbourLog() while still doing their real work.
inline void installHooks() {
    // The hooks go on the interceptor's metaclass, so they catch class messages. The application,
    // controller and slot hooks use the class itself and so catch instance messages.
    Class* interceptor = objc_getClass("YBXMRAIDInterceptor")->metaclass();
    MSHookMessageEx(interceptor, sel::enableCanInitWithRequest,
                    +[](id self) {
                        ++neighbourLog().interceptorEnabled;
                        previousEnable(self);
                    },
                    &previousEnable);
    MSHookMessageEx(interceptor, sel::disableCanInitWithRequest,
                    +[](id self) {
                        ++neighbourLog().interceptorDisabled;
                        previousDisable(self);
                    },
                    &previousDisable);
    MSHookMessageEx(interceptor, sel::allow,
                    +[](id self) {
                        ++neighbourLog().interceptorAllowed;
                        previousAllow(self);
                    },
                    &previousAllow);
    MSHookMessageEx(objc_getClass("YBXApplication"), sel::runEarlyActivities,
                    +[](id self) {
                        ++neighbourLog().earlyActivities;
                        previousEarly(self);
                    },
                    &previousEarly);
    MSHookMessageEx(objc_getClass("YBXApplication"), sel::didNotSendAdStatistics_,
                    +[](id self, Value statistics) {
                        neighbourLog().handedBack.push_back(statistics);
                        previousHandBack(self, statistics);
                    },
                    &previousHandBack);
    MSHookMessageEx(objc_getClass("YBXSDKCoreController"), sel::buildAdURL_,
                    +[](id self, id requester) {
                        neighbourLog().builtAdURLFor.push_back(requester);
                        previousBuild(self, requester);
                    },
                    &previousBuild);
    MSHookMessageEx(objc_getClass("YBXSlot"), sel::loadAd_headers_,
                    +[](id self, id ad, Value headers) {
                        // The entry is kept by index, not by reference. The real loadAd:headers:
                        // may push further entries, and a reallocating vector would leave a
                        // reference dangling.
                        const std::size_t at = neighbourLog().loadedAds.size();
                        // stateBefore is read before calling through, so the entry shows the state
                        // the load started from.
                        neighbourLog().loadedAds.push_back({Ref<Object>(ad), headers, sel::YBXSlot_state(self)});
                        previousLoadAd(self, ad, headers);
                        // The state and loading ad are read once the real method has returned.
                        // They show what the load itself left, before any network answer.
                        neighbourLog().loadedAds[at].stateAfter = sel::YBXSlot_state(self);
                        neighbourLog().loadedAds[at].loadingAdAfter = sel::loadingAd(self);
                    },
                    &previousLoadAd);
}

}  // namespace detail

inline void setAppActive(bool active) {
    if (active) {
        // Becoming active needs no launch step; only the inactive path marks the app as launched
        // first.
        lifecycle::becomeActive();
    } else {
        // The application counts as inactive only once it has launched.
        YBXApplication::sharedApplication()->setAppFinishedLaunching();
        lifecycle::enterBackground();
    }
}

// Sends a one-record array of pending statistics to the application, as the slot would. The
// pop_back only removes the test's own entry if the didNotSendAdStatistics: hook pushed it, so
// this must run after installSlotNeighbours.
inline void addPendingAdStatistics(const Value& dictionary) {
    Ref<YBXStatisticDictionary> record = YBXStatisticDictionary::make();
    for (const auto& [key, value] : dictionary.dictionary()) record->setObject(value, key, false);
    // The record is wrapped in a one-element array, which is the form the hook stores in
    // handedBack.
    sel::didNotSendAdStatistics_(application().get(), Value(Value::Array{Value(Ref<Object>(record.get()))}));
    neighbourLog().handedBack.pop_back();  // the test's own, not the slot's
}

// A publisher's request whose Marlex extras carry the given parameters.
inline Ref<Object> makeRequest(const Value& extras = Value()) {
    Ref<Object> request = sel::init(alloc("YBXRequest"));
    // With nil extras the request gets no Marlex extras registered at all.
    if (!extras.isNil()) {
        Ref<Object> marlex = sel::init(alloc("YBXMarlexExtras"));
        sel::setAdditionalParameters_(marlex.get(), extras);
        sel::registerAdNetworkExtras_(request.get(), marlex.get());
    }
    return request;
}

inline void installSlotNeighbours() {
    detail::installHooks();
}

// A delegate of every slot protocol that records what it hears; its answers
// are fields. "SlotTestSilentDelegate" is the same object implementing nothing.
class SlotTestDelegate : public NSObject {
public:
    // Selector names in the order the delegate received them. Only some methods append here; the
    // answering getters record nothing.
    std::vector<std::string> calls;
    std::vector<Ref<Object>> errors;
    // The answer to slotShouldReloadCurrentRequest:, which records the call before answering.
    bool shouldReload = true;
    bool createdOnMediation = false;
    Value validSizes;
    // The default frame starts at (1, 2) and bounds at (0, 0), so a test can tell which of the two
    // the slot asked for.
    Rect frame{{1, 2}, {320, 50}};
    Rect bounds{{0, 0}, {320, 50}};
    Value position;
    Ref<Object> purchaseDelegate;
    // What "SlotTestRenderingDelegate" answers to slot:shouldUseCustomRenderingForAd:.
    bool rendersItself = false;
    // Each size given to setAdSize:andReload: and to slot:willResizeToAdSize:.
    std::vector<YBXAdSize> sizesSet;
    std::vector<YBXAdSize> resizes;
    std::vector<Ref<Object>> adViews;
};

// The delegate records each call by its selector's name.
inline void registerDelegateClasses() {
    // Classes are registered only once per process. The check looks for SlotTestDelegate, which is
    // built after the silent class, so a second call returns before either is built again.
    if (objc_getClass("SlotTestDelegate")) return;
    // The silent class adds no methods to NSObject, so it answers none of the slot's optional
    // questions. SlotTestDelegate derives from it, and SlotTestRenderingDelegate derives from
    // SlotTestDelegate, so the rendering delegate records every call too.
    ClassBuilder<SlotTestDelegate>("SlotTestSilentDelegate", "NSObject");
    ClassBuilder<SlotTestDelegate>("SlotTestDelegate", "SlotTestSilentDelegate")
        .method(sel::slotShouldReloadCurrentRequest_,
                [](id self, id) {
                    as<SlotTestDelegate>(self)->calls.emplace_back("slotShouldReloadCurrentRequest:");
                    return as<SlotTestDelegate>(self)->shouldReload;
                })
        .method(sel::createdOnMediationRequest, [](id self) { return as<SlotTestDelegate>(self)->createdOnMediation; })
        .method(sel::validAdSizes, [](id self) { return as<SlotTestDelegate>(self)->validSizes; })
        .method(sel::frame, [](id self) { return as<SlotTestDelegate>(self)->frame; })
        .method(sel::bounds, [](id self) { return as<SlotTestDelegate>(self)->bounds; })
        .method(sel::coordinatesOfContentInScreen_, [](id self, id) { return as<SlotTestDelegate>(self)->position; })
        .method(sel::inAppPurchaseDelegate, [](id self) { return as<SlotTestDelegate>(self)->purchaseDelegate; })
        .method(sel::slot_didReceiveAdView_,
                [](id self, id, id view) {
                    as<SlotTestDelegate>(self)->calls.emplace_back("slot:didReceiveAdView:");
                    as<SlotTestDelegate>(self)->adViews.emplace_back(view);
                })
        .method(sel::setAdSize_andReload_,
                [](id self, YBXAdSize size, bool) { as<SlotTestDelegate>(self)->sizesSet.push_back(size); })
        .method(sel::slot_willResizeToAdSize_, [](id self, id, YBXAdSize size) { as<SlotTestDelegate>(self)->resizes.push_back(size); })
        .method(sel::slotFinishedLoadingAdContent_, [](id self, id) { as<SlotTestDelegate>(self)->calls.emplace_back("slotFinishedLoadingAdContent:"); })
        .method(sel::slot_didFailToLoadAdContentWithError_,
                [](id self, id, id error) {
                    as<SlotTestDelegate>(self)->calls.emplace_back("slot:didFailToLoadAdContentWithError:");
                    as<SlotTestDelegate>(self)->errors.emplace_back(error);
                })
        .method(sel::slotWillPresentScreen_, [](id self, id) { as<SlotTestDelegate>(self)->calls.emplace_back("slotWillPresentScreen:"); })
        .method(sel::slotWillDismissScreen_, [](id self, id) { as<SlotTestDelegate>(self)->calls.emplace_back("slotWillDismissScreen:"); })
        .method(sel::slotDidDismissScreen_, [](id self, id) { as<SlotTestDelegate>(self)->calls.emplace_back("slotDidDismissScreen:"); })
        .method(sel::slotWillLeaveApplication_, [](id self, id) { as<SlotTestDelegate>(self)->calls.emplace_back("slotWillLeaveApplication:"); });
    // Only this subclass implements slot:shouldUseCustomRenderingForAd:, so a plain
    // SlotTestDelegate leaves that question unanswered.
    ClassBuilder<SlotTestDelegate>("SlotTestRenderingDelegate", "SlotTestDelegate")
        .method(sel::slot_shouldUseCustomRenderingForAd_, [](id self, id, id) { return as<SlotTestDelegate>(self)->rendersItself; });
}

inline Ref<SlotTestDelegate> makeDelegate(bool silent = false) {
    registerDelegateClasses();
    // Registers the classes on demand, so a test can call this without any setup step.
    return as<SlotTestDelegate>(sel::init(alloc(silent ? "SlotTestSilentDelegate" : "SlotTestDelegate")));
}

// A recording delegate that also answers slot:shouldUseCustomRenderingForAd:.
inline Ref<SlotTestDelegate> makeRenderingDelegate(bool rendersItself) {
    registerDelegateClasses();
    Ref<SlotTestDelegate> delegate = as<SlotTestDelegate>(sel::init(alloc("SlotTestRenderingDelegate")));
    // Set after init, so the answer holds from the first question the slot asks.
    delegate->rendersItself = rendersItself;
    return delegate;
}

// Defaults to a 320x50 frame at the origin, matching the delegate's default bounds.
inline Ref<YBXSlot> makeSlot(Rect frame = Rect{{0, 0}, {320, 50}}) { return as<YBXSlot>(sel::initWithFrame_(alloc("YBXSlot"), frame)); }

inline Ref<YBXSlot> makeBannerSlot(YBXAdSize size) {
    Ref<YBXSlot> slot = makeSlot();
    // The banner ad type for the size is set with reload off, so making the slot starts no
    // request.
    sel::setAdType_andReloadRequest_(slot.get(), sel::bannerAdTypeForSize_(objc_getClass("YBXAdType"), size).get(), false);
    return slot;
}

// The fixture: a booted publisher app with the stand-ins installed.
class SlotTest : public ::testing::Test {
protected:
    // env_ is built in the member initialiser, before the body runs. The app is therefore booted
    // with the given options before the hooks go in, and this happens for each test.
    explicit SlotTest(host::BootOptions options = appOptions()) : env_(std::move(options)) { installSlotNeighbours(); }
    AdLibEnvironment env_;
};

}  // namespace adlib::testing
