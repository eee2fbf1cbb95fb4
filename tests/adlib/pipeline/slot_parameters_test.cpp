/*
 * Checks the parameters a slot hands its page and how the slot reacts to the page's answers. Each
 * test builds slots with the support helpers, sets delegate answers and slot flags through the
 * sel:: setters, then reads requestParameters. Most reads go through asJSON, so values compare in
 * the form the page receives. The answer tests drive loadAdURLWithParameters_,
 * invalidJavaScriptRequest, failedJavaScriptFile and the two cancel calls, then check state_,
 * reloadTimer_, the delegate's recorded calls and the shared neighbourLog. The last test calls
 * requestParameters from a worker thread while the main run loop spins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "adlib/foundation/ad_size.h"
#include "adlib/foundation/macros.h"
#include "adlib/foundation/request_error.h"
#include "adlib/pipeline/slot.h"
#include "adlib/render/publisher_toolbar_credentials.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "tests/adlib/pipeline/slot_support.h"

namespace adlib {
namespace {

using testing::makeBannerSlot;
using testing::makeDelegate;
using testing::makeRequest;
using testing::makeSlot;
using testing::neighbourLog;
using testing::SlotTest;

// The parameters as the page receives them: through their JSON text.
Value asJSON(const Value& parameters) { return readJsonIntoDictionary(dictionaryToJSONString(parameters)); }

// Builds the dictionary form of a rectangle, with keys x, y, w and h, in which ad_frame and
// ad_bounds are compared; rect(1, 2, 320, 50) gives {x:1, y:2, w:320, h:50}.
Value rect(double x, double y, double w, double h) {
    return Value(Value::Dictionary{{"x", Value(x)}, {"y", Value(y)}, {"w", Value(w)}, {"h", Value(h)}});
}

// Boxes each ad size with YBXAdSizeBoxed into an array, the form that the delegate's validSizes
// and multipleAdSizeParameterFromSizes_ take.
Value sizes(std::initializer_list<YBXAdSize> list) {
    Value::Array boxed;
    for (const YBXAdSize& size : list) boxed.push_back(YBXAdSizeBoxed(size));
    return Value(std::move(boxed));
}

using SlotParameters = SlotTest;

// Each case lists only the slot-specific keys it expects. Any key that another case expects must
// read nil here, so the table checks absence as well as presence.
TEST_F(SlotParameters, DependOnTheAdTypeAndWhatTheDelegateAnswers) {
    struct Case {
        const char* name;
        bool interstitial;
        YBXAdSize size;
        bool silentDelegate;
        Value::Dictionary expected;
    };
    // With a silent delegate, ad_frame and ad_bounds both fall back to this 320x50 rect at the
    // origin; the full delegate instead gives a frame at (1, 2).
    const Value webViewFrame = rect(0, 0, 320, 50);
    const Case cases[] = {
        {"banner, full delegate", false, kYBXAdSizeBanner, false,
         {{"sz", Value("320x50|300x250")}, {"ad_frame", rect(1, 2, 320, 50)}, {"ad_bounds", rect(0, 0, 320, 50)}}},
        {"banner, delegate without answers", false, kYBXAdSizeBanner, true,
         {{"ad_frame", webViewFrame}, {"ad_bounds", webViewFrame}}},
        {"interstitial", true, kYBXAdSizeInvalid, false, {{"format", Value("interstitial_mb")}}},
        {"smart banner", false, kYBXAdSizeSmartBannerPortrait, false,
         {{"sz", Value("320x50|300x250")},
          {"ad_frame", rect(1, 2, 320, 50)},
          {"ad_bounds", rect(0, 0, 320, 50)},
          {"smart_w", Value("full")},
          {"smart_h", Value("auto")}}},
        {"full width", false, YBXAdSizeMakeFullWidth(50), true,
         {{"ad_frame", webViewFrame}, {"ad_bounds", webViewFrame}, {"smart_w", Value("full")}}},
    };
    // The union of the keys named by any case, so each case can assert that the keys it lacks are
    // nil.
    std::set<std::string> slotKeys;
    for (const Case& c : cases)
        for (const auto& entry : c.expected) slotKeys.insert(entry.first);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Interstitial cases use makeSlot; banner cases pass their own size to makeBannerSlot.
        Ref<YBXSlot> slot = c.interstitial ? makeSlot() : makeBannerSlot(c.size);
        Ref<testing::SlotTestDelegate> delegate = makeDelegate(c.silentDelegate);
        // Every delegate gets both sizes, yet "sz" ("320x50|300x250") is expected only for banners
        // with a non-silent delegate; the interstitial and silent cases expect no "sz".
        delegate->validSizes = sizes({kYBXAdSizeBanner, kYBXAdSizeMediumRectangle});
        sel::setSlotDelegate_(slot.get(), delegate.get());
        slot->request_ = makeRequest();

        // The slot's keys come on top of the request's own parameters.
        Value parameters = asJSON(sel::requestParameters(slot.get()));
        // "js" belongs to the request's own parameters, so it is present in every case, beneath
        // the slot's keys.
        EXPECT_FALSE(parameters["js"].isNil());
        for (const std::string& key : slotKeys) {
            auto found = c.expected.find(key);
            // A key missing from the case is expected to compare equal to an empty Value, which is
            // what looking up an absent key returns.
            EXPECT_EQ(parameters[key], found == c.expected.end() ? Value() : found->second) << key;
        }
    }
}

// Sets every flag at once and compares the whole dictionary by equality, so any extra key also
// fails the first check. makeSlot gives a slot that reports "format" rather than sizes or frames.
TEST_F(SlotParameters, CarryTheSlotsFlagsEachWhenSet) {
    Ref<YBXSlot> slot = makeSlot();
    Ref<testing::SlotTestDelegate> delegate = makeDelegate();
    delegate->position = Value(Value::Dictionary{{"x", Value(5.0)}, {"y", Value(6.0)}});
    delegate->purchaseDelegate = alloc("NSObject");
    sel::setSlotDelegate_(slot.get(), delegate.get());
    sel::setAdUnitID_(slot.get(), Value("unit-1"));
    sel::setRequestID_(slot.get(), Value("17"));
    // This flag is what yields "cladr", and the later builds show it appears in the first build
    // only.
    sel::setCalledLoadAndDisplayRequest_(slot.get(), true);
    sel::setManualImpressionsEnabled_(slot.get(), true);
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    // Any dictionary stored under the credentials key is enough for "dpt":"1"; the token inside
    // never shows up in the parameters.
    defaults->setObject(Value(Value::Dictionary{{"token", Value("t")}}), kYBXToolbarCredentialsKey);
    // The "force_https" entry follows this defaults switch.
    defaults->setBool(true, "orvane_ybx_use_https");

    Value first = asJSON(sel::requestParameters(slot.get()));
    EXPECT_EQ(first,
              Value(Value::Dictionary{{"slotname", Value("unit-1")},
                                      {"format", Value("interstitial_mb")},
                                      {"request_id", Value("17")},
                                      {"ad_pos", Value(Value::Dictionary{{"x", Value(5.0)}, {"y", Value(6.0)}})},
                                      {"dpt", Value("1")},
                                      {"cladr", Value("1")},
                                      {"d_imp_hdr", Value("1")},
                                      {"iap_set", Value("1")},
                                      {"force_https", Value("1")}}));
    // "cladr" rides along once.
    Value second = asJSON(sel::requestParameters(slot.get()));
    // The second build drops "cladr" but keeps the other keys, so the first requestParameters call
    // used the flag up.
    EXPECT_TRUE(second["cladr"].isNil());
    EXPECT_EQ(second["slotname"], Value("unit-1"));

    // Credentials that are no dictionary, and a switched-off https default, add nothing.
    defaults->setObject(Value("t"), kYBXToolbarCredentialsKey);
    // Replacing the credentials with a plain string and switching the https default off each
    // remove their key on the next build.
    defaults->setBool(false, "orvane_ybx_use_https");
    Value third = asJSON(sel::requestParameters(slot.get()));
    EXPECT_TRUE(third["dpt"].isNil());
    EXPECT_TRUE(third["force_https"].isNil());
}

// Only array entries that are boxed ad sizes contribute; the helper joins their WxH with '|'. A
// value that is not an array gives empty text.
TEST_F(SlotParameters, SizesTextSkipsWhatIsNoAdSize) {
    Ref<YBXSlot> slot = makeSlot();
    struct Case {
        const char* name;
        Value sizes;
        const char* text;
    };
    // mixed holds ["320x50", boxed 300x250, plain Size 320x50, boxed -300x250, boxed 728.9x90.2].
    // Only the boxed 300x250 and 728.9x90.2 print, the latter as 728x90, giving "300x250|728x90".
    Value::Array mixed = sizes({kYBXAdSizeMediumRectangle}).array();
    mixed.insert(mixed.begin(), Value("320x50"));
    mixed.push_back(Value(Size{320, 50}));
    mixed.push_back(YBXAdSizeBoxed(YBXAdSizeFromCGSize(Size{-300, 250})));
    mixed.push_back(YBXAdSizeBoxed(YBXAdSizeFromCGSize(Size{728.9, 90.2})));
    const Case cases[] = {
        {"two predefined sizes", sizes({kYBXAdSizeBanner, kYBXAdSizeMediumRectangle}), "320x50|300x250"},
        {"no ad size at all", Value(Value::Array{Value("320x50"), Value(3LL)}), ""},
        {"mixed, negative and fractional", Value(mixed), "300x250|728x90"},
        {"not an array", Value("320x50"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Even with nothing to print, the result is a Value holding the empty string, not nil.
        EXPECT_EQ(sel::multipleAdSizeParameterFromSizes_(slot.get(), c.sizes), Value(c.text));
    }
    // No text, no "sz".
    Ref<YBXSlot> banner = makeBannerSlot(kYBXAdSizeBanner);
    Ref<testing::SlotTestDelegate> delegate = makeDelegate();
    // With only a string among the valid sizes, the text comes out empty, and requestParameters
    // leaves "sz" out instead of sending it empty.
    delegate->validSizes = Value(Value::Array{Value("320x50")});
    sel::setSlotDelegate_(banner.get(), delegate.get());
    EXPECT_TRUE(sel::requestParameters(banner.get())["sz"].isNil());
}

// "quality_signals" is present only when one of its parts has content; a fresh slot has neither
// part.
TEST_F(SlotParameters, QualitySignalsOnlyWithSomethingInThem) {
    Ref<YBXSlot> slot = makeSlot();
    EXPECT_TRUE(sel::requestParameters(slot.get())["quality_signals"].isNil());

    // The application's snapshot of a started request alone.
    Ref<YBXSlot> requesting = makeSlot();
    // Starting a request with loadRequest_ gives the slot an application snapshot carrying a
    // seq_num, which is then the only entry under quality_signals.
    sel::loadRequest_(requesting.get(), makeRequest().get());
    Value app = asJSON(sel::requestParameters(requesting.get()))["quality_signals"];
    ASSERT_TRUE(app.isDictionary());
    EXPECT_EQ(app.dictionary().size(), 1u);
    EXPECT_TRUE(app["app"].isDictionary());
    EXPECT_FALSE(app["app"]["seq_num"].isNil());

    // The pending ad statistics alone.
    testing::addPendingAdStatistics(Value(Value::Dictionary{{"pcc", Value(3LL)}}));
    // The pending statistics arrive under "ads" as an array. They are read on the slot that never
    // loaded a request, so no "app" entry sits beside them.
    Value signals = sel::requestParameters(slot.get())["quality_signals"];
    EXPECT_EQ(signals, Value(Value::Dictionary{{"ads", Value(Value::Array{Value(Value::Dictionary{{"pcc", Value(3LL)}})})}}));
}

// --- the page's answers ----------------------------------------------------------------------------

using SlotAnswers = SlotTest;

// Whatever the case, the page's answer produces exactly one ad load with nil headers. A missing
// url yields an ad whose adURL is nil rather than no load.
TEST_F(SlotAnswers, AnAdURLGoesToLoadAdWithoutHeaders) {
    struct Case {
        const char* name;
        Value::Dictionary parameters;
        bool hasURL;
        bool protectedClicks;
    };
    const Case cases[] = {
        {"url", {{"url", Value("http://127.0.0.1:47800/ad?x=1")}}, true, false},
        {"url, auto-click protection", {{"url", Value("http://127.0.0.1:47800/ad")}, {"enable_auto_click_protection", Value("1")}}, true, true},
        {"protection other than 1", {{"url", Value("http://127.0.0.1:47800/ad")}, {"enable_auto_click_protection", Value("true")}}, true, false},
        {"missing url", {{"request_scenario", Value("online_request")}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // neighbourLog is shared, so it is cleared before each case.
        neighbourLog().loadedAds.clear();
        Ref<YBXSlot> slot = makeBannerSlot(kYBXAdSizeBanner);
        sel::loadRequest_(slot.get(), makeRequest().get());
        sel::loadAdURLWithParameters_(slot.get(), Value(c.parameters));
        ASSERT_EQ(neighbourLog().loadedAds.size(), 1u);
        const auto& loaded = neighbourLog().loadedAds[0];
        // The slot was in state 3 when it handed the ad on, and it is in state 4 afterwards.
        EXPECT_EQ(loaded.stateBefore, 3);
        EXPECT_TRUE(loaded.headers.isNil());
        Ref<Object> url = sel::adURL(loaded.ad.get());
        EXPECT_EQ(static_cast<bool>(url), c.hasURL);
        if (c.hasURL) {
            EXPECT_EQ(sel::absoluteString(url.get()), c.parameters.at("url").string());
        }
        EXPECT_EQ(slot->state_, 4);
        // Auto-click protection is switched on only for the exact string "1"; "true" leaves it
        // off.
        EXPECT_EQ(sel::autoClickProtected(sel::opener(slot->webViewDelegate_.get()).get()), c.protectedClicks);
    }
}

// An "errors" key in the answer and an invalid JavaScript request end the same way: state 7, one
// InvalidRequest error, no reload timer and no loaded ad.
TEST_F(SlotAnswers, ErrorsAndInvalidRequestsEndTheRequestWithoutRefresh) {
    for (bool invalid : {false, true}) {
        SCOPED_TRACE(invalid ? "invalidRequest" : "errors");
        Ref<YBXSlot> slot = makeBannerSlot(kYBXAdSizeBanner);
        Ref<testing::SlotTestDelegate> delegate = makeDelegate();
        sel::setAdEventDelegate_(slot.get(), delegate.get());
        // A refresh interval is set first, so the later check shows that the failure did not bring
        // a timer back.
        sel::scheduleReloadTimer_(slot.get(), 30);
        sel::deactivateReloadTimer(slot.get());
        sel::loadRequest_(slot.get(), makeRequest().get());
        if (invalid) {
            sel::invalidJavaScriptRequest(slot.get());
        } else {
            // The url beside "errors" is ignored, because the error branch loads nothing.
            sel::loadAdURLWithParameters_(slot.get(), Value(Value::Dictionary{{"errors", Value("bad unit")}, {"url", Value("http://x/")}}));
        }
        EXPECT_EQ(slot->state_, 7);
        EXPECT_FALSE(slot->reloadTimer_);
        EXPECT_TRUE(neighbourLog().loadedAds.empty());
        ASSERT_EQ(delegate->errors.size(), 1u);
        EXPECT_EQ(sel::code(delegate->errors[0].get()), YBXErrorCodeInvalidRequest);
        EXPECT_EQ(neighbourLog().counted(), 0);
    }
}

// After either cancel, every later page callback does nothing: the state stays as it was, the
// delegate hears nothing, and no ad is loading or timer running.
TEST_F(SlotAnswers, AnswersAfterACancelAreDropped) {
    for (bool forGood : {false, true}) {
        SCOPED_TRACE(forGood ? "cancelPendingAndFutureActions" : "cancelPendingActions");
        Ref<YBXSlot> slot = makeBannerSlot(kYBXAdSizeBanner);
        Ref<testing::SlotTestDelegate> delegate = makeDelegate();
        sel::setAdEventDelegate_(slot.get(), delegate.get());
        sel::loadRequest_(slot.get(), makeRequest().get());
        if (forGood) sel::cancelPendingAndFutureActions(slot.get());
        else sel::cancelPendingActions(slot.get());
        // Whatever state the cancel left is the baseline that every callback below must keep.
        const long long state = slot->state_;

        sel::loadAdURLWithParameters_(slot.get(), Value(Value::Dictionary{{"url", Value("http://x/")}}));
        sel::loadAdURLWithParameters_(slot.get(), Value(Value::Dictionary{{"errors", Value("e")}}));
        sel::loadAd_headers_(slot.get(), sel::init(alloc("YBXAd")).get(), Value());
        sel::invalidJavaScriptRequest(slot.get());
        sel::failedJavaScriptFile(slot.get());

        EXPECT_EQ(slot->state_, state);
        EXPECT_TRUE(delegate->calls.empty());
        EXPECT_FALSE(sel::loadingAd(slot.get()));
        EXPECT_FALSE(slot->reloadTimer_);
        EXPECT_EQ(neighbourLog().counted(), 0);
    }
}

// makeDelegate(true) gives a delegate that implements none of the callbacks. Both failures reach
// it without a call being recorded, and the slot still ends in state 1.
TEST_F(SlotAnswers, ADelegateImplementingNothingHearsNothing) {
    Ref<YBXSlot> slot = makeBannerSlot(kYBXAdSizeBanner);
    Ref<testing::SlotTestDelegate> delegate = makeDelegate(true);
    sel::setAdEventDelegate_(slot.get(), delegate.get());
    sel::setSlotDelegate_(slot.get(), delegate.get());
    sel::loadRequest_(slot.get(), makeRequest().get());
    sel::requestParameters(slot.get());
    sel::invalidJavaScriptRequest(slot.get());
    // A second request is started before failedJavaScriptFile, so that failure also has a live
    // request to end.
    sel::loadRequest_(slot.get(), makeRequest().get());
    sel::failedJavaScriptFile(slot.get());
    EXPECT_EQ(slot->state_, 1);
    EXPECT_TRUE(delegate->calls.empty());
}

// --- threads -------------------------------------------------------------------------------------

TEST_F(SlotParameters, AreBuiltOnTheMainThreadWhileItRuns) {
    // The worker sets the request ID and builds the parameters while the main thread spins its run
    // loop. runUntil returns true once done is set within kRealTimeBound.
    Ref<YBXSlot> slot = makeBannerSlot(kYBXAdSizeBanner);
    sel::setAdUnitID_(slot.get(), Value("unit-2"));
    sel::loadRequest_(slot.get(), makeRequest().get());
    std::atomic<bool> done{false};
    Value fromWorker;
    std::thread worker([&] {
        sel::setRequestID_(slot.get(), Value("worker-id"));
        fromWorker = sel::requestParameters(slot.get());
        done = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, platform::testing::kRealTimeBound));
    // Joined only after the wait, so fromWorker is completely written before it is read.
    worker.join();
    EXPECT_EQ(fromWorker["slotname"], Value("unit-2"));
    // The request ID set on the worker thread is already in the parameters built by that same
    // call.
    EXPECT_EQ(fromWorker["request_id"], Value("worker-id"));
    EXPECT_EQ(fromWorker["ad_frame"], rect(0, 0, 320, 50));
}

}  // namespace
}  // namespace adlib
