/*
 * Exercises YBXSlot's state machine, the three ways a request can start, the reload timer, failure
 * handling, delegate relays and click-URL decoration. Each check reads the slot's own fields or
 * the neighbour log, which records what the slot asked of the code around it: ad URLs built by the
 * page, ads loaded directly, the counter of requests in flight, and statistics handed back. Most
 * tests make a fresh slot through the support helpers and move it with setState, loadRequest_ or a
 * failure call. A test that leaves a request open ends it with cancelPendingActions before the
 * next case. SlotRefresh puts dispatch into manual mode, so timers fire only when a test advances
 * the clock.
 */
#include "adlib/pipeline/slot.h"

#include <gtest/gtest.h>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/ad.h"
#include "adlib/render/opener.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/uikit/application.h"
#include "platform/webkit/selectors.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using testing::makeDelegate;
using testing::makeRequest;
using testing::makeSlot;
using testing::neighbourLog;
using testing::SlotTest;

// Puts a fresh slot into a state the way requests do: through requesting (2).
void bringTo(YBXSlot* slot, long long state) {
    // State 0 is where a new slot already is, so nothing is set.
    if (state == 0) return;
    // Every other target except the invalidated state passes through requesting first. For
    // example, bringTo(slot, 5) calls setState(2) and then setState(5), so the counter sees the
    // same entry a real request makes.
    if (state != YBXSlotStateInvalidated) slot->setState(YBXSlotStateRequestingAdURL);
    // For a target of 2, the first setState already reached it, and a second call to the same
    // state would be ignored.
    if (state != YBXSlotStateRequestingAdURL) slot->setState(state);
}

// The span of states, from requesting up to rendering, during which the slot is expected to hold
// one count in the neighbour log.
bool countedIn(long long state) { return state >= YBXSlotStateRequestingAdURL && state <= YBXSlotStateRendering; }

using SlotStates = SlotTest;

// Tries every pair of states 0 to 8 on a fresh slot. Entering 2 from outside the counted span adds
// one. Moving from inside the span to 1, 6, 7 or 8 removes one. Every other change, including a
// move to 0, leaves the counter alone.
TEST_F(SlotStates, SetStateStoresAndCountsEachRequestOnce) {
    for (long long current = 0; current <= 8; ++current) {
        for (long long next = 0; next <= 8; ++next) {
            SCOPED_TRACE(::testing::Message() << current << " -> " << next);
            Ref<YBXSlot> slot = makeSlot();
            bringTo(slot.get(), current);
            ASSERT_EQ(sel::YBXSlot_state(slot.get()), current);
            const int before = neighbourLog().counted();
            sel::YBXSlot_setState_(slot.get(), next);

            // A slot in state 8 takes no new state, and setting the state it already has is a
            // no-op.
            const bool ignored = current == 8 || next == current;
            EXPECT_EQ(sel::YBXSlot_state(slot.get()), ignored ? current : next);
            int change = 0;
            if (!ignored && next == 2 && !countedIn(current)) change = 1;
            if (!ignored && (next == 1 || next == 6 || next == 7 || next == 8) && countedIn(current)) change = -1;
            EXPECT_EQ(neighbourLog().counted() - before, change);
            // Ends any open request so the counter is back at zero when the final check runs after
            // the loops.
            slot->cancelPendingActions();
        }
    }
    EXPECT_EQ(neighbourLog().counted(), 0);
}

// Each sequence ends with the counter back where it started. The refresh sequence runs twice to
// show that repeated rounds do not add up.
TEST_F(SlotStates, EverySequenceLeavesTheInterceptorCounterWhereItStarted) {
    struct Case {
        const char* name;
        void (*run)(YBXSlot*);
    };
    const Case cases[] = {
        {"refresh",
         [](YBXSlot* s) {
             for (int round = 0; round < 2; ++round)
                 for (long long state : {2, 3, 0, 4, 5, 6}) s->setState(state);
         }},
        {"retry",
         [](YBXSlot* s) {
             for (long long state : {2, 3, 0, 4, 7, 2, 7}) s->setState(state);
         }},
        {"cancel mid-request",
         [](YBXSlot* s) {
             for (long long state : {2, 3, 0, 4}) s->setState(state);
             sel::cancelPendingActions(s);
             EXPECT_EQ(s->state_, 0);
         }},
        {"invalidation",
         [](YBXSlot* s) {
             for (long long state : {2, 3, 0, 4, 5}) s->setState(state);
             sel::cancelPendingAndFutureActions(s);
             EXPECT_EQ(s->state_, 8);
         }},
        {"failure without request",
         [](YBXSlot* s) { sel::didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_(s, nullptr, false, false); }},
        {"teardown mid-request", [](YBXSlot* s) { s->setState(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = neighbourLog().counted();
        {
            Ref<YBXSlot> slot = makeSlot();
            c.run(slot.get());
            // While the slot is alive, the teardown case is still mid-request and holds its count.
            // That count may drop only when the slot is destroyed at the end of the inner scope.
            if (std::string(c.name) != "teardown mid-request") {
                EXPECT_EQ(neighbourLog().counted(), before);
            }
        }
        // Leaving the scope destroys the slot, and for every case the counter must then match the
        // starting value.
        EXPECT_EQ(neighbourLog().counted(), before);
    }
}

// After cancelPendingAndFutureActions, no setState from 0 to 8 moves the slot out of state 8. It
// also refuses to reload, and a load never reaches the page.
TEST_F(SlotStates, AnInvalidatedSlotStaysInvalidatedAndMakesNoRequest) {
    Ref<YBXSlot> slot = makeSlot();
    sel::cancelPendingAndFutureActions(slot.get());
    for (long long state = 0; state <= 8; ++state) sel::YBXSlot_setState_(slot.get(), state);
    EXPECT_EQ(sel::YBXSlot_state(slot.get()), 8);
    EXPECT_FALSE(sel::shouldMakeRequest_(slot.get(), nullptr));
    EXPECT_FALSE(sel::isReloadable(slot.get()));
    sel::loadRequest_(slot.get(), makeRequest().get());
    EXPECT_TRUE(neighbourLog().builtAdURLFor.empty());
}

// Making two slots records one early activity, so class-level setup happens on first use only. The
// webView takes the given frame, and the webView delegate, its opener and the mediation glue each
// point back at the slot.
TEST_F(SlotStates, CreationWiresTheWebViewItsDelegateTheGlueAndTheClassSetUpOnce) {
    Ref<YBXSlot> first = makeSlot(Rect{{0, 0}, {300, 250}});
    Ref<YBXSlot> second = makeSlot();
    EXPECT_EQ(neighbourLog().earlyActivities, 1);
    EXPECT_EQ(first->state_, 0);
    EXPECT_TRUE(sel::isReloadable(first.get()));
    EXPECT_EQ(sel::adResponseDelegate(first.get()).get(), first.get());
    EXPECT_TRUE(sel::isInterstitial(sel::adType(first.get()).get()));
    ASSERT_TRUE(first->webView_);
    EXPECT_EQ(sel::frame(first->webView_.get()), (Rect{{0, 0}, {300, 250}}));
    EXPECT_EQ(sel::delegate(first->webView_.get()).get(), first->webViewDelegate_.get());
    EXPECT_EQ(sel::slot(first->webViewDelegate_.get()).get(), first.get());
    Ref<Object> opener = sel::opener(first->webViewDelegate_.get());
    EXPECT_EQ(sel::slot(opener.get()).get(), first.get());
    EXPECT_EQ(sel::slot(first->adMediationGlue_.get()).get(), first.get());
    EXPECT_EQ(sel::description(first.get()).string().rfind("<YBXSlot: 0x", 0), 0u);

    // Teardown lets go of everything that pointed back at the slot.
    Ref<Object> glue = first->adMediationGlue_;
    Ref<Object> webView = first->webView_;
    // The opener's delegate is pointed at the second slot. Even so, destroying the first slot
    // below must leave it empty.
    sel::setDelegate_(opener.get(), second.get());
    first = nullptr;
    EXPECT_FALSE(sel::slot(glue.get()));
    EXPECT_FALSE(sel::delegate(webView.get()));
    EXPECT_FALSE(sel::delegate(opener.get()));
}

// --- refusals ---------------------------------------------------------------------------------

TEST_F(SlotStates, ShouldMakeRequestOnlyWhenIdleOrDoneAndTheAppIsActive) {
    // A request is allowed only while the app is active and the slot is in state 0, 1, 6 or 7.
    // isMakingRequest reports the other states whether or not the app is active.
    for (bool active : {true, false}) {
        for (long long state = 0; state <= 8; ++state) {
            SCOPED_TRACE(::testing::Message() << "state " << state << (active ? " active" : " inactive"));
            testing::setAppActive(active);
            Ref<YBXSlot> slot = makeSlot();
            Ref<testing::SlotTestDelegate> delegate = makeDelegate();
            sel::setAdEventDelegate_(slot.get(), delegate.get());
            bringTo(slot.get(), state);
            const bool expected = active && (state == 0 || state == 1 || state == 6 || state == 7);
            EXPECT_EQ(sel::shouldMakeRequest_(slot.get(), nullptr), expected);
            // isMakingRequest ignores whether the app is active; it depends on the state alone.
            EXPECT_EQ(sel::isMakingRequest(slot.get()), !(state == 0 || state == 1 || state == 6 || state == 7));

            // A refused request is silent: no state change, no callback, no page.
            const size_t asked = neighbourLog().builtAdURLFor.size();
            sel::loadRequest_(slot.get(), makeRequest().get());
            if (!expected) {
                EXPECT_EQ(slot->state_, state);
                EXPECT_TRUE(delegate->calls.empty());
                EXPECT_EQ(neighbourLog().builtAdURLFor.size(), asked);
            } else {
                EXPECT_EQ(slot->state_, 2);
                EXPECT_EQ(neighbourLog().builtAdURLFor.size(), asked + 1);
            }
            // The accepted cases leave a request at state 2, which must be ended before the next
            // iteration.
            slot->cancelPendingActions();
        }
    }
}

// Starts the app with the "4.3" option passed to appOptions. Under that option the slot refuses
// every request before touching its state or its delegate.
class UnsupportedOS : public testing::SlotTest {
protected:
    UnsupportedOS() : SlotTest(testing::appOptions("4.3")) {}
};

TEST_F(UnsupportedOS, RequestsAreRefusedSilently) {
    Ref<YBXSlot> slot = makeSlot();
    Ref<testing::SlotTestDelegate> delegate = makeDelegate();
    sel::setAdEventDelegate_(slot.get(), delegate.get());
    EXPECT_FALSE(sel::shouldMakeRequest_(slot.get(), nullptr));
    sel::loadRequest_(slot.get(), makeRequest().get());
    EXPECT_EQ(slot->state_, 0);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(neighbourLog().builtAdURLFor.empty());
}

// --- the request road ---------------------------------------------------------------------------

using SlotRoad = SlotTest;

// When the extras carry an "_ad" dictionary, the slot builds the ad itself and skips the page. A
// banner slot makes YBXAdBanner and a default slot makes YBXAdInterstitial. The "_orientation"
// value maps "l" to 3, "p" to 2, and any other text or no value to 1.
TEST_F(SlotRoad, AnAdInTheExtrasIsLoadedDirectly) {
    struct Case {
        const char* name;
        bool interstitial;
        Value orientation;
        long long expectedOrientation;
        const char* expectedClass;
    };
    const Case cases[] = {
        {"banner, landscape", false, Value("l"), 3, "YBXAdBanner"},
        {"banner, portrait", false, Value("p"), 2, "YBXAdBanner"},
        {"banner, other orientation", false, Value("x"), 1, "YBXAdBanner"},
        {"interstitial, no orientation", true, Value(), 1, "YBXAdInterstitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        neighbourLog().loadedAds.clear();
        Ref<YBXSlot> slot = c.interstitial ? makeSlot() : testing::makeBannerSlot(kYBXAdSizeBanner);
        // The "_adHeaders" dictionary must reach the loaded ad unchanged.
        Value::Dictionary extras{{"_ad", Value(Value::Dictionary{{"ad_url", Value("http://127.0.0.1:1/ad")}})},
                                 {"_adHeaders", Value(Value::Dictionary{{"X-Kestra-Response-Type", Value("html")}})}};
        if (!c.orientation.isNil()) extras["_orientation"] = c.orientation;
        const size_t asked = neighbourLog().builtAdURLFor.size();
        sel::loadRequest_(slot.get(), makeRequest(Value(extras)).get());

        ASSERT_EQ(neighbourLog().loadedAds.size(), 1u);
        const auto& loaded = neighbourLog().loadedAds[0];
        EXPECT_EQ(object_getClass(loaded.ad.get())->name(), c.expectedClass);
        EXPECT_EQ(loaded.headers, Value(Value::Dictionary{{"X-Kestra-Response-Type", Value("html")}}));
        // The ad is loaded while the slot is in state 2. Afterwards the slot sits in state 4 and
        // holds the ad as loadingAd_.
        EXPECT_EQ(loaded.stateBefore, 2);
        EXPECT_EQ(sel::supportedOrientations(loaded.ad.get()), c.expectedOrientation);
        EXPECT_EQ(slot->state_, 4);
        EXPECT_EQ(slot->loadingAd_.get(), loaded.ad.get());
        EXPECT_EQ(neighbourLog().builtAdURLFor.size(), asked);  // the page is never asked
        slot->cancelPendingActions();
    }
}

// A "_requestUrl" that is an NSURL gives a plain YBXAd aimed at that URL, with no headers, and the
// interceptor is allowed once more. "_orientation" "p" still gives 2.
TEST_F(SlotRoad, ARequestURLInTheExtrasIsFetchedDirectly) {
    Ref<YBXSlot> slot = makeSlot();
    Ref<NSURL> url = NSURL::URLWithString("http://127.0.0.1:1/direct");
    const int allowed = neighbourLog().interceptorAllowed;
    sel::loadRequest_(slot.get(), makeRequest(Value(Value::Dictionary{{"_requestUrl", Value(url)}, {"_orientation", Value("p")}})).get());
    ASSERT_EQ(neighbourLog().loadedAds.size(), 1u);
    const auto& loaded = neighbourLog().loadedAds[0];
    EXPECT_EQ(object_getClass(loaded.ad.get())->name(), "YBXAd");
    EXPECT_TRUE(url->isEqual(as<NSURL>(sel::adURL(loaded.ad.get()).get())));
    EXPECT_TRUE(loaded.headers.isNil());
    EXPECT_EQ(sel::supportedOrientations(loaded.ad.get()), 2);
    EXPECT_EQ(neighbourLog().interceptorAllowed, allowed + 1);
    EXPECT_TRUE(neighbourLog().builtAdURLFor.empty());
}

// Both a nil request and extras of the wrong type fall through to the page building the ad URL. In
// the extras case, "_ad" is text rather than a dictionary and "_requestUrl" is text rather than an
// NSURL.
TEST_F(SlotRoad, OtherwiseThePageBuildsTheAdURL) {
    for (bool nilRequest : {false, true}) {
        SCOPED_TRACE(nilRequest ? "nil request" : "request without extras");
        neighbourLog().builtAdURLFor.clear();
        Ref<YBXSlot> slot = makeSlot();
        // A text is no URL and a text is no ad.
        Ref<Object> request = nilRequest ? nullptr : makeRequest(Value(Value::Dictionary{{"_ad", Value("{}")}, {"_requestUrl", Value("http://x/")}}));
        sel::loadRequest_(slot.get(), request.get());
        ASSERT_EQ(neighbourLog().builtAdURLFor.size(), 1u);
        EXPECT_EQ(neighbourLog().builtAdURLFor[0], slot.get());
        EXPECT_EQ(slot->state_, 2);
        // Even a nil request leaves the slot holding a request object, so later code can read
        // sel::request without a null check.
        EXPECT_TRUE(sel::request(slot.get()));
        if (!nilRequest) {
            EXPECT_EQ(sel::request(slot.get()).get(), request.get());
        }
        EXPECT_FALSE(sel::hasAutoRefreshed(slot.get()));
        EXPECT_TRUE(neighbourLog().loadedAds.empty());
        slot->cancelPendingActions();
    }
}

// The page names a request's id when it takes the request: an answer or a
// deadline that arrives before then names the earlier request's id.
TEST_F(SlotRoad, ASlotAskingAgainWaitsForNoEarlierRequestsId) {
    Ref<YBXSlot> slot = makeSlot();
    sel::loadRequest_(slot.get(), nullptr);
    // Marks the first request as taken under an id. Cancelling and loading again must clear that
    // id, so answers for "1" are not taken as the new request's.
    sel::setRequestID_(slot.get(), Value("1"));
    slot->cancelPendingActions();
    sel::loadRequest_(slot.get(), nullptr);
    EXPECT_EQ(slot->state_, YBXSlotStateRequestingAdURL);
    EXPECT_TRUE(sel::requestID(slot.get()).isNil());
    slot->cancelPendingActions();
}

// --- refresh ------------------------------------------------------------------------------------

// The queues wait for drains that never come, so the SDK core never answers
// the request a firing starts: what the firing did is seen as it left it.
struct ManualQueues {
    // ManualQueues is listed before SlotTest, so this constructor runs first. Manual dispatch is
    // therefore in place before the fixture builds anything.
    ManualQueues() { dispatch::setMode(dispatch::Mode::manual); }
};
class SlotRefresh : private ManualQueues, public SlotTest {};

// A timer left invalid after deactivation counts as no timer.
bool hasTimer(YBXSlot* slot) { return slot->reloadTimer_ && slot->reloadTimer_->isValid(); }

// A timer is armed only for a positive interval on a reloadable slot whose delegate was not
// created by mediation, and never for an interstitial. The interstitial still stores its interval,
// while a zero or negative interval stores 0. Advancing 31 s past a 30 s interval shows that an
// armed timer asks the delegate and starts a request (state 2).
TEST_F(SlotRefresh, ScheduleReloadTimerOnlyForReloadableBannersNotMadeByMediation) {
    struct Case {
        double interval;
        bool reloadable, createdOnMediation, interstitial;
        bool timer;
        double storedInterval;
    };
    const Case cases[] = {
        {30, true, false, false, true, 30},   {0, true, false, false, false, 0},   {-5, true, false, false, false, 0},
        {30, false, false, false, false, 0},  {30, true, true, false, false, 0},   {30, true, false, true, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.interval << (c.reloadable ? " reloadable" : "") << (c.createdOnMediation ? " mediation" : "")
                                          << (c.interstitial ? " interstitial" : ""));
        Ref<YBXSlot> slot = c.interstitial ? makeSlot() : testing::makeBannerSlot(kYBXAdSizeBanner);
        Ref<testing::SlotTestDelegate> delegate = makeDelegate();
        delegate->createdOnMediation = c.createdOnMediation;
        sel::setSlotDelegate_(slot.get(), delegate.get());
        sel::setReloadable_(slot.get(), c.reloadable);
        sel::scheduleReloadTimer_(slot.get(), c.interval);
        EXPECT_EQ(hasTimer(slot.get()), c.timer);
        EXPECT_EQ(sel::reloadInterval(slot.get()), c.storedInterval);

        platform::testing::advance(31);
        const bool asked = !delegate->calls.empty() && delegate->calls[0] == "slotShouldReloadCurrentRequest:";
        EXPECT_EQ(asked, c.timer);
        if (c.timer) {
            EXPECT_EQ(slot->state_, 2);
        }
        slot->cancelPendingActions();
    }
}

// The timer is set for 10 s. At 9 s nothing has happened, and at 10.5 s it has fired. If the
// firing starts a request, it leaves no timer. If the delegate says NO, does not implement the
// question, or the slot is busy fetching, the state is kept and the timer is re-armed at the same
// interval.
TEST_F(SlotRefresh, AFiringThatStartsNoRequestIsSkippedNotEnded) {
    struct Case {
        const char* name;
        bool silent;
        bool answer;
        bool busy;
    };
    const Case cases[] = {
        {"answered YES", false, true, false},
        {"answered NO", false, false, false},
        {"not implemented", true, false, false},
        {"busy", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        Ref<testing::SlotTestDelegate> delegate = makeDelegate(c.silent);
        delegate->shouldReload = c.answer;
        sel::setSlotDelegate_(slot.get(), delegate.get());
        // State 4 makes the slot busy, so the firing may not start a request.
        if (c.busy) slot->setState(YBXSlotStateFetching);
        sel::scheduleReloadTimer_(slot.get(), 10);
        platform::testing::advance(9);
        EXPECT_EQ(slot->state_, c.busy ? 4 : 0);
        platform::testing::advance(1.5);
        if (c.answer && !c.busy) {
            EXPECT_EQ(slot->state_, 2);
            EXPECT_TRUE(sel::hasAutoRefreshed(slot.get()));
            EXPECT_FALSE(hasTimer(slot.get()));  // the request's end schedules the next one
        } else {
            EXPECT_EQ(slot->state_, c.busy ? 4 : 0);
            EXPECT_TRUE(hasTimer(slot.get()));
            EXPECT_EQ(sel::reloadInterval(slot.get()), 10);
        }
        slot->cancelPendingActions();
    }
}

// Only a weak reference outlives the scope. The slot must be gone even though its 5 s timer is
// still scheduled.
TEST_F(SlotRefresh, TheTimerDoesNotKeepTheSlotAlive) {
    WeakRef<Object> weak;
    {
        Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        weak = WeakRef<Object>(slot.get());
        sel::scheduleReloadTimer_(slot.get(), 5);
    }
    EXPECT_FALSE(weak.lock());
    // Lets the orphaned timer's fire time pass with no slot left to reach.
    platform::testing::advance(6);
}

// Resigning active or presenting a full-screen modal stops the timer. Becoming active or
// dismissing the modal arms it again, and all four keep the stored interval of 20.
TEST_F(SlotRefresh, TheFourNotificationsStopAndRestartTheTimer) {
    Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
    sel::scheduleReloadTimer_(slot.get(), 20);
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    struct Step {
        std::string name;
        bool timer;
    };
    const Step steps[] = {
        {UIApplicationWillResignActiveNotification, false},
        {UIApplicationDidBecomeActiveNotification, true},
        {"kAdModalViewControllerWillPresentFullScreen", false},
        {"kAdModalViewControllerDidDismissFullScreen", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Any object: the slot observes every sender.
        center->postNotificationName(step.name, Value(alloc("NSObject")));
        EXPECT_EQ(hasTimer(slot.get()), step.timer);
        EXPECT_EQ(sel::reloadInterval(slot.get()), 20);
    }
}

// --- failures -------------------------------------------------------------------------------------

using SlotFailure = SlotTest;

// A nil error reaches the delegate as YBXErrorCodeInternal in kYBXErrorDomain, and loadingAd is
// emptied. The reload flag re-arms the timer. The cancel flag leaves the slot in 0 instead of 7.
TEST_F(SlotFailure, ANilErrorIsCodeElevenAndTheFlagsAreHonoured) {
    struct Case {
        bool reload, cancel;
        long long finalState;
        bool timer;
    };
    const Case cases[] = {{false, false, 7, false}, {true, false, 7, true}, {false, true, 0, false}, {true, true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "reload " << c.reload << " cancel " << c.cancel);
        Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
        Ref<testing::SlotTestDelegate> delegate = makeDelegate();
        sel::setAdEventDelegate_(slot.get(), delegate.get());
        sel::scheduleReloadTimer_(slot.get(), 15);
        // The timer is scheduled and then deactivated. An armed timer afterwards can only come
        // from the failure's reload flag.
        sel::deactivateReloadTimer(slot.get());
        sel::loadRequest_(slot.get(), makeRequest().get());
        sel::didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_(slot.get(), nullptr, c.reload, c.cancel);
        EXPECT_EQ(slot->state_, c.finalState);
        EXPECT_EQ(hasTimer(slot.get()), c.timer);
        EXPECT_FALSE(sel::loadingAd(slot.get()));
        ASSERT_EQ(delegate->errors.size(), 1u);
        EXPECT_EQ(sel::code(delegate->errors[0].get()), YBXErrorCodeInternal);
        EXPECT_EQ(sel::domain(delegate->errors[0].get()), std::string(kYBXErrorDomain));
    }
}

// When the page's script file fails, the slot moves to state 1 and reports YBXErrorCodeNetwork. It
// re-arms the timer and releases its count.
TEST_F(SlotFailure, TheSDKCorePageFailingIsStateOneAndRefreshGoesOn) {
    Ref<YBXSlot> slot = testing::makeBannerSlot(kYBXAdSizeBanner);
    Ref<testing::SlotTestDelegate> delegate = makeDelegate();
    sel::setAdEventDelegate_(slot.get(), delegate.get());
    sel::scheduleReloadTimer_(slot.get(), 15);
    sel::deactivateReloadTimer(slot.get());
    sel::loadRequest_(slot.get(), makeRequest().get());
    sel::failedJavaScriptFile(slot.get());
    EXPECT_EQ(slot->state_, 1);
    EXPECT_TRUE(hasTimer(slot.get()));
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(sel::code(delegate->errors[0].get()), YBXErrorCodeNetwork);
    EXPECT_EQ(neighbourLog().counted(), 0);
}

// Pending ad statistics ride on one request at a time. Building the request parameters takes one
// set into "quality_signals"/"ads", and a failure hands it back once.
TEST_F(SlotFailure, PendingAdStatisticsTravelWithExactlyOneRequest) {
    Ref<YBXSlot> slot = makeSlot();
    testing::addPendingAdStatistics(Value(Value::Dictionary{{"pcc", Value(1LL)}}));
    sel::loadRequest_(slot.get(), makeRequest().get());
    Value first = sel::requestParameters(slot.get());
    ASSERT_EQ(first["quality_signals"]["ads"].array().size(), 1u);

    // The request fails: the set goes back once, and teardown sends nothing more.
    sel::didFailToReceiveAdWithError_shouldReloadTimer_shouldCancelPendingActions_(slot.get(), nullptr, false, true);
    EXPECT_EQ(neighbourLog().handedBack.size(), 1u);

    // The next request takes it again, once.
    sel::loadRequest_(slot.get(), makeRequest().get());
    Value second = sel::requestParameters(slot.get());
    EXPECT_EQ(second["quality_signals"]["ads"], first["quality_signals"]["ads"]);
    // Reading the parameters again within the same request does not take the set a second time.
    Value third = sel::requestParameters(slot.get());
    EXPECT_EQ(third["quality_signals"]["ads"], first["quality_signals"]["ads"]);  // still one set, not two
    EXPECT_EQ(third["quality_signals"]["ads"].array().size(), 1u);

    // A cancelled request hands its set back too.
    sel::cancelPendingActions(slot.get());
    // Cancelling brings the hand-back count to 3. Destroying the slot afterwards adds nothing.
    EXPECT_EQ(neighbourLog().handedBack.size(), 3u);
    slot = nullptr;
    EXPECT_EQ(neighbourLog().handedBack.size(), 3u);
}

// Once a valid ad arrives (state 6), the statistics count as delivered. Even when the slot is
// destroyed at the end of the scope, nothing is handed back.
TEST_F(SlotFailure, AValidAdKeepsItsStatisticsSent) {
    {
        Ref<YBXSlot> slot = makeSlot();
        testing::addPendingAdStatistics(Value(Value::Dictionary{{"pcc", Value(2LL)}}));
        sel::loadRequest_(slot.get(), makeRequest().get());
        sel::requestParameters(slot.get());
        sel::didReceiveValidAd(slot.get());
        EXPECT_EQ(slot->state_, 6);
    }
    EXPECT_TRUE(neighbourLog().handedBack.empty());
}

// --- relays -----------------------------------------------------------------------------------

TEST_F(SlotStates, RelaysAskTheDelegateFirst) {
    Ref<YBXSlot> slot = makeSlot();
    for (bool silent : {false, true}) {
        Ref<testing::SlotTestDelegate> delegate = makeDelegate(silent);
        sel::setAdEventDelegate_(slot.get(), delegate.get());
        sel::adWillPresentScreen(slot.get());
        sel::adWillDismissScreen(slot.get());
        sel::adDidDismissScreen(slot.get());
        sel::adWillLeaveApplication(slot.get());
        sel::adFinishedLoadingContent(slot.get());
        sel::adFailedToReceiveContentWithError_(slot.get(), nullptr);
        const std::vector<std::string> expected = {"slotWillPresentScreen:",        "slotWillDismissScreen:",
                                                   "slotDidDismissScreen:",         "slotWillLeaveApplication:",
                                                   "slotFinishedLoadingAdContent:", "slot:didFailToLoadAdContentWithError:"};
        EXPECT_EQ(delegate->calls, silent ? std::vector<std::string>{} : expected);
    }
}

// The purchase delegate comes through the slot delegate. With no slot delegate, or one whose
// purchaseDelegate is unset, the slot reports none.
TEST_F(SlotStates, InAppPurchasesGoToTheDelegateOrAreLogged) {
    Ref<YBXSlot> slot = makeSlot();
    EXPECT_FALSE(sel::inAppPurchaseDelegate(slot.get()));
    Ref<testing::SlotTestDelegate> delegate = makeDelegate();
    sel::setSlotDelegate_(slot.get(), delegate.get());
    EXPECT_FALSE(sel::inAppPurchaseDelegate(slot.get()));
    Ref<Object> purchaseDelegate = alloc("NSObject");
    delegate->purchaseDelegate = purchaseDelegate;
    EXPECT_EQ(sel::inAppPurchaseDelegate(slot.get()).get(), purchaseDelegate.get());
    // A delegate that does not take purchases is not told.
    sel::didReceiveInAppPurchase_(slot.get(), alloc("NSObject").get());
}

// The mediation hooks return empty answers, and changeAdTypeTo_ on the glue refuses. After
// didReceiveValidAd, adNetworkClassName holds a fixed adapter class name.
TEST_F(SlotStates, MediationSeamsAnswerNothingYet) {
    Ref<YBXSlot> slot = makeSlot();
    EXPECT_FALSE(sel::mediatedInterstitial(slot.get()));
    EXPECT_FALSE(sel::isMediating(slot.get()));
    EXPECT_TRUE(sel::adNetworkClassName(slot.get()).isNil());
    EXPECT_FALSE(sel::changeAdTypeTo_(slot->adMediationGlue_.get(), sel::adType(slot.get()).get()));
    // The glue makes its manager with itself as the manager's delegate.
    Ref<Object> manager = sel::mediationManager(slot->adMediationGlue_.get());
    ASSERT_TRUE(manager);
    EXPECT_EQ(sel::delegate(manager.get()).get(), slot->adMediationGlue_.get());
    sel::presentMediatedInterstitialFromRootViewController_(slot.get(), nullptr);
    sel::didReceiveValidAd(slot.get());
    EXPECT_EQ(sel::adNetworkClassName(slot.get()), Value("YBXMAdapterOrvaneMarlexAds"));
}

// --- click decoration -----------------------------------------------------------------------------

using SlotClicks = SlotTest;

// A URL is decorated only when its query has a non-empty "ai" and its host is allowed. While
// "as_domains" is unset or lists only blanks, the built-in host is allowed. Once the list has an
// entry, it replaces the built-in host. Listed entries match case-insensitively, and a subdomain
// matches only across a dot boundary.
TEST_F(SlotClicks, OnlyAdServerURLsWithAnAdInfoGetTheClickSignal) {
    struct Case {
        const char* name;
        const char* url;
        const char* domains;  // "as_domains", or nullptr for none
        bool decorated;
    };
    const Case cases[] = {
        {"creative message", "pmsg://open?url=x&ai=abc", nullptr, false},
        {"blank page", "about:blank", nullptr, false},
        {"empty query", "http://127.0.0.1:47800/aclk?", nullptr, false},
        {"no query", "http://127.0.0.1:47800/aclk", nullptr, false},
        {"built-in host with ai", "http://127.0.0.1:47800/aclk?ai=abc&x=1", nullptr, true},
        {"built-in host without ai", "http://127.0.0.1:47800/aclk?x=1", nullptr, false},
        {"built-in host with empty ai", "http://127.0.0.1:47800/aclk?ai=&x=1", nullptr, false},
        {"foreign host", "http://example.com/aclk?ai=abc", nullptr, false},
        {"listed domain", "http://orvane.com/aclk?ai=abc", "orvane.com", true},
        {"listed subdomain, other case", "http://Ads.Orvane.COM/aclk?ai=abc", " other.net , orvane.com,", true},
        {"look-alike host", "http://evilorvane.com/aclk?ai=abc", "orvane.com", false},
        {"listed domains replace the built-in ones", "http://127.0.0.1:47800/aclk?ai=abc", "orvane.com", false},
        {"empty list falls back", "http://127.0.0.1:47800/aclk?ai=abc", "", true},
        {"list of empty entries only", "http://127.0.0.1:47800/aclk?ai=abc", " , ", true},
    };
    Ref<YBXSlot> slot = makeSlot();
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes or clears the user default itself, so no case depends on the one before
        // it.
        if (c.domains) defaults->setObject(Value(c.domains), "as_domains");
        else defaults->removeObjectForKey("as_domains");
        Ref<NSURL> url = NSURL::URLWithString(c.url);
        ASSERT_TRUE(url);
        Ref<NSURL> out = as<NSURL>(sel::spamClickURLWithURL_(slot.get(), url.get()));
        ASSERT_TRUE(out);
        if (!c.decorated) {
            EXPECT_EQ(out->absoluteString(), url->absoluteString());
        } else {
            // The signal is one bare key: no "=" after the original query.
            const std::string& text = out->absoluteString();
            // A decorated URL is the original, then "&", then at least one more character.
            ASSERT_GT(text.size(), url->absoluteString().size() + 1);
            EXPECT_EQ(text.rfind(url->absoluteString() + "&", 0), 0u);
            EXPECT_EQ(text.find('=', url->absoluteString().size()), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace adlib
